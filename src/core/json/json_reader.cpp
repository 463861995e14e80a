/*
 * Turns server bytes into Json values and reads typed fields out of them. parseJson() tries
 * parsePlainJson() first; when that gives nothing, it checks the text and feeds the full parser's
 * events into TreeBuilder, which assembles the tree on a stack of open containers. The jr readers
 * find their field through member() and convert it with shared helpers such as toNum() and
 * toInt64(), so missing, null and wrong-typed fields are treated alike. The jstrict readers check
 * that the field is present, then rely on the jr ones.
 */
#include "core/json/json_reader.h"

#include <cmath>
#include <limits>

#include "core/json/json_members.h"
#include "core/json/json_plain_parser.h"

#include <vector>

namespace vl {

namespace {

std::string field(std::string_view key) { return "字段 " + std::string(key); }

// Never returns, so a caller can go straight on to use the value after its type check.
[[noreturn]] void wrongType(std::string_view key, const char* expected) {
    throw JsonReadError(field(key) + " 应为" + expected);
}

// Counts brackets outside strings, without building anything. Malformed text is left to the parser.
bool nestsDeeperThan(const QByteArray& text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 128, 128 open brackets pass and the 129th returns true.
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            // A stray closer can take the depth below zero; the parser stops at such text by
            // itself.
            --depth;
        }
    }
    return false;
}

// The full parser's events built into a tree. Objects are built by objectOfMembers: the library's
// own tree builder looks a new key up among all earlier ones, which is quadratic in the members.
class TreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return put(Json(value)); }
    bool string(string_t& value) { return put(Json(std::move(value))); }
    bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(true); }
    // The key waits in the innermost open object until put() receives its value.
    bool key(string_t& key) {
        _open.back().key = std::move(key);
        return true;
    }
    // The object leaves the stack before put() runs, so that it lands in its parent and not in
    // itself.
    bool end_object() {
        Open done = close();
        return put(objectOfMembers(done.members));
    }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return put(std::move(close().items)); }
    // Returning false ends the parse; the message is kept for parseJson() to throw.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        _error = error.what();
        return false;
    }

    // Moves the tree out, so it is good for one call after a successful parse.
    Json take() { return std::move(_root); }
    const std::string& error() const { return _error; }

private:
    // A container whose end has not been read yet. An object gathers `members` and uses `key`; an
    // array fills only `items`.
    struct Open {
        bool object = false;
        std::vector<JsonMember> members;
        std::string key;
        Json items = Json::array();
    };

    bool open(bool object) {
        _open.emplace_back().object = object;
        return true;
    }
    // Moves the container out first, because pop_back() destroys its slot.
    Open close() {
        Open done = std::move(_open.back());
        _open.pop_back();
        return done;
    }
    // Places a finished value: as the root when nothing is open, otherwise in the innermost
    // container. For {"a":[1]}, 1 goes into the array's items, the closed array becomes member
    // "a", and the closed object, with the stack now empty, becomes the root.
    bool put(Json value) {
        if (_open.empty()) {
            _root = std::move(value);
        } else if (Open& into = _open.back(); into.object) {
            into.members.emplace_back(std::move(into.key), std::move(value));
        } else {
            into.items.get_ref<Json::array_t&>().push_back(std::move(value));
        }
        return true;
    }

    // Innermost container last.
    std::vector<Open> _open;
    Json _root;
    std::string _error;
};

}  // namespace

Json parseJson(const QByteArray& text) {
    // No result does not mean bad text, only that the full parser must decide. The size is passed
    // along, so the view does not end at a NUL byte.
    if (std::optional<Json> plain = parsePlainJson(std::string_view(text.constData(), size_t(text.size()))))
        return std::move(*plain);
    // The full parser takes a NUL byte for the end of the text and would let anything after it pass.
    // JSON has no place for one, not even inside a text.
    if (text.contains('\0')) throw JsonReadError("JSON 格式错误: 含有空字符");
    // Checked before building, so a tree too deep for recursive copying or dumping never comes
    // into being.
    if (nestsDeeperThan(text, kMaxJsonDepth)) throw JsonReadError("JSON 嵌套太深");
    TreeBuilder builder;
    try {
        if (Json::sax_parse(text.constData(), text.constData() + text.size(), &builder)) return builder.take();
    } catch (const Json::exception& e) {
        throw JsonReadError(std::string("JSON 格式错误: ") + e.what());
    }
    throw JsonReadError("JSON 格式错误: " + builder.error());
}

