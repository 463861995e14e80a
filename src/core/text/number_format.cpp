/*
 * Formats numbers by rounding their decimal text, not the binary value. roundedMagnitude works on
 * the absolute value, and the public functions add the sign afterwards, once it is known whether
 * any printed digit is nonzero.
 */
#include "core/text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vl {

namespace {

// Rounds the decimal digits of |value| half away from zero; returns digits without sign.
std::string roundedMagnitude(double magnitude, int decimals) {
    // Fixed notation of any finite double stays under 330 characters, so the conversion fits.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // The first dropped digit alone decides: 1.005 at 2 decimals has fraction "005", whose third
    // digit rounds "100" up to "101".
    const bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    std::string digits = whole + fraction;
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        // Every digit was a 9: 9.996 at 2 decimals turns "999" into "000", then "1000".
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    // Counted from the right after the carry, since the whole part may have grown: "1000" splits
    // into "10" and "00".
    const std::size_t wholeLength = digits.size() - decimals;
    std::string out = digits.substr(0, wholeLength);
    if (decimals > 0) out += '.' + digits.substr(wholeLength);
    return out;
}

bool isAllZero(const std::string& digits) { return digits.find_first_not_of("0.") == std::string::npos; }

}  // namespace

QString formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    if (decimals < 0) decimals = 0;
    const std::string magnitude = roundedMagnitude(std::fabs(value), decimals);
    const bool negative = std::signbit(value) && !isAllZero(magnitude);
    return QString::fromStdString((negative ? "-" : "") + magnitude);
}

int printedSign(double value, int decimals) {
    // Rounds as formatFixed does, negative `decimals` included, so sign and text agree: -0.004 at
    // 2 decimals gives 0.
    if (!std::isfinite(value) || isAllZero(roundedMagnitude(std::fabs(value), std::max(decimals, 0)))) return 0;
    return std::signbit(value) ? -1 : 1;
}

QString formatSigned(double value, int decimals) {
    const QString text = formatFixed(value, decimals);
    if (!std::isfinite(value) || text.startsWith(QLatin1Char('-'))) return text;
    return QLatin1Char('+') + text;
}

QString formatSignedPercent(double value, int decimals) {
    const QString text = formatSigned(value, decimals);
    return std::isfinite(value) ? text + QLatin1Char('%') : text;
}

}  // namespace vl
