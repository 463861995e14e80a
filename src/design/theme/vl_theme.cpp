/*
 * Holds the application's current theme state and pushes it into Qt. The controller's setters
 * store a value first; those for brightness and text scale then call apply, which sets style,
 * palettes and fonts and asks the widgets to repaint, and the change signal goes out last, so a
 * slot already finds the new state. Widgets reach the same state through VlTheme::of, which
 * follows the controller's brightness.
 */
#include "design/theme/vl_theme.h"

#include "design/controls/vl_control_names.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme_builder.h"
#include "design/theme/vl_toolkit_style.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>
#include <cmath>

namespace vl {

QColor VlTheme::trend(double x) const {
    if (x > 0) return _palette->up;
    if (x < 0) return _palette->down;
    return _palette->muted;  // 0, -0 and NaN
}

const VlTheme& VlTheme::blend(const VlTheme& from, const VlTheme* to, double t) {
    if (!to) return from;
    return t >= 0.5 ? *to : from;
}

const VlTheme& VlTheme::light() {
    static const VlTheme theme(VlPalette::light());
    return theme;
}

const VlTheme& VlTheme::dark() {
    static const VlTheme theme(VlPalette::dark());
    return theme;
}

const VlTheme& VlTheme::of(const QWidget*) { return VlThemeController::instance().theme(); }

VlThemeController& VlThemeController::instance() {
    static VlThemeController* controller = new VlThemeController();  // lives for the program
    return *controller;
}

const VlTheme& VlThemeController::theme() const {
    return _brightness == VlBrightness::light ? VlTheme::light() : VlTheme::dark();
}

void VlThemeController::setBrightness(VlBrightness brightness) {
    // _applied stays false until apply has found a QApplication, so a first request for dark, the
    // initial value, still goes through.
    if (_brightness == brightness && _applied) return;
    _brightness = brightness;
    apply();
    emit themeChanged();
}

void VlThemeController::setTextScale(qreal scale) {
    // The negated comparison also turns away NaN, which a test for scale <= 0 would let through.
    if (!(scale > 0) || qFuzzyCompare(_textScale, scale)) return;
    _textScale = scale;
    apply();
    emit textScaleChanged();
}

void VlThemeController::setAnimationsEnabled(bool enabled) {
    if (_animationsEnabled == enabled) return;
    _animationsEnabled = enabled;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setEffectEnabled(Qt::UI_General, enabled);
    emit animationsEnabledChanged(enabled);
}

void VlThemeController::apply() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    _applied = true;
    vlLoadIconFont();
    static bool styleInstalled = false;
    if (!styleInstalled) {
        // QApplication takes ownership of the style. It goes in before the palette because
        // setStyle can reset the application's colours.
        QApplication::setStyle(new VlToolkitStyle());
        styleInstalled = true;
    }
    vlInstallControlNames();
    const QPalette palette = VlThemeBuilder::qtPalette(theme().palette());
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);  // a tooltip takes its own palette, not the application's
    QApplication::setEffectEnabled(Qt::UI_General, _animationsEnabled);
    QApplication::setFont(vlFont(14));
    QToolTip::setFont(vlFont(12));
    repaintAll();
}

void VlThemeController::repaintAll() {
    for (QWidget* widget : QApplication::allWidgets()) {
        // A new text scale changes size hints, so layouts have to measure again, not just repaint.
        widget->updateGeometry();
        widget->update();
    }
}

}  // namespace vl
