/*
 * Judges characters by Unicode category instead of a fixed list, and detects them by running the
 * same filter and comparing lengths.
 */
#include "core/text/invisible_text.h"

namespace vl {

bool isInvisibleCharacter(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

QString withoutInvisibleCharacters(QStringView text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Marks above U+FFFF, such as the tag U+E0001, take two units; joined, they get their real
        // category instead of counting as two surrogates.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!isInvisibleCharacter(c)) kept += text.mid(i, pair ? 2 : 1);
        if (pair) ++i;
    }
    return kept;
}

bool holdsInvisibleCharacter(QStringView text) { return withoutInvisibleCharacters(text).size() != text.size(); }

}  // namespace vl
