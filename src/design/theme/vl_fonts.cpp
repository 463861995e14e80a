#include "design/theme/vl_fonts.h"

#include "design/theme/vl_theme.h"

namespace vl {

const QStringList& vlFontFamilies() {
    static const QStringList families = {
        QStringLiteral("PingFang SC"),      QStringLiteral("Microsoft YaHei"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
        QStringLiteral("sans-serif"),
    };
    return families;
}

QFont vlFontUnscaled(qreal px, int weight, qreal letterSpacing) {
    QFont font;
    font.setFamilies(vlFontFamilies());
    font.setPixelSize(qMax(1, qRound(px)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont vlFont(qreal px, int weight, qreal letterSpacing) {
    return vlFontUnscaled(px * VlThemeController::instance().textScale(), weight, letterSpacing);
}

}  // namespace vl
