#include "app/system_brightness.h"

#include "design/theme/vl_theme.h"
#include "design/theme/vl_theme_builder.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace vl {
namespace {

bool isProgramsOwn(const QPalette& palette) {
    return palette == VlThemeBuilder::qtPalette(VlThemeController::instance().theme().palette());
}

}  // namespace

VlSystemBrightness::VlSystemBrightness(QObject* parent)
    : QObject(parent), _current(of(QGuiApplication::palette())) {
    QCoreApplication::instance()->installEventFilter(this);
}

VlBrightness VlSystemBrightness::of(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? VlBrightness::dark : VlBrightness::light;
}

bool VlSystemBrightness::eventFilter(QObject* watched, QEvent* event) {
    // The platform tells every window of a new theme, and resets its own palettes after that:
    // one read, once it is done.
    if (event->type() == QEvent::ThemeChange && watched->isWindowType() && !_pending) {
        _pending = true;
        QMetaObject::invokeMethod(this, [this] { readPlatformPalette(); }, Qt::QueuedConnection);
    }
    // A desktop that changes its colours may put its palette in place of the program's.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance() && !_probing &&
        !isProgramsOwn(QGuiApplication::palette())) {
        _current = of(QGuiApplication::palette());
        emit reread();
    }
    return QObject::eventFilter(watched, event);
}

// The program's palette sets every role, so the platform's own shows only without it: a palette
// that sets none is the platform's, whose brightness is read before the program's goes back.
void VlSystemBrightness::readPlatformPalette() {
    _pending = false;
    _probing = true;
    QGuiApplication::setPalette(QPalette());
    _current = of(QGuiApplication::palette());
    _probing = false;
    emit reread();
}

}  // namespace vl
