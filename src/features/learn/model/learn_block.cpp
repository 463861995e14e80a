/*
 * Turns the raw JSON blocks of a lesson into LearnBlock variants. learnBlocksFrom walks the list
 * and hands each item to learnBlockTryFrom, which picks a reader by the "type" string; a reader
 * that returns none costs only its own block. A wrong member type found by a jr read is different:
 * nothing here catches that exception, so it leaves learnBlocksFrom as well. The order inside a
 * reader therefore matters, because a jr read placed after an early return doesn't check its
 * member in a block that is dropped first.
 */
#include "features/learn/model/learn_block.h"

#include "core/json/json_text_form.h"
#include "features/learn/model/learn_json.h"

#include <QUrl>

namespace vl {

using learnjson::arrayOrEmpty;
using learnjson::valueOf;

namespace {

// A null becomes an empty cell; other values use their JSON text form, so numbers can stand in a
// table beside strings.
QString cellText(const Json& value) { return value.is_null() ? QString() : jsonTextForm(value); }

// The host must be equal to the given name, so a subdomain or a longer name ending in it fails.
// Strict parsing rejects a malformed address instead of repairing it, and an empty address is not
// valid either.
bool onVideoHost(const QString& address, const char* host) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && url.host() == QLatin1String(host);
}

// Lifts an optional record into an optional variant, so that a reader's "none" passes through
// unchanged.
template <class Block>
std::optional<LearnBlock> wrap(std::optional<Block> block) {
    if (!block) return std::nullopt;
    return LearnBlock(std::move(*block));
}

}  // namespace

// Names are compared with exact case. An unknown name gives none, which the note reader accepts as
// a note without a kind.
std::optional<LearnNoteKind> learnNoteKindTryParse(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const QString name = toQString(value);
    if (name == u"tip") return LearnNoteKind::tip;
    if (name == u"warn") return LearnNoteKind::warn;
    if (name == u"myth") return LearnNoteKind::myth;
    if (name == u"rule") return LearnNoteKind::rule;
    return std::nullopt;
}

std::optional<LearnPoints> LearnPoints::tryFrom(const Json& json) {
    LearnPoints points;
    // Unusable items are skipped one by one: ["a", "", 3] leaves just "a". The block is dropped
    // only if nothing remains.
    for (const Json& item : arrayOrEmpty(json, "items"))
        if (item.is_string() && !item.get_ref<const std::string&>().empty()) points.items.push_back(toQString(item));
    if (points.items.isEmpty()) return std::nullopt;
    points.title = jr::str(json, "title");
    return points;
}

std::optional<LearnTable> LearnTable::tryFrom(const Json& json) {
    LearnTable table;
    // Header cells are not filtered: a null still takes up a column, so the columns to its right
    // keep their place.
    for (const Json& cell : arrayOrEmpty(json, "header")) table.header.push_back(cellText(cell));
    if (table.header.isEmpty()) return std::nullopt;
    for (const Json& row : arrayOrEmpty(json, "rows")) {
        if (!row.is_array()) continue;
        QStringList cells;
        // The header's length sets the width of the row. With three header cells, the row [1, 2]
        // is padded to "1", "2" and an empty cell, while a row of five loses its last two.
        for (qsizetype k = 0; k < table.header.size(); ++k)
            cells.push_back(k < qsizetype(row.size()) ? cellText(row[size_t(k)]) : QString());
        table.rows.push_back(cells);
    }
    table.title = jr::str(json, "title");
    return table;
}

std::optional<LearnStatRow> LearnStatRow::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnStatRow row;
    row.name = jr::str(value, "name");
    // These three are fetched without a type check and tested below, so a missing or non-numeric
    // figure drops this row and not the whole lesson.
    const Json& edge = valueOf(value, "edge_pp");
    const Json& t = valueOf(value, "t");
    const Json& n = valueOf(value, "n");
    if (row.name.isEmpty() || !edge.is_number() || !t.is_number() || !n.is_number()) return std::nullopt;
    row.edge = edge.get<double>();
    row.t = t.get<double>();
    row.n = jr::toInt64(n, "n");
    row.pattern = jr::str(value, "pattern");
    row.side = jr::str(value, "side");
    row.say = jr::str(value, "say");
    return row;
}

