#pragma once
// A figure a page shows: a value printed by the one number formatter, set in the number face, and
// coloured (and, where it has one, named with a win/lose word) by the sign it printed. So a value
// that prints as 0.00 reads as zero, and "+0.00" never shows in the colour of a loss. Pages pass a
// value, a format and the rule their figure follows; the font and the colour come from here.
// Outside it stay whole counts inside a sentence that its page sets in the text face ("练了 3 局",
// "另有 2 人没列出来"): they have no decimals, sign or colour to decide.

#include "design/theme/vl_palette.h"

#include <QFont>
#include <QString>
#include <optional>

namespace vl {

class VlTextLabel;

// How a value is printed: its decimals, a "+" before values that print as 0 or more, and what
// stands before and after the number ("全天 ", "%", "pp", " 局").
struct VlFigureFormat {
    int decimals = 0;
    bool plus = false;
    QString suffix;
    QString prefix;
    bool plusAboveZeroOnly = false;  // with `plus`: a printed 0 stands bare ("0", not "+0")

    static VlFigureFormat count(const QString& suffix = {}) { return {0, false, suffix, {}}; }
    static VlFigureFormat fixed(int decimals, const QString& suffix = {}) { return {decimals, false, suffix, {}}; }
    static VlFigureFormat signedFixed(int decimals, const QString& suffix = {}) { return {decimals, true, suffix, {}}; }
    static VlFigureFormat signedPercent(int decimals = 2) { return {decimals, true, QStringLiteral("%"), {}}; }
    static VlFigureFormat signedPoints(int decimals = 2) { return {decimals, true, QStringLiteral("pp"), {}}; }
    // "+" only before values that print above 0: "+3", "0", "-2".
    static VlFigureFormat signedAboveZero(int decimals, const QString& suffix = {}) { return {decimals, true, suffix, {}, true}; }
    VlFigureFormat withPrefix(const QString& text) const { return {decimals, plus, suffix, text, plusAboveZeroOnly}; }
};

// The colour a figure takes for each sign it printed.
struct VlSignColours {
    VlColorRole above;
    VlColorRole zero;
    VlColorRole below;

    // One colour whatever the sign: counts and plain figures.
    static constexpr VlSignColours plain(VlColorRole role) { return {role, role, role}; }
    // The rise colour when it prints as 0 or more, else the fall colour.
    static constexpr VlSignColours riseFromZero() { return {&VlPalette::up, &VlPalette::up, &VlPalette::down}; }
    // Rise above zero, fall below, muted at a printed zero.
    static constexpr VlSignColours riseFallMutedZero() { return {&VlPalette::up, &VlPalette::muted, &VlPalette::down}; }
    // The accent colour when it prints as 0 or more, muted below.
    static constexpr VlSignColours accentFromZero() { return {&VlPalette::accent, &VlPalette::accent, &VlPalette::muted}; }
    // The accent colour when it prints above zero, muted otherwise.
    static constexpr VlSignColours accentAboveZero() { return {&VlPalette::accent, &VlPalette::muted, &VlPalette::muted}; }
};

// The words a figure's sign picks: above zero, at a printed zero, below zero.
struct VlSignWords {
    QString above;
    QString zero;
    QString below;
};

// The face of a figure: its size in logical pixels (before the text scale) and its weight.
struct VlFigureFace {
    qreal px = 12;
    int weight = 400;
};

// One value as it is shown.
class VlFigure {
public:
    VlFigure(double value, VlFigureFormat format);
    // A figure that may be absent: an absent value prints `absent` ("—") and reads as zero.
    static VlFigure optional(std::optional<double> value, VlFigureFormat format, const QString& absent = QStringLiteral("—"));
    // A figure the server printed: it shows `text` as it came, and reads as zero when the number it
    // shows is all zeros ("+0.00%", "0"), else with the sign of `value`.
    static VlFigure printedElsewhere(const QString& text, double value);

    // The printed text, prefix and suffix included: "+0.00%" for -0.004 as a signed percent.
    QString text() const;
    // The sign of the printed number: -1, 0 or 1 (0 for "0.00", "-0.00" never prints).
    int sign() const { return _sign; }
    // The number as printed, for a figure whose colour turns at another mark than zero (a ratio
    // of 1.00): 0.996 with 2 decimals gives 1.
    double printed() const;
    VlColorRole colour(const VlSignColours& rule) const;
    // The same colour read from `palette`, for text painted in spans.
    QColor colourIn(const VlPalette& palette, const VlSignColours& rule) const { return palette.*colour(rule); }
    QString word(const VlSignWords& words) const;
    // The word, a space and the printed text: "和早期打平 +0.00pp".
    QString withWord(const VlSignWords& words) const;

private:
    VlFigure(QString number, int sign, VlFigureFormat format);

    QString _number;
    int _sign;
    VlFigureFormat _format;
};

// The number face (tabular digits) at the current text scale.
QFont vlFigureFont(const VlFigureFace& face);

// A label that shows the figure in the number face, in the colour its sign picks under `rule`.
VlTextLabel* vlFigureLabel(const VlFigure& figure, const VlFigureFace& face, const VlSignColours& rule,
                           const QString& key = {});
// The same for a text that is a figure already written out (a count with its words around it,
// a readout line): set in the number face, in one colour.
VlTextLabel* vlFigureLabel(const QString& text, const VlFigureFace& face, VlColorRole colour, const QString& key = {});

}  // namespace vl
