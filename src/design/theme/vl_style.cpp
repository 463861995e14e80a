/*
 * Builds styles on demand, keeps them for reuse, and connects widgets to the signals that tell
 * them to read again. A theme or scale change discards nothing: the next lookup just has a
 * different key, and switching back finds the earlier entry.
 */
#include "design/theme/vl_style.h"

#include "design/theme/vl_fonts.h"

#include <map>
#include <tuple>

namespace vl {

// The scale is applied here, so builders pass base sizes: 14 at a scale of 1.5 requests 21 px.
QFont VlStyleContext::font(qreal px, int weight, qreal letterSpacing) const {
    return vlFontUnscaled(px * textScale, weight, letterSpacing);
}

QFont VlStyleContext::numFont(qreal px, int weight) const { return vlNumFontUnscaled(px * textScale, weight); }

VlTextStyle VlStyleContext::text(VlTextRole role) const { return vlTextStyle(palette, role); }

namespace detail {

const void* vlCachedStyle(std::type_index kind, std::optional<qreal> variant, VlStyleBuild build) {
    using Key = std::tuple<std::type_index, VlBrightness, qreal, std::optional<qreal>>;
    static auto* cache = new std::map<Key, const void*>();  // lives for the program
    const VlThemeController& controller = VlThemeController::instance();
    const Key key{kind, controller.brightness(), controller.textScale(), variant};
    auto it = cache->find(key);
    if (it == cache->end()) {
        const VlTheme& theme = controller.theme();
        const VlStyleContext context{theme, theme.palette(), controller.textScale()};
        // The key holds the optional itself, so a style without a variant stays apart from one
        // built with variant 0, although both builders receive 0.
        it = cache->emplace(key, build(context, variant.value_or(0))).first;
    }
    return it->second;
}

}  // namespace detail

void vlWatchStyles(QObject* owner, std::function<void()> onChange) {
    VlThemeController& controller = VlThemeController::instance();
    QObject::connect(&controller, &VlThemeController::themeChanged, owner, onChange);
    // Both connections have the owner as context, so Qt drops them when it is destroyed.
    QObject::connect(&controller, &VlThemeController::textScaleChanged, owner, std::move(onChange));
}

void vlRebuildOnThemeChange(QObject* owner, std::function<void()> rebuild) {
    QObject::connect(&VlThemeController::instance(), &VlThemeController::themeChanged, owner, std::move(rebuild));
}

}  // namespace vl