std::optional<LearnStat> LearnStat::tryFrom(const Json& json) {
    LearnStat stat;
    stat.rows = learnjson::keepValid(arrayOrEmpty(json, "rows"), LearnStatRow::tryFrom);
    if (stat.rows.isEmpty()) return std::nullopt;
    stat.note = jr::str(json, "note");
    return stat;
}

std::optional<QString> LearnLink::appRoute() const {
    // The prefix is three characters long, hence mid(3) below. The rest must begin with a slash,
    // so "vl:practice" gives none.
    if (!href.startsWith(QStringLiteral("vl:"))) return std::nullopt;
    const QString rest = href.mid(3);
    if (!rest.startsWith(u'/')) return std::nullopt;
    return rest;
}

bool LearnLink::isSitePath() const {
    // In URL syntax a leading double slash names a host, so such an address is not a path on the
    // site.
    return !href.startsWith(QStringLiteral("vl:")) && href.startsWith(u'/') && !href.startsWith(QStringLiteral("//"));
}

std::optional<LearnVideo> LearnVideo::tryFrom(const Json& json) {
    jr::optNum(json, "aspect");  // checked for its type, not kept
    LearnVideo v;
    // All members are read before the checks further down, so a wrong type still fails the lesson
    // even if the block would have been dropped for another reason.
    v.bvid = jr::str(json, "bvid");
    v.p = jr::int64(json, "p");
    v.parts = jr::int64(json, "parts");
    v.start = jr::int64(json, "start");
    v.title = jr::str(json, "title");
    v.series = jr::str(json, "series");
    v.up = jr::str(json, "up");
    v.duration = jr::int64(json, "duration");
    v.note = jr::str(json, "note");
    v.pageUrl = jr::str(json, "page_url");
    v.playerUrl = jr::str(json, "player_url");
    if (v.bvid.isEmpty() || v.title.isEmpty() || v.p < 1) return std::nullopt;
    // Both addresses have to pass, each against its own host; one good address is not enough to
    // keep the block.
    if (!onVideoHost(v.pageUrl, kPageHost) || !onVideoHost(v.playerUrl, kPlayerHost)) return std::nullopt;
    return v;
}

std::optional<LearnBlock> learnBlockTryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& typeValue = valueOf(value, "type");
    if (!typeValue.is_string()) return std::nullopt;
    const QString type = toQString(typeValue);
    if (type == u"para") {
        QString text = jr::str(value, "text");
        if (text.isEmpty()) return std::nullopt;
        return LearnBlock(LearnPara{text});
    }
    if (type == u"points") return wrap(LearnPoints::tryFrom(value));
    if (type == u"note") {
        LearnNote note;
        note.text = jr::str(value, "text");
        note.title = jr::str(value, "title");
        // Either the text or the title is enough to keep a note.
        if (note.text.isEmpty() && note.title.isEmpty()) return std::nullopt;
        note.kind = learnNoteKindTryParse(valueOf(value, "kind"));
        return LearnBlock(note);
    }
    if (type == u"table") return wrap(LearnTable::tryFrom(value));
    if (type == u"figure") {
        std::optional<LearnChartData> chart = LearnChartData::tryFrom(valueOf(value, "chart"));
        // A figure without a usable chart is dropped together with its caption.
        if (!chart) return std::nullopt;
        return LearnBlock(LearnFigure{jr::str(value, "caption"), std::move(*chart)});
    }
    if (type == u"stat") return wrap(LearnStat::tryFrom(value));
    if (type == u"link") {
        LearnLink link{jr::str(value, "text"), jr::str(value, "href")};
        if (link.text.isEmpty() || link.href.isEmpty()) return std::nullopt;
        return LearnBlock(link);
    }
    if (type == u"video") return wrap(LearnVideo::tryFrom(value));
    // A type this code doesn't know ends here as none, so new block types can be added to lessons
    // without breaking the reading of the others.
    return std::nullopt;
}

QList<LearnBlock> learnBlocksFrom(const Json& value) {
    QList<LearnBlock> out;
    // Iterating a JSON object would visit its member values as if they were blocks, so anything
    // but an array stops here.
    if (!value.is_array()) return out;
    for (const Json& item : value)
        if (auto block = learnBlockTryFrom(item)) out.push_back(std::move(*block));
    return out;
}

}  // namespace vl
