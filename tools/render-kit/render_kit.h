#pragma once
// What the render tools share: a window to lay pieces out on, captions, and saving a window as a
// PNG named for the current theme. Header only; the tools are not shipped.

#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

namespace vl::render {

// The folder the shots go to; each tool sets it first.
inline QString& outDir() {
    static QString dir;
    return dir;
}

// Lets layouts, animations and queued work run for about `ms`.
inline void settle(int ms = 50) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(vlFont(17, 700));
    return label;
}

inline QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(vlFont(12));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A window in the page colour with a column layout.
struct Board {
    QWidget* window;
    QVBoxLayout* column;
};

inline Board board(int width, int height) {
    auto* window = new QWidget();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAutoFillBackground(true);
    window->resize(width, height);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    return {window, column};
}

// Shows the window, lets it settle, writes "<name>-light.png" or "<name>-dark.png" and closes it.
inline void save(QWidget* window, const QString& name, int settleMs = 80) {
    window->show();
    settle(settleMs);
    const QString suffix = VlThemeController::instance().brightness() == VlBrightness::light ? "light" : "dark";
    const QString path = QDir(outDir()).filePath(name + "-" + suffix + ".png");
    window->grab().save(path);
    qInfo().noquote() << "wrote" << path;
    window->close();
    settle(10);
}

}  // namespace vl::render
