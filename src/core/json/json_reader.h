#pragma once
// The one reader kit for server JSON. Models read their fields through these functions only.
//
// Lenient readers (namespace vl::jr): a missing or null member gives the fallback; numbers are
// accepted as integer or real (integer fields drop the fraction of a real and saturate); a member of
// the wrong type throws JsonReadError. Strict readers (namespace vl::jstrict) also throw when the
// member is missing or null, naming the field.
//
// JsonReadError is not an ApiException: the retry policy treats it as a programming error and pages
// show it as "未知错误".

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vl {

using Json = nlohmann::ordered_json;

class JsonReadError : public std::runtime_error {
public:
    explicit JsonReadError(const std::string& what) : std::runtime_error(what) {}
};

// No answer of ours nests deeper; deeper input would exhaust the stack in parsing, dumping and
// copying values, which all recurse.
inline constexpr int kMaxJsonDepth = 128;

// Parses a whole document; malformed text, or text nested deeper than kMaxJsonDepth, throws
// JsonReadError.
Json parseJson(const QByteArray& text);
QByteArray dumpJson(const Json& value);

// A text value as QString; any other value throws JsonReadError.
QString toQString(const Json& stringValue);
std::string toStd(const QString& text);

namespace jr {

// The member `key` of `object`, or nullptr when it is missing or null. `object` must be an object
// (a non-object throws JsonReadError naming `key`).
const Json* member(const Json& object, std::string_view key);

QString str(const Json& object, std::string_view key, const QString& fallback = {});
std::optional<QString> optStr(const Json& object, std::string_view key);
double num(const Json& object, std::string_view key, double fallback = 0);
std::optional<double> optNum(const Json& object, std::string_view key);
std::int64_t int64(const Json& object, std::string_view key, std::int64_t fallback = 0);
std::optional<std::int64_t> optInt64(const Json& object, std::string_view key);
int integer(const Json& object, std::string_view key, int fallback = 0);
std::optional<int> optInt(const Json& object, std::string_view key);
bool boolean(const Json& object, std::string_view key, bool fallback = false);
std::optional<bool> optBool(const Json& object, std::string_view key);

// A nested object; missing or null gives an empty object.
const Json& object(const Json& object, std::string_view key);
// A nested object, or none when missing or null.
std::optional<Json> optObject(const Json& object, std::string_view key);

QStringList strList(const Json& object, std::string_view key);
// Lists of numbers: every item must be a number (integer or real); a null or any other item is a
// wrong type.
QList<double> numList(const Json& object, std::string_view key);
QList<int> intList(const Json& object, std::string_view key);

// Value conversions used by the member readers, for values that are not members (list items).
double toNum(const Json& value, std::string_view what);
std::int64_t toInt64(const Json& value, std::string_view what);  // truncates a real, saturates
QString toStr(const Json& value, std::string_view what);
QList<double> toNumList(const Json& value, std::string_view what);  // as numList(), for a value

// A list of objects read by `read`; missing or null gives an empty list. An item that is not an
// object throws JsonReadError.
template <class Read>
auto list(const Json& object, std::string_view key, Read read) {
    using T = std::decay_t<decltype(read(std::declval<const Json&>()))>;
    QList<T> out;
    const Json* items = member(object, key);
    if (!items) return out;
    if (!items->is_array()) throw JsonReadError("字段 " + std::string(key) + " 不是列表");
    out.reserve(items->size());
    for (const Json& item : *items) {
        if (!item.is_object()) throw JsonReadError("字段 " + std::string(key) + " 的项不是对象");
        out.push_back(read(item));
    }
    return out;
}

// Like list(), but an item that is not an object, or whose read throws, is dropped. A member that
// is not a list is still a wrong type.
template <class Read>
auto listDropBad(const Json& object, std::string_view key, Read read) {
    using T = std::decay_t<decltype(read(std::declval<const Json&>()))>;
    QList<T> out;
    const Json* items = member(object, key);
    if (!items) return out;
    if (!items->is_array()) throw JsonReadError("字段 " + std::string(key) + " 不是列表");
    for (const Json& item : *items) {
        if (!item.is_object()) continue;
        try {
            out.push_back(read(item));
        } catch (const std::exception&) {
        }
    }
    return out;
}

// A server word and the enum value it stands for. A record lists the words of each enum once, in a
// table (a std::array of these), and reads, compares and writes through that table only.
template <class E>
struct EnumWord {
    const char* word;
    E value;
};

// The value `word` names in `words` (names are case sensitive), or `fallback` when it names none.
template <class E, class Words>
E enumFromWord(QStringView word, const Words& words, E fallback) {
    for (const EnumWord<E>& entry : words)
        if (word == QLatin1String(entry.word)) return entry.value;
    return fallback;
}

// The word `value` stands for in `words`, or an empty text when the table has none for it.
template <class E, class Words>
QString wordOf(E value, const Words& words) {
    for (const EnumWord<E>& entry : words)
        if (entry.value == value) return QLatin1String(entry.word);
    return {};
}

// An enum read from its word; a missing member or a word that matches no value gives `fallback`.
// A member that is not a text is a wrong type, as for str().
template <class E, class Words>
E enumOf(const Json& object, std::string_view key, const Words& words, E fallback) {
    const std::optional<QString> word = optStr(object, key);
    return word ? enumFromWord(*word, words, fallback) : fallback;
}
template <class E>
E enumOf(const Json& object, std::string_view key, std::initializer_list<EnumWord<E>> words, E fallback) {
    return enumOf<E, std::initializer_list<EnumWord<E>>>(object, key, words, fallback);
}

// Like enumOf(), for records that read a field leniently: anything but a text holding a known word
// (a number or an object included) gives `fallback`. Never throws.
template <class E, class Words>
E lenientEnumOf(const Json& object, std::string_view key, const Words& words, E fallback) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end() || !it->is_string()) return fallback;
    return enumFromWord(toQString(*it), words, fallback);
}

}  // namespace jr

namespace jstrict {

// The whole payload must be an object; otherwise throws JsonReadError naming `what`.
const Json& requireObject(const Json& value, std::string_view what);
const Json& member(const Json& object, std::string_view key);  // missing or null throws
QString str(const Json& object, std::string_view key);
double num(const Json& object, std::string_view key);
std::int64_t int64(const Json& object, std::string_view key);
int integer(const Json& object, std::string_view key);
bool boolean(const Json& object, std::string_view key);
const Json& object(const Json& object, std::string_view key);

template <class Read>
auto list(const Json& object, std::string_view key, Read read) {
    member(object, key);
    return jr::list(object, key, read);
}

}  // namespace jstrict

}  // namespace vl
