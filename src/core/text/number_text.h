#pragma once
// Reading a number the trainee typed. Full-width digits and separators, as Chinese input methods
// give them, count as their ASCII forms; anything but plain decimal digits with one point is refused.

#include <QString>

#include <optional>

namespace vl {

// The text with full-width digits, signs, points and commas and the ideographic space made ASCII.
QString asciiNumberText(const QString& text);

// The trimmed text as a plain decimal: "5", "2.5", "5." and ".5" read (full-width forms as ASCII);
// none for a sign, an exponent, grouping, anything else, or a text longer than any sensible number.
std::optional<double> readPlainDecimal(const QString& text);

// A positive decimal below a bound: "5", "2.5", "5." and ".5" read; no sign, exponent or grouping.
struct BoundedNumberRead {
    std::optional<double> value;  // none when the text is empty or refused
    QString error;                // why the text was refused; empty when it was not

    bool refused() const { return !error.isEmpty(); }
};

// Reads trimmed text as a number above 0 and below `below` (infinity: no upper bound); empty text
// gives none without an error.
BoundedNumberRead readNumberBelow(const QString& text, double below);

}  // namespace vl
