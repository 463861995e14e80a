#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vorlane"));
    window.setWindowTitle(QStringLiteral("Vorlane"));
    window.resize(1360, 860);
    window.show();
    return app.exec();
}