// Writes one line without indentation and keeps non-ASCII characters as UTF-8. Invalid UTF-8 in a
// string is replaced by U+FFFD; the library's default would throw.
QByteArray dumpJson(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(const Json& stringValue) {
    if (!stringValue.is_string()) throw JsonReadError("值不是文本");
    const auto& s = stringValue.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string toStd(const QString& text) { return text.toStdString(); }

namespace jr {

// The pointer leads into `object`, so it holds only while that value lives and is not changed.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) throw JsonReadError(field(key) + " 所在的值不是对象");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double toNum(const Json& value, std::string_view what) {
    if (!value.is_number()) wrongType(what, "数字");
    return value.get<double>();
}

std::int64_t toInt64(const Json& value, std::string_view what) {
    if (value.is_number_integer()) {
        // An unsigned value above INT64_MAX would turn negative in the conversion:
        // 9223372036854775808 gives 9223372036854775807 instead.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return std::numeric_limits<std::int64_t>::max();
        return value.get<std::int64_t>();
    }
    const double real = toNum(value, what);
    // NaN and out-of-range reals are handled before the cast, which is undefined for them.
    if (std::isnan(real)) return 0;
    // A double cannot hold 2^63 - 1, so this literal rounds to 2^63. Hence `>=` below: 2^63 itself
    // no longer fits, while -2^63 is exactly the minimum.
    constexpr double limit = 9223372036854775807.0;
    if (real >= limit) return std::numeric_limits<std::int64_t>::max();
    if (real <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(real));
}

// Checks the type itself so that the error names the field, which toQString() cannot do.
QString toStr(const Json& value, std::string_view what) {
    if (!value.is_string()) wrongType(what, "文本");
    return toQString(value);
}

QString str(const Json& object, std::string_view key, const QString& fallback) {
    const Json* v = member(object, key);
    return v ? toStr(*v, key) : fallback;
}

// Tells a missing or null text from an empty one, which str() with its default fallback cannot.
std::optional<QString> optStr(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    return toStr(*v, key);
}

double num(const Json& object, std::string_view key, double fallback) {
    const Json* v = member(object, key);
    return v ? toNum(*v, key) : fallback;
}

std::optional<double> optNum(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    return toNum(*v, key);
}

std::int64_t int64(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* v = member(object, key);
    return v ? toInt64(*v, key) : fallback;
}

std::optional<std::int64_t> optInt64(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    return toInt64(*v, key);
}

// Clamps instead of wrapping: 3000000000 gives 2147483647. Together with toInt64(), a real such as
// 1e20 is clamped twice and ends at the same value.
static int saturateInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int integer(const Json& object, std::string_view key, int fallback) {
    const Json* v = member(object, key);
    return v ? saturateInt(toInt64(*v, key)) : fallback;
}

std::optional<int> optInt(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    return saturateInt(toInt64(*v, key));
}

// Only true and false count; 0, 1 or the text "true" throw.
bool boolean(const Json& object, std::string_view key, bool fallback) {
    const Json* v = member(object, key);
    if (!v) return fallback;
    if (!v->is_boolean()) wrongType(key, "布尔值");
    return v->get<bool>();
}

std::optional<bool> optBool(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongType(key, "布尔值");
    return v->get<bool>();
}

const Json& object(const Json& object, std::string_view key) {
    // Static, so the returned reference stays valid after the call; all callers share this one
    // object. In the other case the reference leads into the argument, which must outlive it.
    static const Json empty = Json::object();
    const Json* v = member(object, key);
    if (!v) return empty;
    if (!v->is_object()) wrongType(key, "对象");
    return *v;
}

// Returns a copy, which stays valid without the source, at the cost of copying the whole subtree.
std::optional<Json> optObject(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_object()) wrongType(key, "对象");
    return *v;
}

// Gives nullptr for missing or null, which the list readers turn into an empty list.
static const Json* arrayMember(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (v && !v->is_array()) wrongType(key, "列表");
    return v;
}

// One bad item fails the whole list, and the error names the list's key, not the item's position.
QStringList strList(const Json& object, std::string_view key) {
    QStringList out;
    if (const Json* items = arrayMember(object, key))
        for (const Json& item : *items) out.push_back(toStr(item, key));
    return out;
}

QList<double> toNumList(const Json& value, std::string_view what) {
    if (!value.is_array()) wrongType(what, "列表");
    QList<double> out;
    out.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& item : value) out.push_back(toNum(item, what));
    return out;
}

// Uses member() and not arrayMember(), since toNumList() makes the list check itself.
QList<double> numList(const Json& object, std::string_view key) {
    const Json* items = member(object, key);
    return items ? toNumList(*items, key) : QList<double>();
}

QList<int> intList(const Json& object, std::string_view key) {
    QList<int> out;
    if (const Json* items = arrayMember(object, key))
        for (const Json& item : *items) out.push_back(saturateInt(toInt64(item, key)));
    return out;
}

}  // namespace jr

namespace jstrict {

// Hands back the same reference, so the check can wrap an expression without copying.
const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) throw JsonReadError(std::string(what) + " 不是对象");
    return value;
}

const Json& member(const Json& object, std::string_view key) {
    const Json* v = jr::member(object, key);
    if (!v) throw JsonReadError(field(key) + " 缺失");
    return *v;
}

QString str(const Json& object, std::string_view key) { return jr::toStr(member(object, key), key); }
double num(const Json& object, std::string_view key) { return jr::toNum(member(object, key), key); }
std::int64_t int64(const Json& object, std::string_view key) { return jr::toInt64(member(object, key), key); }
// After the presence check the fallback of jr::integer() cannot come into play.
int integer(const Json& object, std::string_view key) {
    member(object, key);
    return jr::integer(object, key);
}
bool boolean(const Json& object, std::string_view key) {
    member(object, key);
    return jr::boolean(object, key);
}
const Json& object(const Json& object, std::string_view key) {
    // Without this check a missing member would pass as the shared empty object.
    member(object, key);
    return jr::object(object, key);
}

}  // namespace jstrict

}  // namespace vl
