/*
 * Turns the pool facts of the modes from JSON into labels for the lobby. Data goes from
 * readModePools through ModePool::fromJson into a map, and countLabel and coverage later build
 * their texts from those stored fields alone. A missing fact shortens a label or leaves it out.
 */
#include "features/lobby/model/mode_pool.h"

#include "core/text/number_format.h"

namespace vl {

QString poolCountText(qint64 count) {
    if (count < 10000) return QString::number(count);
    // One decimal is kept, so 12345 becomes 1.2345 and reads "1.2 万", while 9999 stays in plain
    // digits.
    return formatFixed(static_cast<double>(count) / 10000.0, 1) + QStringLiteral(" 万");
}

QString patternPoolLabel(qint64 poolSize, const QString& unit) {
    const QString count = poolCountText(poolSize);
    if (unit.isEmpty()) return count;
    // A count in 万 takes 个 directly, as in "1.2 万个", while plain digits get a space first, as in
    // "350 个".
    return count + (count.endsWith(u'万') ? QString() : QStringLiteral(" ")) + u'个' + unit;
}

QString ModePool::countLabel() const {
    if (!candidates) return QStringLiteral("—");
    return patternPoolLabel(*candidates, unit);
}

namespace {

std::optional<QString> dayOf(const std::optional<QString>& stamp) {
    if (!stamp || stamp->isEmpty()) return std::nullopt;
    return stamp->left(10);
}

}  // namespace

std::optional<QString> ModePool::coverage() const {
    QStringList parts;
    const auto first = dayOf(firstDate), last = dayOf(lastDate), updated = dayOf(updatedAt);
    // A range needs both ends; with one date missing this part is dropped and the update day can
    // still stand alone.
    if (first && last) parts << QStringLiteral("覆盖 ") + *first + QStringLiteral(" ~ ") + *last;
    if (updated) parts << QStringLiteral("更新 ") + *updated;
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

ModePool ModePool::fromJson(const Json& json) {
    ModePool pool;
    pool.candidates = jr::optInt64(json, "candidates");
    pool.unit = jr::str(json, "unit").trimmed();
    jr::optNum(json, "total");
    pool.firstDate = jr::optStr(json, "first_date");
    pool.lastDate = jr::optStr(json, "last_date");
    pool.updatedAt = jr::optStr(json, "updated_at");
    return pool;
}

ModePools readModePools(const Json& data) {
    try {
        const Json* pools = data.is_object() ? jr::member(data, "pools") : nullptr;
        if (!pools || !pools->is_object()) return {};
        ModePools result;
        // An entry that is no object is skipped, but one that throws in fromJson would cost the
        // whole map.
        for (const auto& [key, value] : pools->items())
            if (value.is_object()) result.insert(QString::fromStdString(key), ModePool::fromJson(value));
        return result;
    } catch (...) {
        return {};
    }
}

}  // namespace vl
