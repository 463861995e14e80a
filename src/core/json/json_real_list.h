#pragma once
// A list member whose every item must be a JSON number (a null item fails, unlike jr::numList).

#include "core/json/json_reader.h"

#include <QList>

namespace vl {

// Missing or null gives an empty list; a non-list or a non-number item throws JsonReadError.
QList<double> realList(const Json& object, std::string_view key);

}  // namespace vl
