#include "features/training/data/session_answer_reader.h"

#include <algorithm>
#include <array>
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

using Items = SessionAnswerReader::Items;

// The arrays of "data" read item by item.
constexpr std::array<std::string_view, 3> kArrays{"bars", "fills", "minute_days"};

Items SessionAnswerReader::Reading::*itemsOf(size_t array) {
    constexpr std::array<Items SessionAnswerReader::Reading::*, 3> items{
        &SessionAnswerReader::Reading::bars, &SessionAnswerReader::Reading::fills,
        &SessionAnswerReader::Reading::minuteDays};
    return items[array];
}

// Walks the envelope to its end, handing each array of "data" named in kArrays to `array` with its
// place in the list, which steps over it.
template <class Array>
bool walkEnvelope(Walk& walk, Array array) {
    bool seenData = false;
    if (!walk.take('{')) return false;
    const bool ok = walk.members([&](std::string_view key) {
        if (key != "data") return walk.value();
        if (std::exchange(seenData, true)) return false;
        walk.space();
        if (walk.peek() != '{') return walk.value();
        ++walk.at;
        return walk.members([&](std::string_view inner) {
            const auto named = std::find(kArrays.begin(), kArrays.end(), inner);
            if (named == kArrays.end()) return walk.value();
            walk.space();
            return array(size_t(named - kArrays.begin()));
        });
    });
    walk.space();
    return ok && walk.at == walk.text.size();
}

// Steps over the array at the walk, its text compared with the one held: the walk goes over the
// items from the first one not kept only.
std::optional<Items> walkItems(Walk& walk, const QByteArray& heldBody, const Items& held) {
    const qsizetype at = qsizetype(walk.at);
    // The items before the first one whose text, or what follows it up to the next, differs.
    qsizetype kept = 0;
    if (held.at >= 0) {
        const std::string_view before(heldBody.constData() + held.at, size_t(heldBody.size() - held.at));
        const qsizetype common = commonPrefix(before, walk.text.substr(walk.at));
        const auto within = std::upper_bound(held.starts.begin(), held.starts.end(), common);
        kept = std::max<qsizetype>(0, qsizetype(within - held.starts.begin()) - 1);
    }
    QList<qsizetype> starts;
    starts.reserve(held.starts.size() + 1);
    starts.append(held.starts.constBegin(), held.starts.constBegin() + kept);
    // From where the held answer had the first item not kept, with the same text before it.
    walk.at = size_t(at + (kept > 0 ? held.starts.at(kept) : 1));
    if (kept == 0 && walk.take(']')) return Items{at, {}, 0};
    do {
        walk.space();
        starts.append(qsizetype(walk.at) - at);
        if (!walk.value()) return std::nullopt;
    } while (walk.take(','));
    if (!walk.take(']')) return std::nullopt;
    return Items{at, std::move(starts), kept};
}

// The body without the kept items of the arrays.
QByteArray withoutKept(const QByteArray& body, const SessionAnswerReader::Reading& reading) {
    QList<std::pair<qsizetype, qsizetype>> cuts;  // from, to
    for (size_t i = 0; i < kArrays.size(); ++i) {
        const Items& items = reading.*itemsOf(i);
        if (items.kept > 0) cuts.append({items.at + 1, items.at + items.starts.at(items.kept)});
    }
    std::sort(cuts.begin(), cuts.end());
    QByteArray shorter;
    shorter.reserve(body.size());
    qsizetype from = 0;
    for (const auto& [cut, resume] : cuts) {
        shorter.append(body.constData() + from, cut - from);
        from = resume;
    }
    shorter.append(body.constData() + from, body.size() - from);
    return shorter;
}

// The kept items in front of the parsed ones; the held list itself, shared, when they are its items.
template <class T>
QList<T> joined(const QList<T>& held, qsizetype kept, QList<T> parsed) {
    if (kept + parsed.size() == held.size() && std::equal(parsed.begin(), parsed.end(), held.begin() + kept))
        return held;
    // Sized at once: a list grown by the append would move every kept item a second time.
    QList<T> all;
    all.reserve(kept + parsed.size());
    all.append(held.constBegin(), held.constBegin() + std::min(kept, held.size()));
    all.append(std::move(parsed));
    return all;
}

// The items held for the next read: none unless the array was found and every item was read.
template <class T>
void hold(Items& items, QList<T>& held, const QList<T>& all) {
    if (items.at >= 0 && items.starts.size() == all.size()) {
        held = all;
        return;
    }
    items = Items{};
    held.clear();
}

// Serials of the bar lists completed, for every reader: one list, one serial.
quint64 nextBarsSerial() {
    static quint64 last = 0;
    return ++last;
}

}  // namespace

Json SessionAnswerReader::read(const QByteArray& body, Reading& reading) const {
    reading = Reading{body, {}, {}, {}, {}};
    Walk walk{std::string_view(body.constData(), size_t(body.size()))};
    std::array<bool, kArrays.size()> seen{};
    const bool walked = walkEnvelope(walk, [&](size_t array) {
        if (std::exchange(seen[array], true)) return false;
        if (walk.peek() != '[') return walk.value();
        std::optional<Items> found = walkItems(walk, _held.body, _held.*itemsOf(array));
        if (!found) return false;
        reading.*itemsOf(array) = std::move(*found);
        return true;
    });
    if (!walked) {
        reading = Reading{body, {}, {}, {}, {}};
        return parseJson(body);
    }
    reading.held = _held.held;
    const bool anyKept = reading.bars.kept > 0 || reading.fills.kept > 0 || reading.minuteDays.kept > 0;
    return parseJson(anyKept ? withoutKept(body, reading) : body);
}

void SessionAnswerReader::complete(Reading reading, SessionView& view) {
    Held held = std::move(reading.held);
    reading.held = {};
    view.bars = joined(held.bars, reading.bars.kept, std::move(view.bars));
    const qsizetype keptBars = view.bars.isSharedWith(held.bars) ? held.bars.size() : std::min(reading.bars.kept, held.bars.size());
    view.barsLineage = {nextBarsSerial(), keptBars > 0 ? held.barsSerial : 0, keptBars};
    view.fills = joined(held.fills, reading.fills.kept, std::move(view.fills));
    if (reading.minuteDays.at >= 0)
        view.minuteDays = joined(held.minuteDays, reading.minuteDays.kept, view.minuteDays.value_or(QList<bool>{}));
    // The view read had only the items not kept; whole, the lists may be more than the game holds.
    // Minute-day flags past the game's bars are cut off, as the view's reader does; nothing is held
    // of an answer refused here.
    if (view.minuteDays && view.minuteDays->size() > view.totalBars) view.minuteDays->resize(view.totalBars);
    view.requireListsFitGame();
    hold(reading.bars, reading.held.bars, view.bars);
    if (reading.bars.at >= 0) reading.held.barsSerial = view.barsLineage.serial;
    hold(reading.fills, reading.held.fills, view.fills);
    hold(reading.minuteDays, reading.held.minuteDays, view.minuteDays.value_or(QList<bool>{}));
    _held = std::move(reading);
}

}  // namespace vl
