/*
 * Reads the profile's families, ops cards and training notes from JSON. The two lists differ in
 * how they treat bad items: one broken family empties the whole family list, while a card without
 * a text id or title is skipped on its own.
 */
#include "features/profile/model/profile_records.h"

#include <QDateTime>
#include <QRegularExpression>

namespace vl {

ProfileFamily ProfileFamily::fromJson(const Json& json) {
    ProfileFamily f;
    f.id = jstrict::str(json, "id");
    f.label = jstrict::str(json, "label");
    f.note = jr::str(json, "note");
    f.open = jr::boolean(json, "open");
    f.games = jr::int64(json, "games");
    return f;
}

QList<ProfileFamily> ProfileFamily::listFrom(const Json& value) {
    QList<ProfileFamily> out;
    if (!value.is_array()) return out;
    try {
        for (const Json& item : value) {
            if (!item.is_object()) throw JsonReadError("families 的项不是对象");
            out.push_back(fromJson(item));
        }
    } catch (const JsonReadError&) {
        // Families already read are discarded too, so the caller gets the full list or an empty
        // one, not a part of it.
        return {};
    }
    return out;
}

QList<OpsCard> OpsCard::listFrom(const Json& value) {
    QList<OpsCard> out;
    if (!value.is_object()) return out;
    const auto cards = value.find("cards");
    if (cards == value.end() || !cards->is_array()) return out;
    for (const Json& item : *cards) {
        if (!item.is_object()) continue;
        const auto id = item.find("id"), title = item.find("title");
        // Of three cards whose second has no title, the first and third remain, in their order.
        if (id == item.end() || !id->is_string() || title == item.end() || !title->is_string()) continue;
        OpsCard card;
        card.id = toQString(*id);
        card.title = toQString(*title);
        card.n = jr::int64(item, "n");
        card.unit = jr::str(item, "unit", QStringLiteral("局"));
        card.headline = nonBlankText(item, "headline");
        const auto evidence = item.find("evidence");
        // Malformed evidence costs the card only its figure.
        card.evidence = evidence == item.end() ? std::nullopt : habitEvidenceTryParse(*evidence);
        if (const Json* lines = jr::member(item, "lines")) {
            // This error is not caught here: a "lines" member that is present but no list ends the
            // whole read, whereas single entries that are not text are just skipped.
            if (!lines->is_array()) throw JsonReadError("字段 lines 应为列表");
            for (const Json& line : *lines)
                if (line.is_string()) card.lines.push_back(toQString(line));
        }
        out.push_back(card);
    }
    return out;
}

// The local calendar day of the stamp, or an empty string when there is none or it cannot be
// parsed. At UTC+8 a stamp of 20:00 without a zone is 04:00 local time, so the following day is
// returned.
QString TrainNote::day() const {
    if (!at) return {};
    static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    // A bare date has no time to convert and is returned as it stands; read as midnight UTC it
    // would slip to the day before in zones west of UTC.
    if (dateOnly.match(*at).hasMatch()) return *at;
    // A stamp without a zone is UTC; the trainee reads the day of their own clock.
    QString stamp = *at;
    if (!zone.match(stamp).hasMatch()) stamp += QLatin1Char('Z');
    const QDateTime parsed = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    return parsed.isValid() ? parsed.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

TrainNote TrainNote::fromJson(const Json& json) {
    TrainNote n;
    n.sessionId = jr::str(json, "session_id");
    n.note = jr::str(json, "note");
    n.displayName = jr::optStr(json, "display_name");
    n.tsCode = jr::optStr(json, "ts_code");
    // The optional figures stay empty when absent, so an unknown return can be told from one of 0.
    n.returnPct = jr::optNum(json, "return_pct");
    n.benchmarkReturnPct = jr::optNum(json, "benchmark_return_pct");
    n.beatBenchmark = jr::optBool(json, "beat_benchmark");
    n.at = jr::optStr(json, "at");
    jr::optStr(json, "mode_label");  // checked for its type, not kept
    return n;
}

}  // namespace vl
