/*
 * Turns a value into printed text and the sign of that text, then picks colours and words by this
 * sign rather than by the raw value. The public constructor prints and signs with the same
 * decimals, so rounding reaches both alike. Ready-made texts enter through the private
 * constructor, without prefix or suffix, and the label makers only read the finished result.
 */
#include "design/controls/vl_figure.h"

#include "core/text/number_format.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"

#include <cmath>

namespace vl {

VlFigure::VlFigure(QString number, int sign, VlFigureFormat format)
    : _number(std::move(number)), _sign(sign), _format(std::move(format)) {}

namespace {

QString printedNumber(double value, const VlFigureFormat& format) {
    // The rounded number decides, not the raw one: with plusAboveZeroOnly and no decimals 0.4
    // prints a bare "0", while 2.6 prints "+3".
    const bool plus = format.plus && (!format.plusAboveZeroOnly || printedSign(value, format.decimals) > 0);
    return plus ? formatSigned(value, format.decimals) : formatFixed(value, format.decimals);
}

// Whether the first number in a text reads as zero: its digits, up to the first character that is
// neither a digit nor a point, are all "0". A text without digits is no zero.
bool showsZero(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && !text[i].isDigit()) ++i;
    if (i == text.size()) return false;
    // "+0.00%" skips the plus, passes 0.00 and stops at the percent sign, so it is zero; "0.01"
    // fails at its 1.
    for (; i < text.size() && (text[i].isDigit() || text[i] == QLatin1Char('.')); ++i)
        if (text[i].isDigit() && text[i] != QLatin1Char('0')) return false;
    return true;
}

}  // namespace

VlFigure::VlFigure(double value, VlFigureFormat format)
    : VlFigure(printedNumber(value, format),
               printedSign(value, format.decimals),
               // A value that is not a number prints "—" alone, without its sign, prefix or unit.
               std::isfinite(value) ? format : VlFigureFormat{}) {}

VlFigure VlFigure::optional(std::optional<double> value, VlFigureFormat format, const QString& absent) {
    // NaN and infinity count as absent too, and the absent text drops the format so that no unit
    // trails it.
    if (value && std::isfinite(*value)) return VlFigure(*value, std::move(format));
    return VlFigure(absent, 0, VlFigureFormat{});
}

VlFigure VlFigure::printedElsewhere(const QString& text, double value) {
    // The shown text is asked first: "0.00%" with a value of -0.004 gives 0, while "-0.01%" with
    // -0.012 gives -1.
    const int sign = showsZero(text) || !std::isfinite(value) || value == 0 ? 0 : value < 0 ? -1 : 1;
    return VlFigure(text, sign, VlFigureFormat{});
}

QString VlFigure::text() const { return _format.prefix + _number + _format.suffix; }

// Parses the number without the format's prefix and suffix. A stored text that is no bare number,
// such as "—" or "1.20%", gives 0.
double VlFigure::printed() const {
    bool ok = false;
    const double value = _number.toDouble(&ok);
    return ok ? value : 0;
}

VlColorRole VlFigure::colour(const VlSignColours& rule) const {
    return _sign > 0 ? rule.above : _sign < 0 ? rule.below : rule.zero;
}

QString VlFigure::word(const VlSignWords& words) const {
    return _sign > 0 ? words.above : _sign < 0 ? words.below : words.zero;
}

QString VlFigure::withWord(const VlSignWords& words) const { return word(words) + QLatin1Char(' ') + text(); }

QFont vlFigureFont(const VlFigureFace& face) { return vlNumFont(face.px, face.weight); }

VlTextLabel* vlFigureLabel(const VlFigure& figure, const VlFigureFace& face, const VlSignColours& rule, const QString& key) {
    return vlFigureLabel(figure.text(), face, figure.colour(rule), key);
}

// The label is made without a parent, so the caller must place it in a layout or give it one. An
// empty key leaves the object name unset.
VlTextLabel* vlFigureLabel(const QString& text, const VlFigureFace& face, VlColorRole colour, const QString& key) {
    auto* label = new VlTextLabel(text, vlFigureFont(face), colour);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

}  // namespace vl
