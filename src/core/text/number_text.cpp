/*
 * Turns typed text into a number in stages: full-width forms become ASCII, a pattern admits plain
 * decimals, and only then is the text converted. readNumberBelow adds the range check and the
 * message shown for a refusal.
 */
#include "core/text/number_text.h"

#include "core/text/number_format.h"

#include <QRegularExpression>

#include <cmath>

namespace vl {

namespace {

constexpr char16_t kFullWidthFirst = u'\uFF01';
constexpr char16_t kFullWidthLast = u'\uFF5E';
// The full-width block keeps ASCII order, so one subtraction maps it: U+FF15 less 0xFEE0 is
// U+0035, the digit 5.
constexpr char16_t kFullWidthOffset = 0xFEE0;
constexpr char16_t kIdeographicSpace = u'\u3000';
// Longer than any sensible percentage or price; keeps pasted walls of digits out of the parser.
constexpr int kMaxChars = 24;

}  // namespace

QString asciiNumberText(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u == kIdeographicSpace) c = u' ';
        else if (u >= kFullWidthFirst && u <= kFullWidthLast) c = QChar(static_cast<char16_t>(u - kFullWidthOffset));
    }
    return out;
}

std::optional<double> readPlainDecimal(const QString& text) {
    const QString plain = asciiNumberText(text).trimmed();
    static const QRegularExpression decimal(QStringLiteral(R"(^(\d+\.?\d*|\.\d+)$)"));
    // The length test comes first, so an overlong text never reaches the pattern.
    if (plain.size() > kMaxChars || !decimal.match(plain).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

BoundedNumberRead readNumberBelow(const QString& text, double below) {
    if (asciiNumberText(text).trimmed().isEmpty()) return {};
    const std::optional<double> value = readPlainDecimal(text);
    if (!value) return {std::nullopt, QStringLiteral("只能填数字，比如 5 或 2.5")};
    // Both ends are excluded: with a bound of 100, "0" and "100" are refused and "99.9" is read.
    if (*value <= 0 || *value >= below)
        return {std::nullopt, std::isinf(below) ? QStringLiteral("要大于 0")
                                                : QStringLiteral("要大于 0、小于 %1").arg(formatFixed(below, 0))};
    return {value, {}};
}

}  // namespace vl
