/*
 * Finds the member through jr::member() and converts items with jr::toNum(), so one bad item
 * discards the whole list.
 */
#include "core/json/json_real_list.h"

namespace vl {

QList<double> realList(const Json& object, std::string_view key) {
    QList<double> out;
    const Json* items = jr::member(object, key);
    if (!items) return out;
    if (!items->is_array()) throw JsonReadError("字段 " + std::string(key) + " 应为列表");
    for (const Json& item : *items) out.push_back(jr::toNum(item, key));
    return out;
}

}  // namespace vl
