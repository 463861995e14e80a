/*
 * Builds the program's text and number fonts and registers the embedded faces. The scaled
 * functions multiply by the theme controller's text scale and pass on to the unscaled ones, so a
 * size is scaled once. Number fonts are text fonts with the embedded family put in front, and the
 * first request for one loads that family.
 */
#include "design/theme/vl_fonts.h"

#include "design/theme/embedded_font.h"
#include "design/theme/vl_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QResource>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and would not
// link from within one.
static void initNumberFontResource() { Q_INIT_RESOURCE(number_font); }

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
    // Qt accepts only pixel sizes above 0, so a size that rounds to 0 becomes 1.
    font.setPixelSize(qMax(1, qRound(px)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont vlFont(qreal px, int weight, qreal letterSpacing) {
    // The scale is read at this call; a font made earlier keeps its size when the scale changes.
    return vlFontUnscaled(px * VlThemeController::instance().textScale(), weight, letterSpacing);
}

int vlAddEmbeddedFont(const QString& resourcePath) {
    // A font added before the system's fonts are listed loses to an installed face of the same
    // name (the icon face is installed as WOFF2 too, which is unpacked into memory to be drawn).
    QFontDatabase::families();
    const QResource resource(resourcePath);
    // Compressed bytes are no usable font as they lie, so Qt opens these by path, as it does an
    // invalid path, which then yields -1.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(resourcePath);
    // fromRawData does not copy, so the bytes must stay in place as long as the font is
    // registered.
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()));
}

QString vlLoadNumberFont() {
    static const QString family = [] {
        initNumberFontResource();
        QString name;
        for (const char* file : {":/vl/fonts/NumberFace-Regular.ttf", ":/vl/fonts/NumberFace-Bold.ttf"}) {
            // A failed load gives id -1 and so an empty list. The loop goes on after a name is
            // found, because the bold file must be registered too.
            const QStringList families = QFontDatabase::applicationFontFamilies(vlAddEmbeddedFont(QString::fromLatin1(file)));
            if (name.isEmpty() && !families.isEmpty()) name = families.first();
        }
        return name;
    }();
    return family;
}

QFont vlNumFontUnscaled(qreal px, int weight) {
    QFont font = vlFontUnscaled(px, weight);
    const QString numbers = vlLoadNumberFont();
    if (!numbers.isEmpty()) font.setFamilies(QStringList{numbers} + vlFontFamilies());
    return font;
}

QFont vlNumFont(qreal px, int weight) { return vlNumFontUnscaled(px * VlThemeController::instance().textScale(), weight); }

}  // namespace vl
