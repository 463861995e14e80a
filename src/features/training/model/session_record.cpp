/*
 * Reads a row of the session history from JSON, writes it back, compares and hashes it, and labels
 * when it took place. The score stays a JSON object inside the record, and the figures are looked
 * up in it on request, so a missing or mistyped figure gives none instead of failing. Equality
 * ignores member order and number spelling within the score, and the hash is built to agree with
 * that. The time labels start from one choice of stamp, made in recordStamp(), and count days on
 * the local calendar.
 */
#include "features/training/model/session_record.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace vl {

namespace {

std::optional<double> scoreNumber(const std::optional<Json>& score, const char* key) {
    if (!score) return std::nullopt;
    const auto it = score->find(key);
    // An absent key and a value that is not a number both give none; a whole number is accepted
    // and widened to double.
    if (it == score->end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// An absent text is written as an explicit null, so toJson() puts out the same member names for
// every record.
Json optText(const std::optional<QString>& text) { return text ? Json(toStd(*text)) : Json(nullptr); }

QString optTextForm(const std::optional<QString>& text) { return text ? *text : QStringLiteral("null"); }

std::optional<QDateTime> parseStamp(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // Matches a closing Z or an offset such as +08:00 or +0800; static, so the pattern is built
    // once.
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    QString stamp = text;
    // Qt would take a stamp without a zone as local time. With the Z added, 16:30 becomes 00:30 of
    // the next day on a machine at UTC+8, which also moves the day count.
    if (!zone.match(stamp).hasMatch()) stamp += QLatin1Char('Z');
    QDateTime parsed = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toLocalTime();
}

std::optional<QDateTime> recordStamp(const QString& createdAt, const std::optional<QString>& finishedAt,
                                     const QString& status) {
    const bool active = jr::enumFromWord(status, kSessionStatusWords, SessionStatus::other) == SessionStatus::active;
    // An active session is dated by its start even if a finish time is present. Any other status,
    // an unknown word included, uses the finish time when there is one.
    const bool useCreated = active || !finishedAt;
    if (useCreated) return parseStamp(createdAt);
    // A finish time that cannot be parsed falls back to the start instead of leaving the row
    // undated.
    if (auto finished = parseStamp(*finishedAt)) return finished;
    return parseStamp(createdAt);
}

// Score maps compare deeply and regardless of member order, numbers by value.
bool sameScore(const std::optional<Json>& a, const std::optional<Json>& b) {
    // Two missing scores are equal; a missing one never equals a present one, not even an empty
    // object.
    if (!a || !b) return !a && !b;
    // The trip through text puts both into nlohmann::json, which sorts object members by key, so
    // their order drops out; its comparison treats 2 and 2.0 as equal.
    return nlohmann::json::parse(a->dump()) == nlohmann::json::parse(b->dump());
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

double SessionRecord::progress() const {
    // Guards the division. Past that, 25 of 100 bars gives 0.25, and a cursor beyond the end is
    // held at 1.
    if (totalBars < 1) return 0;
    return std::clamp(static_cast<double>(cursor) / totalBars, 0.0, 1.0);
}

std::optional<double> SessionRecord::returnPct() const { return scoreNumber(_score, "return_pct"); }

std::optional<double> SessionRecord::benchmarkReturnPct() const {
    return scoreNumber(_score, "benchmark_return_pct");
}

std::optional<bool> SessionRecord::beatBenchmark() const {
    if (!_score) return std::nullopt;
    const auto it = _score->find("beat_benchmark");
    // None is kept apart from false, so a session without a comparison is not taken for one that
    // lost to the benchmark.
    if (it == _score->end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

bool SessionRecord::hasPosition() const {
    if (hasOrders) return true;
    std::optional<double> figure = scoreNumber(_score, "open_count");
    // The holding rate is asked only when open_count is not there as a number. An open_count of 0
    // settles the answer as no, whatever the rate says.
    if (!figure) figure = scoreNumber(_score, "holding_rate");
    return figure && *figure > 0;
}

SessionRecord SessionRecord::fromJson(const Json& json) {
    SessionRecord r;
    r.sessionId = jstrict::str(json, "session_id");
    r.mode = jstrict::str(json, "mode");
    r.modeLabel = jstrict::str(json, "mode_label");
    r.patternName = jr::optStr(json, "pattern_name");
    r.status = jstrict::str(json, "status");
    r.totalBars = jstrict::integer(json, "total_bars");
    r.cursor = jstrict::integer(json, "cursor");
    r.createdAt = jstrict::str(json, "created_at");
    r.displayName = jr::optStr(json, "display_name");
    r.tsCode = jr::optStr(json, "ts_code");
    r.finishedAt = jr::optStr(json, "finished_at");
    // The object is kept whole, so toJson() also returns score members that nothing here reads.
    r._score = jr::optObject(json, "score");
    // A row that does not carry the member counts, in line with the field's own default.
    r.counted = jr::boolean(json, "counted", true);
    r.daily = jr::boolean(json, "daily");
    r.custom = jr::boolean(json, "custom");
    r.replayOf = jr::optStr(json, "replay_of");
    r.hasOrders = jr::boolean(json, "has_orders");
    r.archived = jr::boolean(json, "archived");
    r.note = jr::optStr(json, "note");
    return r;
}

Json SessionRecord::toJson() const {
    Json out = Json::object();
    out["session_id"] = toStd(sessionId);
    out["mode"] = toStd(mode);
    out["mode_label"] = toStd(modeLabel);
    out["pattern_name"] = optText(patternName);
    out["status"] = toStd(status);
    out["total_bars"] = totalBars;
    out["cursor"] = cursor;
    out["created_at"] = toStd(createdAt);
    out["display_name"] = optText(displayName);
    out["ts_code"] = optText(tsCode);
    out["finished_at"] = optText(finishedAt);
    out["score"] = _score ? *_score : Json(nullptr);
    out["counted"] = counted;
    out["daily"] = daily;
    out["custom"] = custom;
    out["replay_of"] = optText(replayOf);
    out["has_orders"] = hasOrders;
    out["archived"] = archived;
    out["note"] = optText(note);
    return out;
}

QString SessionRecord::toString() const {
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // The score is printed as JSON text in its stored member order, so two records that compare
    // equal can still print differently.
    const QString scoreText = _score ? QString::fromUtf8(dumpJson(*_score)) : QStringLiteral("null");
    return QStringLiteral("SessionRecord(sessionId: ") + sessionId + QStringLiteral(", mode: ") + mode +
           QStringLiteral(", modeLabel: ") + modeLabel + QStringLiteral(", patternName: ") + optTextForm(patternName) +
           QStringLiteral(", status: ") + status + QStringLiteral(", totalBars: ") + QString::number(totalBars) +
           QStringLiteral(", cursor: ") + QString::number(cursor) + QStringLiteral(", createdAt: ") + createdAt +
           QStringLiteral(", displayName: ") + optTextForm(displayName) + QStringLiteral(", tsCode: ") +
           optTextForm(tsCode) + QStringLiteral(", finishedAt: ") + optTextForm(finishedAt) +
           QStringLiteral(", score: ") + scoreText + QStringLiteral(", counted: ") + flag(counted) +
           QStringLiteral(", daily: ") + flag(daily) + QStringLiteral(", custom: ") + flag(custom) +
           QStringLiteral(", replayOf: ") + optTextForm(replayOf) + QStringLiteral(", hasOrders: ") + flag(hasOrders) +
           QStringLiteral(", archived: ") + flag(archived) + QStringLiteral(", note: ") + optTextForm(note) +
           QLatin1Char(')');
}

// Has to stay in step with toJson(), from which the hash is built: a member written there but not
// compared here could give equal records different hashes.
bool SessionRecord::operator==(const SessionRecord& o) const {
    return sessionId == o.sessionId && mode == o.mode && modeLabel == o.modeLabel && patternName == o.patternName &&
           status == o.status && totalBars == o.totalBars && cursor == o.cursor && createdAt == o.createdAt &&
           displayName == o.displayName && tsCode == o.tsCode && finishedAt == o.finishedAt && sameScore(_score, o._score) &&
           counted == o.counted && daily == o.daily && custom == o.custom && replayOf == o.replayOf &&
           hasOrders == o.hasOrders && archived == o.archived && note == o.note;
}

size_t qHash(const SessionRecord& r, size_t seed) {
    // Equal scores may spell a number differently (2 and 2.0), so only the score's keys are hashed.
    Json fields = r.toJson();
    QStringList scoreKeys;
    if (r.score())
        for (auto it = r.score()->begin(); it != r.score()->end(); ++it) scoreKeys.push_back(QString::fromStdString(it.key()));
    // Sorted because equality ignores member order: {a: 2, b: 1} and {b: 1.0, a: 2} both yield
    // "a,b".
    scoreKeys.sort();
    // Replaces the score that toJson() wrote. Records whose scores differ only in their values
    // share a hash, and operator== tells them apart.
    fields["score"] = toStd(scoreKeys.join(QLatin1Char(',')));
    return qHash(dumpJson(fields), seed);
}

std::optional<int> recordDaysAgo(const QString& createdAt, const std::optional<QString>& finishedAt,
                                 const QDateTime& now, const QString& status) {
    const std::optional<QDateTime> stamp = recordStamp(createdAt, finishedAt, status);
    if (!stamp) return std::nullopt;
    // Counts calendar days, not spans of 24 hours: a row from 23:50 seen at 00:10 is 1 day old.
    const qint64 days = stamp->date().daysTo(now.toLocalTime().date());
    // A stamp on a later day than now has no age, so recordWhenLabel() gives no label for it
    // either; one later on the same day still counts as 0.
    if (days < 0) return std::nullopt;
    return static_cast<int>(days);
}

std::optional<QString> recordWhenLabel(const QString& createdAt, const std::optional<QString>& finishedAt,
                                       const QDateTime& now, const QString& status) {
    const std::optional<int> days = recordDaysAgo(createdAt, finishedAt, now, status);
    if (!days) return std::nullopt;
    // The same inputs already gave a day count, so the stamp is present here.
    const QDateTime stamp = *recordStamp(createdAt, finishedAt, status);
    const QString hhmm = twoDigits(stamp.time().hour()) + QLatin1Char(':') + twoDigits(stamp.time().minute());
    if (*days == 0) return QStringLiteral("今天 ") + hhmm;
    if (*days == 1) return QStringLiteral("昨天 ") + hhmm;
    const QDate date = stamp.date();
    // No padding: 7 March reads 3-7, with the year put in front once it differs from the current
    // one.
    const QString monthDay = QString::number(date.month()) + QLatin1Char('-') + QString::number(date.day());
    if (date.year() == now.toLocalTime().date().year()) return monthDay;
    return QString::number(date.year()) + QLatin1Char('-') + monthDay;
}

}  // namespace vl
