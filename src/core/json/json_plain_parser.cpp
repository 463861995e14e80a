/*
 * Parses the common, simple form of JSON in one forward pass and gives up on anything else by
 * throwing NotPlain, which parsePlainJson() turns into none. Each parse method starts at _at and
 * leaves it just past what it consumed, so the methods chain by recursion from document(). Objects
 * and arrays under construction share two stacks, where each level owns the entries above the size
 * it found on entry. A parser serves one text, as a throw leaves its position, depth and stacks as
 * they were.
 */
#include "core/json/json_plain_parser.h"

#include "core/json/json_members.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vl {

namespace {

// Any value the parser cannot vouch for: the full parser takes over.
struct NotPlain {};

class PlainParser {
public:
    explicit PlainParser(std::string_view text) : _at(text.data()), _end(text.data() + text.size()) {}

    Json document() {
        // Only whitespace may follow the value, so "1 2" is refused here.
        Json value = parseValue();
        skipSpace();
        if (_at != _end) throw NotPlain{};
        return value;
    }

private:
    const char* _at;
    const char* _end;
    // Raised by enter() and lowered on both exits of a container, the empty one and the filled
    // one.
    int _depth = 0;
    // Members and items of the objects and arrays being read, innermost last.
    std::vector<JsonMemberView> _members;
    std::vector<Json> _items;

    void skipSpace() {
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }

    char peek() {
        // Skips whitespace for its callers, so after it returns _at is on a significant character
        // and may be dereferenced.
        skipSpace();
        if (_at == _end) throw NotPlain{};
        return *_at;
    }

    void expect(char c) {
        if (peek() != c) throw NotPlain{};
        ++_at;
    }

    Json parseValue() {
        switch (peek()) {
        case '{': return parseObject();
        case '[': return parseArray();
        case '"': return Json(std::string(parseText()));
        case 't': return literal("true", Json(true));
        case 'f': return literal("false", Json(false));
        case 'n': return literal("null", Json(nullptr));
        // Any other character lands here, and parseNumber() refuses what does not begin with a
        // minus sign or a digit.
        default: return parseNumber();
        }
    }

    Json literal(std::string_view word, Json value) {
        // substr() shortens the word at the end of the text, so a cut-off "tru" compares unequal
        // instead of being read past the end. Only the prefix is matched: in "nullx" the x is left
        // for the caller, which refuses it.
        if (std::string_view(_at, static_cast<std::size_t>(_end - _at)).substr(0, word.size()) != word) throw NotPlain{};
        _at += word.size();
        return value;
    }

    void enter() {
        ++_at;
        // Bounds the recursion, so deeply nested input ends in NotPlain rather than exhausting the
        // call stack.
        if (++_depth > kMaxJsonDepth) throw NotPlain{};
    }

    Json parseObject() {
        enter();
        const std::size_t first = _members.size();
        if (peek() == '}') {
            ++_at;
            --_depth;
            return Json::object();
        }
        for (;;) {
            // Also refuses a trailing comma, since after "," the next character must open another
            // key.
            if (peek() != '"') throw NotPlain{};
            // The key stays a view into the input, so the text has to outlive the parse.
            std::string_view key = parseText();
            expect(':');
            Json value = parseValue();
            _members.emplace_back(std::move(key), std::move(value));
            const char next = peek();
            ++_at;
            if (next == '}') break;
            if (next != ',') throw NotPlain{};
        }
        --_depth;
        // The span is taken only after all nested values are read, because their pushes can
        // reallocate _members. Entries below first belong to the enclosing objects.
        Json object = objectOfMembers(std::span(_members).subspan(first));
        _members.resize(first);
        return object;
    }

    Json parseArray() {
        enter();
        const std::size_t first = _items.size();
        if (peek() == ']') {
            ++_at;
            --_depth;
            return Json::array();
        }
        for (;;) {
            _items.push_back(parseValue());
            const char next = peek();
            ++_at;
            if (next == ']') break;
            if (next != ',') throw NotPlain{};
        }
        --_depth;
        Json array = Json::array();
        auto& items = array.get_ref<Json::array_t&>();
        items.reserve(_items.size() - first);
        // For [1,[2,3]] the inner array starts with first = 1, moves out entries 1 and 2, then
        // shrinks the stack to 1, so the outer array finds its own 1 followed by the finished
        // inner array.
        for (std::size_t i = first; i < _items.size(); ++i) items.push_back(std::move(_items[i]));
        _items.resize(first);
        return array;
    }

