/*
 * Holds the two fixed colour sets and the two helpers that fade and blend colours. Each set is
 * built on first request into a function static and handed out by const reference, so callers
 * share one object for the program's life.
 */
#include "design/theme/vl_palette.h"

namespace vl {

namespace {

// The value reads as 0xAARRGGBB. fromRgba keeps the top byte as alpha; the QColor constructor that
// takes a QRgb ignores it, which would turn the shadow colours opaque.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

VlPalette makeLight() {
    VlPalette p;
    p.name = QStringLiteral("复盘");
    p.brightness = VlBrightness::light;
    p.bg = argb(0xFFF2F4F7);
    p.surface = argb(0xFFFFFFFF);
    p.surface2 = argb(0xFFF7F9FB);
    p.border = argb(0xFFDCE1E8);
    p.text = argb(0xFF141922);
    p.muted = argb(0xFF66707E);
    p.faint = argb(0xFF66707E);
    p.accent = argb(0xFF8C6112);
    p.up = argb(0xFFC8352E);
    p.down = argb(0xFF1F7A5C);
    p.grid = argb(0xFFE7EBF0);
    p.shade = argb(0xFFE9EDF2);
    p.onTrend = argb(0xFFFFFFFF);
    p.onAccent = argb(0xFFFFFFFF);
    p.focus = argb(0xFF2946D8);
    p.onFocus = argb(0xFFFFFFFF);
    p.ma5 = argb(0xFF2E6FD0);
    p.ma20 = argb(0xFF7A4FD0);
    // Alpha 0x29 is 41 of 255, about 16 %; the dark palette's shadow has 0x8C, about 55 %.
    p.shadows = {VlShadow{argb(0x29141922), QPointF(0, 10), 26, 0}};
    p.radius = 6;
    return p;
}

VlPalette makeDark() {
    VlPalette p;
    p.name = QStringLiteral("终端");
    p.brightness = VlBrightness::dark;
    p.bg = argb(0xFF0A0D12);
    p.surface = argb(0xFF121722);
    p.surface2 = argb(0xFF161D29);
    p.border = argb(0xFF1E2634);
    p.text = argb(0xFFDCE3ED);
    p.muted = argb(0xFF7C8798);
    p.faint = argb(0xFF8A94A6);
    p.accent = argb(0xFFD9A441);
    p.up = argb(0xFFE5484D);
    p.down = argb(0xFF17A67F);
    p.grid = argb(0xFF161D29);
    p.shade = argb(0xFF10151E);
    p.onTrend = argb(0xFF0A0D12);
    p.onAccent = argb(0xFF2A1C02);
    p.focus = argb(0xFF4C5FD8);
    p.onFocus = argb(0xFFFFFFFF);
    p.ma5 = argb(0xFF5B9DFF);
    p.ma20 = argb(0xFFB98CFF);
    p.shadows = {VlShadow{argb(0x8C04070E), QPointF(0, 10), 26, 0}};
    p.radius = 4;
    return p;
}

}  // namespace

const VlPalette& VlPalette::light() {
    static const VlPalette palette = makeLight();
    return palette;
}

const VlPalette& VlPalette::dark() {
    static const VlPalette palette = makeDark();
    return palette;
}

const VlPalette& VlPalette::of(VlBrightness brightness) {
    return brightness == VlBrightness::light ? light() : dark();
}

QColor vlAlpha(const QColor& color, qreal opacity) {
    QColor c = color;
    // Replaces the alpha and does not multiply it: a colour already at 0.5 given 0.5 stays at 0.5.
    // The clamp is there because setAlphaF takes only 0 to 1.
    c.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return c;
}

QColor vlMix(const QColor& from, const QColor& to, qreal t) {
    // Each channel moves in a straight line: from 0.2 to 0.6 at t = 0.25 gives 0.3. t is used as
    // given, so it should already lie in 0 to 1.
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

}  // namespace vl
