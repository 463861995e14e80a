#include "features/training/data/session_answer_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace vl {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Steps over JSON text without building anything, to find where values start and end. It judges
// nothing: all it steps over is parsed afterwards, and whatever puzzles it leaves the answer to be
// parsed whole.
struct Walk {
    std::string_view text;
    size_t at = 0;

    char peek() const { return at < text.size() ? text[at] : '\0'; }
    void space() {
        while (at < text.size() && isSpace(text[at])) ++at;
    }
    bool take(char c) {
        space();
        if (peek() != c) return false;
        ++at;
        return true;
    }
    // A member's name; one with escapes is not looked into.
    std::optional<std::string_view> name() {
        space();
        if (peek() != '"') return std::nullopt;
        const size_t from = ++at;
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\') return std::nullopt;
            ++at;
        }
        if (at >= text.size()) return std::nullopt;
        return text.substr(from, at++ - from);
    }
    bool string() {
        ++at;
        while (at < text.size()) {
            const char c = text[at++];
            if (c == '\\') ++at;
            else if (c == '"') return true;
        }
        return false;
    }
    bool nested() {
        int depth = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '"') {
                if (!string()) return false;
                continue;
            }
            ++at;
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return true;
        }
        return false;
    }
    bool value() {
        space();
        const char c = peek();
        if (c == '"') return string();
        if (c == '{' || c == '[') return nested();
        const size_t from = at;
        while (at < text.size() && !isSpace(text[at]) && text[at] != ',' && text[at] != ']' && text[at] != '}') ++at;
        return at > from;
    }
    // Walks an object's members from after its "{", handing each name to `member`, which steps over
    // the value itself; false when the text is not as expected.
    template <class Member>
    bool members(Member member) {
        if (take('}')) return true;
        do {
            const std::optional<std::string_view> key = name();
            if (!key || !take(':') || !member(*key)) return false;
        } while (take(','));
        return take('}');
    }
};

// The bytes the two texts share from their starts.
qsizetype commonPrefix(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    constexpr size_t kBlock = 4096;
    size_t at = 0;
    while (at + kBlock <= n && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0) at += kBlock;
    while (at < n && a[at] == b[at]) ++at;
    return qsizetype(at);
}

// Walks the envelope to its end, handing "data"."bars" to `bars`, which steps over it.
template <class Bars>
bool walkEnvelope(Walk& walk, Bars bars) {
    bool seenData = false;
    if (!walk.take('{')) return false;
    const bool ok = walk.members([&](std::string_view key) {
        if (key != "data") return walk.value();
        if (std::exchange(seenData, true)) return false;
        walk.space();
        if (walk.peek() != '{') return walk.value();
        ++walk.at;
        return walk.members([&](std::string_view inner) {
            if (inner != "bars") return walk.value();
            walk.space();
            return bars();
        });
    });
    walk.space();
    return ok && walk.at == walk.text.size();
}

// Steps over the bars array at the walk, its text compared with the bars held: the walk goes over
// the bars from the first one not kept only.
std::optional<SessionAnswerReader::Reading> walkBars(Walk& walk, const QByteArray& body,
                                                     const SessionAnswerReader::Reading& held) {
    const qsizetype barsAt = qsizetype(walk.at);
    // The bars before the first one whose text, or what follows it up to the next, differs.
    qsizetype kept = 0;
    if (held.barsAt >= 0) {
        const std::string_view before(held.body.constData() + held.barsAt, size_t(held.body.size() - held.barsAt));
        const qsizetype common = commonPrefix(before, walk.text.substr(walk.at));
        const auto within = std::upper_bound(held.starts.begin(), held.starts.end(), common);
        kept = std::max<qsizetype>(0, qsizetype(within - held.starts.begin()) - 1);
    }
    QList<qsizetype> starts = held.starts.mid(0, kept);
    // From where the held answer had the first bar not kept, with the same text before it.
    walk.at = size_t(barsAt + (kept > 0 ? held.starts.at(kept) : 1));
    if (kept == 0 && walk.take(']')) return SessionAnswerReader::Reading{body, barsAt, {}, 0, {}};
    do {
        walk.space();
        starts.append(qsizetype(walk.at) - barsAt);
        if (!walk.value()) return std::nullopt;
    } while (walk.take(','));
    if (!walk.take(']')) return std::nullopt;
    return SessionAnswerReader::Reading{body, barsAt, std::move(starts), kept, {}};
}

}  // namespace

Json SessionAnswerReader::read(const QByteArray& body, Reading& reading) const {
    reading = Reading{body, -1, {}, 0, {}};
    Walk walk{std::string_view(body.constData(), size_t(body.size()))};
    std::optional<Reading> found;
    bool seen = false;
    const bool walked = walkEnvelope(walk, [&] {
        if (std::exchange(seen, true)) return false;
        if (walk.peek() != '[') return walk.value();
        found = walkBars(walk, body, _held);
        return found.has_value();
    });
    if (!walked || !found) return parseJson(body);
    reading = std::move(*found);
    reading.heldBars = _bars;
    if (reading.kept == 0) return parseJson(body);
    // The same answer with the kept bars taken out of its array.
    const qsizetype resumeAt = reading.barsAt + reading.starts.at(reading.kept);
    QByteArray shorter;
    shorter.reserve(body.size() - resumeAt + reading.barsAt + 1);
    shorter.append(body.constData(), reading.barsAt + 1);
    shorter.append(body.constData() + resumeAt, body.size() - resumeAt);
    return parseJson(shorter);
}

QList<KlineBar> SessionAnswerReader::complete(Reading reading, QList<KlineBar> parsed) {
    QList<KlineBar> bars = reading.heldBars.mid(0, reading.kept);
    reading.heldBars = {};
    bars.append(std::move(parsed));
    if (reading.barsAt >= 0 && reading.starts.size() == bars.size()) {
        _held = std::move(reading);
        _bars = bars;
    } else {
        _held = Reading{};
        _bars.clear();
    }
    return bars;
}

}  // namespace vl