    // A text without escapes and with well-formed UTF-8; the opening quote is at _at.
    std::string_view parseText() {
        const char* start = ++_at;
        while (_at != _end) {
            const auto byte = static_cast<unsigned char>(*_at);
            if (byte == '"') {
                std::string_view text(start, static_cast<std::size_t>(_at - start));
                ++_at;
                return text;
            }
            // An escape would need decoded text that a view cannot hold, and JSON forbids raw
            // control characters in strings.
            if (byte == '\\' || byte < 0x20) throw NotPlain{};
            _at = byte < 0x80 ? _at + 1 : afterUtf8Sequence(_at);
        }
        throw NotPlain{};
    }

    // The end of the multi-byte sequence at `p`: shortest form, no surrogates, at most U+10FFFF.
    const char* afterUtf8Sequence(const char* p) const {
        const auto lead = static_cast<unsigned char>(*p);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        int trailing = 0;
        // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms; bytes
        // 0x80 to 0xBF cannot lead at all.
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2;
            // The special leads narrow only the first trailing byte: E0 80 would be overlong, ED
            // A0 a surrogate, F0 80 overlong and F4 90 above U+10FFFF.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            throw NotPlain{};
        }
        // The lead itself counts in the distance: a two-byte sequence with one byte left gives 1
        // <= 1 and is refused before p[1] is read.
        if (_end - p <= trailing) throw NotPlain{};
        for (int i = 1; i <= trailing; ++i) {
            const auto byte = static_cast<unsigned char>(p[i]);
            if (byte < low || byte > high) throw NotPlain{};
            // Later trailing bytes take the full continuation range again.
            low = 0x80;
            high = 0xBF;
        }
        return p + trailing + 1;
    }

    // JSON number grammar; integers as signed or unsigned 64-bit, everything else as a double.
    Json parseNumber() {
        const char* start = _at;
        const char* p = _at;
        if (p != _end && *p == '-') ++p;
        if (p == _end || !isDigit(*p)) throw NotPlain{};
        // A leading zero stands alone: "01" is read as 0, and the remaining 1 makes the caller
        // throw.
        if (*p == '0') ++p;
        else p = skipDigits(p);
        bool real = false;
        if (p != _end && *p == '.') {
            real = true;
            if (++p == _end || !isDigit(*p)) throw NotPlain{};
            p = skipDigits(p);
        }
        if (p != _end && (*p == 'e' || *p == 'E')) {
            real = true;
            if (++p != _end && (*p == '+' || *p == '-')) ++p;
            if (p == _end || !isDigit(*p)) throw NotPlain{};
            p = skipDigits(p);
        }
        _at = p;
        if (!real) {
            // The sign picks the type: -5 is stored signed and 5 unsigned, so whole numbers up to
            // 18446744073709551615 keep their exact value.
            if (*start == '-') return Json(whole<std::int64_t>(start, p));
            return Json(whole<std::uint64_t>(start, p));
        }
        double value = 0;
        const auto [end, error] = std::from_chars(start, p, value);
        // A number that a double cannot represent in range, such as 1e400, is reported as an error
        // by from_chars and goes to the full parser.
        if (error != std::errc() || end != p || !std::isfinite(value)) throw NotPlain{};
        return Json(value);
    }

    template <class Int>
    static Int whole(const char* start, const char* end) {
        Int value = 0;
        const auto [stop, error] = std::from_chars(start, end, value);
        if (error != std::errc() || stop != end) throw NotPlain{};  // out of range: read as a double there
        return value;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    const char* skipDigits(const char* p) const {
        while (p != _end && isDigit(*p)) ++p;
        return p;
    }
};

}  // namespace

// None does not mean the text is malformed: a valid string with an escape gives none as well.
std::optional<Json> parsePlainJson(std::string_view text) {
    try {
        return PlainParser(text).document();
    } catch (const NotPlain&) {
        return std::nullopt;
    }
}

}  // namespace vl
