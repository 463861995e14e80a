#pragma once
// The theme every widget reads its colours and radii from, through one accessor:
//
//     const VlTheme& t = VlTheme::of(this);
//     painter.setBrush(t.palette().surface);
//
// The application holds one current theme (light or dark); VlThemeController switches it and
// every open widget repaints.

#include "design/theme/vl_palette.h"

#include <QObject>

class QWidget;

namespace vl {

// A 1 px (or wider) border on all four sides.
struct VlBorder {
    qreal width = 1;
    QColor color;
};

class VlTheme {
public:
    explicit VlTheme(const VlPalette& palette) : _palette(&palette) {}

    const VlPalette& palette() const { return *_palette; }

    qreal brSm() const { return _palette->radius; }
    qreal brMd() const { return 2 * _palette->radius; }
    qreal brPill() const { return 999; }
    // Sheets alone use 3r.
    qreal brSheet() const { return 3 * _palette->radius; }
    VlBorder panelBorder() const { return VlBorder{1, _palette->border}; }

    // Rise red above 0, fall green below 0, muted for 0, -0 and NaN.
    QColor trend(double x) const;
    QColor ma5() const { return _palette->ma5; }

    // While the theme animates from `from` to `to`, the palette swaps whole at half-way; it is
    // never mixed. A missing `to` keeps `from`.
    static const VlTheme& blend(const VlTheme& from, const VlTheme* to, double t);

    // The one accessor. Every widget shares the application's current theme; before any theme is
    // set, that is the dark palette.
    static const VlTheme& of(const QWidget* widget);

    static const VlTheme& light();
    static const VlTheme& dark();

private:
    const VlPalette* _palette;
};

// Owns the current theme brightness, the text scale and whether animations run. Setting any of
// them repaints every open widget and emits a change signal for widgets that cache layout.
class VlThemeController : public QObject {
    Q_OBJECT
public:
    static VlThemeController& instance();

    VlBrightness brightness() const { return _brightness; }
    const VlTheme& theme() const;
    void setBrightness(VlBrightness brightness);

    // The factor the root view scales text by (1 = unscaled).
    qreal textScale() const { return _textScale; }
    void setTextScale(qreal scale);

    // False when the platform asks for animations to be turned off.
    bool animationsEnabled() const { return _animationsEnabled; }
    void setAnimationsEnabled(bool enabled);

    // Applies the current theme to the application (palette, font, base style). The first
    // setBrightness always applies, even of the brightness already current.
    void apply();

signals:
    void themeChanged();
    void textScaleChanged();
    void animationsEnabledChanged(bool enabled);

private:
    VlThemeController() = default;
    void repaintAll();

    VlBrightness _brightness = VlBrightness::dark;
    qreal _textScale = 1.0;
    bool _animationsEnabled = true;
    bool _applied = false;
};

}  // namespace vl
