#pragma once
// The text form of any JSON value, for the places where the server may send a number or a flag
// where a label is expected: a string as it is, an integer as its digits, a real in its shortest
// exact form with at least one fractional digit (3.0 stays "3.0"), true/false, "null", and the
// compact JSON text of an object or array.

#include "core/json/json_reader.h"

#include <QString>

namespace vl {

QString jsonTextForm(const Json& value);

}  // namespace vl
