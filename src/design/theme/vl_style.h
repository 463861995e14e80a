#pragma once
// Typed styles: a plain struct of colours, sizes and fonts per component kind, built once per
// theme brightness and text scale and shared by every widget of that kind. A feature declares its
// own the same way, without the design layer knowing of it:
//
//     struct LessonCardStyle {
//         QColor bg, border, title;
//         qreal radius = 0;
//         QMarginsF padding;
//         QFont titleFont;
//         static LessonCardStyle build(const VlStyleContext& c) {
//             return {c.palette.surface, c.palette.border, c.palette.text, c.theme.brMd(),
//                     QMarginsF(16, 12, 16, 12), c.font(15, 600)};
//         }
//     };
//
//     // a one-off read (valid for the program's life, but of the theme current now):
//     const LessonCardStyle& st = vlStyle<LessonCardStyle>();
//     // a widget that paints: holds the style and re-reads it (and repaints) when the theme or
//     // the text scale changes:
//     VlStyleRef<LessonCardStyle> _st{this};   ...   painter.fillPath(path, _st->bg);
//     // a widget that copies sizes into layouts re-applies them after the re-read:
//     VlStyleRef<LessonCardStyle> _st{this, [this] { applyStyle(); }};
//
// A style that also depends on a number of its own declares `build(const VlStyleContext&, qreal)`
// and is read as `vlStyle<ChartStyle>(chartScale)`, cached per value too.
//
// Paint code reads fields; sizes and colours live in the builders only.

#include "design/theme/vl_theme.h"
#include "design/theme/vl_theme_builder.h"

#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>
#include <typeindex>

namespace vl {

// What a style builder may read: the palette, the theme's radii and the text scale.
struct VlStyleContext {
    const VlTheme& theme;
    const VlPalette& palette;
    qreal textScale = 1;

    // A font of `px` logical pixels at this context's text scale.
    QFont font(qreal px, int weight = 400, qreal letterSpacing = 0) const;
    // The same in the number face, for figures that change in place.
    QFont numFont(qreal px, int weight = 400) const;
    VlTextStyle text(VlTextRole role) const;
};

namespace detail {
using VlStyleBuild = const void* (*)(const VlStyleContext&, qreal variant);
// The built styles of every kind, keyed by kind, brightness, text scale and variant. Entries are
// never dropped, so a pointer a widget holds stays valid even if it missed a change.
const void* vlCachedStyle(std::type_index kind, std::optional<qreal> variant, VlStyleBuild build);
}  // namespace detail

// The style of kind `Style` for the current theme and text scale; built on first use.
template <class Style>
const Style& vlStyle() {
    detail::VlStyleBuild build = [](const VlStyleContext& c, qreal) -> const void* {
        return new Style(Style::build(c));  // owned by the cache for the program's life
    };
    return *static_cast<const Style*>(detail::vlCachedStyle(std::type_index(typeid(Style)), std::nullopt, build));
}

// The same for a style that also depends on one number of its own (such as a scale that follows
// the window's width): built by `Style::build(context, variant)` and cached per value as well.
template <class Style>
const Style& vlStyle(qreal variant) {
    detail::VlStyleBuild build = [](const VlStyleContext& c, qreal v) -> const void* {
        return new Style(Style::build(c, v));
    };
    return *static_cast<const Style*>(detail::vlCachedStyle(std::type_index(typeid(Style)), variant, build));
}

// Calls `onChange` whenever the theme brightness or the text scale changes, for as long as
// `owner` lives.
void vlWatchStyles(QObject* owner, std::function<void()> onChange);

// Calls `rebuild` whenever the theme brightness changes, for as long as `owner` lives: a view that
// builds its content from data rebuilds it, so every widget in it reads the new theme, also one
// that took a colour once when it was built.
void vlRebuildOnThemeChange(QObject* owner, std::function<void()> rebuild);

// A widget's handle on its style: re-read when the theme or text scale changes, after which
// `onChange` runs (if given), the owner's geometry is updated and it repaints.
template <class Style>
class VlStyleRef {
public:
    explicit VlStyleRef(QWidget* owner, std::function<void()> onChange = {}) : _style(&vlStyle<Style>()) {
        vlWatchStyles(owner, [this, owner, onChange = std::move(onChange)] {
            _style = &vlStyle<Style>();
            if (onChange) onChange();
            owner->updateGeometry();
            owner->update();
        });
    }
    VlStyleRef(const VlStyleRef&) = delete;
    VlStyleRef& operator=(const VlStyleRef&) = delete;

    const Style& operator*() const { return *_style; }
    const Style* operator->() const { return _style; }

private:
    const Style* _style;
};

}  // namespace vl
