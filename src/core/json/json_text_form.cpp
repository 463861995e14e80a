/*
 * Turns strings into text directly, since dumpJson() would add quotes.
 */
#include "core/json/json_text_form.h"

namespace vl {

QString jsonTextForm(const Json& value) {
    if (value.is_string()) return toQString(value);
    return QString::fromUtf8(dumpJson(value));
}

}  // namespace vl
