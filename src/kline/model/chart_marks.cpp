/*
 * Folds the members of each mark into one running seed, so marks that compare equal hash alike. A
 * position's fills and waves are chained in list order, so the same marks in another order
 * normally give another hash.
 */
#include "kline/model/chart_marks.h"

namespace vl {

namespace {

// The presence flag keeps an absent price apart from a price of 0.
size_t hashOptional(const std::optional<double>& value, size_t seed) {
    return qHashMulti(seed, value.has_value(), value.value_or(0.0));
}

}  // namespace

size_t qHash(const VlFillMark& mark, size_t seed) {
    return qHashMulti(seed, mark.barIndex, mark.price, mark.isBuy, mark.forced, mark.label);
}

size_t qHash(const VlWaveMark& mark, size_t seed) {
    return qHashMulti(seed, mark.fromIndex, mark.toIndex, mark.changePct, mark.labelPrice);
}

size_t qHash(const VlPositionMarks& marks, size_t seed) {
    seed = hashOptional(marks.cost, seed);
    seed = hashOptional(marks.takeProfit, seed);
    seed = hashOptional(marks.stopLoss, seed);
    for (const VlFillMark& fill : marks.fills) seed = qHash(fill, seed);
    for (const VlWaveMark& wave : marks.waves) seed = qHash(wave, seed);
    return seed;
}

size_t qHash(const VlStrategyMark& mark, size_t seed) { return qHashMulti(seed, mark.price, mark.label); }

}  // namespace vl
