/*
 * Turns the chosen session filters into the server's JSON and lets them be tested for emptiness
 * and used as hash keys.
 */
#include "features/training/model/train_filters.h"

#include <QHash>
#include <cmath>

#include "core/text/number_format.h"

namespace vl {

namespace {


}  // namespace

// True exactly when toJson would give an empty object, so a new filter has to be added to both.
bool TrainFilters::isEmpty() const { return !yearFrom && !yearTo && !excludeSt && !setup && !hold && !holdPnl; }

Json TrainFilters::toJson() const {
    Json out = Json::object();
    if (yearFrom) out["year_from"] = *yearFrom;
    if (yearTo) out["year_to"] = *yearTo;
    if (excludeSt) out["exclude_st"] = true;
    if (setup) out["setup"] = toStd(*setup);
    if (hold) out["hold"] = true;
    if (holdPnl) out["hold_pnl"] = toStd(*holdPnl);
    return out;
}

size_t qHash(const TrainFilters& f, size_t seed) {
    // Hashing has_value beside the value keeps an unset year apart from a year of 0.
    return qHashMulti(seed, f.yearFrom.has_value(), f.yearFrom.value_or(0), f.yearTo.has_value(), f.yearTo.value_or(0),
                      f.excludeSt, f.setup.has_value(), f.setup.value_or(QString()), f.hold, f.holdPnl.has_value(),
                      f.holdPnl.value_or(QString()));
}

}  // namespace vl
