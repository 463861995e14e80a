// The yardstick of the start-up bench: a bare Qt window showing one Chinese label at the app's
// window size. Once it has been on screen for the settling time it prints its resident memory
// (see resident_memory.h) and quits; with `--where` after the settling time, also where it lies.

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

#include "resident_memory.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("你好，世界"));
    label.resize(1360, 860);
    label.show();
    const int settleMs = argc > 1 ? std::atoi(argv[1]) : 1500;
    const bool where = argc > 2 && qstrcmp(argv[2], "--where") == 0;
    QTimer::singleShot(settleMs, [where] {
        std::printf("%s\n", vl::bench::residentLine(vl::bench::residentKiB()).constData());
        if (where) vl::bench::printWhere(QCoreApplication::applicationFilePath());
        QApplication::quit();
    });
    return QApplication::exec();
}
