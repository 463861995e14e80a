#pragma once
// The two fixed palettes every page draws with: light "复盘" and dark "终端".

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

namespace vl {

enum class VlBrightness { light, dark };

struct VlShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;
};

struct VlPalette {
    QString name;
    VlBrightness brightness = VlBrightness::dark;

    QColor bg;
    QColor surface;
    QColor surface2;
    QColor border;
    QColor text;
    QColor muted;
    QColor faint;
    QColor accent;
    QColor up;    // rising values: red
    QColor down;  // falling values: green
    QColor grid;
    QColor shade;
    QColor onTrend;
    QColor onAccent;
    QColor focus;
    QColor onFocus;
    QColor ma5;
    QColor ma20;

    QList<VlShadow> shadows;
    qreal radius = 4;  // the base corner radius r

    bool isDark() const { return brightness == VlBrightness::dark; }

    static const VlPalette& light();
    static const VlPalette& dark();
    static const VlPalette& of(VlBrightness brightness);
};

// A colour role of the palette, so a widget can follow the theme: `&VlPalette::up`.
using VlColorRole = QColor VlPalette::*;

// Error texts and the tint of error boxes: the colour scheme's error colour (the rise red); the
// fall green never says that something failed.
inline constexpr VlColorRole vlErrorRole = &VlPalette::up;

// A colour at the given opacity (0..1), keeping its RGB.
QColor vlAlpha(const QColor& color, qreal opacity);
// The colour `t` of the way from `from` to `to` (0 gives `from`, 1 gives `to`), alpha included.
QColor vlMix(const QColor& from, const QColor& to, qreal t);

}  // namespace vl
