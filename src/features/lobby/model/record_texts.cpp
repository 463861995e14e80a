/*
 * Words one history row from a SessionRecord, without state of its own. The result texts start
 * from the return and the beat flag, and the benchmark return only adds detail, so they fall back
 * to a shorter text, or none, as these go missing. The status chip, the edition tag and the
 * position line test the session's status or origin in a fixed order, and the first match wins.
 */
#include "features/lobby/model/record_texts.h"

#include "core/text/number_format.h"

namespace vl {

std::optional<double> recordHoldingRate(const SessionRecord& record) {
    const std::optional<Json>& score = record.score();
    if (!score || !score->is_object()) return std::nullopt;
    const auto it = score->find("holding_rate");
    // The score is free JSON, so a missing or non-numeric rate counts as unknown rather than
    // raising an exception from get.
    if (it == score->end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<QString> recordHeadline(const SessionRecord& record) {
    const auto ret = record.returnPct();
    if (!ret) return std::nullopt;
    const auto beat = record.beatBenchmark();
    if (!beat) return formatSignedPercent(*ret);
    // With both returns known the lead can be put in numbers; otherwise the flag alone decides
    // between the two wordings.
    if (const auto bench = record.benchmarkReturnPct()) return beatBenchmarkHeadline(*ret, *bench);
    return *beat ? QStringLiteral("跑赢一直拿着") : QStringLiteral("跑输一直拿着");
}

std::optional<PpCall> recordHoldingCall(const SessionRecord& record) {
    return holdingCall(record.beatBenchmark(), record.returnPct(), record.benchmarkReturnPct());
}

std::optional<QString> recordComparison(const SessionRecord& record) {
    const auto ret = record.returnPct();
    if (!ret) return std::nullopt;
    // The flag decides whether there is a comparison: without it a known benchmark return is not
    // shown either.
    if (!record.beatBenchmark()) return QStringLiteral("无对照");
    const auto bench = record.benchmarkReturnPct();
    if (!bench) return formatSignedPercent(*ret);
    return formatSignedPercent(*ret) + QStringLiteral(" · 一直拿着 ") + formatSignedPercent(*bench);
}

QString recordPositionLine(const SessionRecord& record) {
    const QString base = QStringLiteral("第 %1 / %2 根").arg(record.cursor).arg(record.totalBars);
    if (record.isActive()) return base;
    // Trimming removes the joining space when the name or the code is missing, and leaves nothing
    // when both are.
    const QString name = (record.displayName.value_or(QString()) + u' ' + record.tsCode.value_or(QString())).trimmed();
    if (name.isEmpty()) return base;
    if (record.isFinished()) return name + QStringLiteral(" · %1根").arg(record.totalBars);
    return name + QStringLiteral(" · 打到第 %1 根").arg(record.cursor);
}

bool recordHasMore(const SessionRecord& record) {
    return (record.note && !record.note->isEmpty()) || record.isActive();
}

RecordTag recordStatusChip(const SessionRecord& record, bool parked) {
    // Parked matters only for an active game, so this case has to come before the plain active
    // one.
    if (record.isActive() && parked)
        return {QStringLiteral("收着"), RecordTone::muted, QStringLiteral("同品类开了新局，这一局先收着 —— 点开还能接着打"), {}};
    if (record.isActive()) return {QStringLiteral("进行中"), RecordTone::accent, {}, {}};
    if (record.isFinished() && record.counted) return {QStringLiteral("已完成"), RecordTone::muted, {}, {}};
    if (record.isFinished()) return {QStringLiteral("不计分"), RecordTone::faint, {}, {}};
    return {QStringLiteral("已放弃"), RecordTone::faint, {}, {}};
}

RecordTag recordEditionTag(const SessionRecord& record) {
    const auto tag = [&](const char* key, const QString& text) {
        return RecordTag{text, RecordTone::muted, {}, QString::fromLatin1(key) + u'-' + record.sessionId};
    };
    // The order ranks the origins: a replay of a custom game is tagged as a replay.
    if (record.replayOf) return tag("record-replay", QStringLiteral("重打"));
    if (record.custom) return tag("record-custom", QStringLiteral("指定"));
    if (record.daily) return tag("record-daily", QStringLiteral("今日题"));
    return tag("record-self", QStringLiteral("自选"));
}

std::optional<QString> recordHoldBadge(const SessionRecord& record) {
    const auto rate = recordHoldingRate(record);
    if (!rate) return std::nullopt;
    if (*rate > 0) return QStringLiteral("持仓 ") + formatFixed(*rate, 0) + u'%';
    return QStringLiteral("空仓");
}

}  // namespace vl
