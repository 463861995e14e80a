#pragma once
// The marks that the session and review code hand to the chart. Value equality lets the chart skip
// redrawing when it is given the marks it already shows.

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct VlFillMark {
    int barIndex = 0;  // index of the revealed bar where the order filled
    double price = 0;
    bool isBuy = false;  // a buy, or the cover of a short
    bool forced = false;
    QString label;

    bool operator==(const VlFillMark&) const = default;
};

struct VlWaveMark {
    int fromIndex = 0;
    int toIndex = 0;
    double changePct = 0;   // positive for a rise
    double labelPrice = 0;  // 0 or less: the move is marked without a label

    bool hasLabel() const { return labelPrice > 0; }

    bool operator==(const VlWaveMark&) const = default;
};

struct VlPositionMarks {
    std::optional<double> cost;  // set only while a position is held at a cost above 0
    std::optional<double> takeProfit;
    std::optional<double> stopLoss;
    QList<VlFillMark> fills;
    QList<VlWaveMark> waves;  // review only

    bool operator==(const VlPositionMarks&) const = default;
};

// One strategy level line. A NaN price equals nothing, not even itself.
struct VlStrategyMark {
    double price = 0;
    QString label;

    bool operator==(const VlStrategyMark&) const = default;
};

size_t qHash(const VlFillMark& mark, size_t seed = 0);
size_t qHash(const VlWaveMark& mark, size_t seed = 0);
size_t qHash(const VlPositionMarks& marks, size_t seed = 0);
size_t qHash(const VlStrategyMark& mark, size_t seed = 0);

}  // namespace vl
