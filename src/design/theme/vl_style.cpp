#include "design/theme/vl_style.h"

#include "design/theme/vl_fonts.h"

#include <map>
#include <tuple>

namespace vl {

QFont VlStyleContext::font(qreal px, int weight, qreal letterSpacing) const {
    return vlFontUnscaled(px * textScale, weight, letterSpacing);
}

VlTextStyle VlStyleContext::text(VlTextRole role) const { return vlTextStyle(palette, role); }

namespace detail {

const void* vlCachedStyle(std::type_index kind, const void* (*build)(const VlStyleContext&)) {
    using Key = std::tuple<std::type_index, VlBrightness, qreal>;
    static auto* cache = new std::map<Key, const void*>();  // lives for the program
    const VlThemeController& controller = VlThemeController::instance();
    const Key key{kind, controller.brightness(), controller.textScale()};
    auto it = cache->find(key);
    if (it == cache->end()) {
        const VlTheme& theme = controller.theme();
        it = cache->emplace(key, build(VlStyleContext{theme, theme.palette(), controller.textScale()})).first;
    }
    return it->second;
}

}  // namespace detail

void vlWatchStyles(QObject* owner, std::function<void()> onChange) {
    VlThemeController& controller = VlThemeController::instance();
    QObject::connect(&controller, &VlThemeController::themeChanged, owner, onChange);
    QObject::connect(&controller, &VlThemeController::textScaleChanged, owner, std::move(onChange));
}

}  // namespace vl
