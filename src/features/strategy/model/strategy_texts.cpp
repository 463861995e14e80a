/*
 * Words the strategy views' figures and builds the link that starts training with a strategy. The
 * two comparison texts share byTenths, which picks a wording by the sign of the rounded figure,
 * whereas pct takes its sign from the value before rounding.
 */
#include "features/strategy/model/strategy_texts.h"

#include "core/json/json_reader.h"
#include "core/router/locations.h"
#include "core/text/number_format.h"

#include <cmath>

namespace vl {
namespace {

constexpr qsizetype kTemplateNameUnits = 20;

// x rounded to one decimal, halves away from zero, in three wordings by its sign.
QString byTenths(double x, const QString& more, const QString& same, const QString& less) {
    // Rounding comes before the sign test, so 0.04 becomes 0 and reads as "same", while -0.26
    // becomes -0.3 and is shown as 0.3 after the "less" wording.
    const double r = std::round(x * 10) / 10;
    if (r > 0) return more + formatFixed(r, 1) + QStringLiteral(" 个百分点");
    if (r < 0) return less + formatFixed(-r, 1) + QStringLiteral(" 个百分点");
    return same;
}

}  // namespace

QString strategyTrainingLocation(const QString& strategyId, const std::optional<QString>& mode) {
    Json action = Json::object();
    if (mode && !mode->isEmpty()) action["mode"] = mode->toStdString();
    action["strategy"] = strategyId.toStdString();
    action["new"] = true;
    return locationOf(QStringLiteral("/training"), trainingQuery(action));
}

QString kTemplateDraftName(const QString& name) {
    QString base = name.trimmed();
    if (base.size() > kTemplateNameUnits) {
        qsizetype cut = kTemplateNameUnits;
        // If the 20th unit opens a surrogate pair, its other half would be cut off, so the name
        // ends at 19 units.
        if (base.at(cut - 1).isHighSurrogate()) --cut;
        base.truncate(cut);
    }
    return base + QStringLiteral("（我的）");
}

QString pct(double x) {
    // Infinities and NaN skip the sign logic, which would put a "+" before NaN.
    if (!std::isfinite(x)) return formatFixed(x, 1) + u'%';
    // The sign comes from the value itself, so a small loss still reads as one: -0.04 gives "-0.0%".
    return (x < 0 ? QStringLiteral("-") : QStringLiteral("+")) + formatFixed(std::fabs(x), 1) + u'%';
}

QString fractionPct(double x) { return formatFixed(x * 100, 0) + u'%'; }

QString vsHoldText(double x) {
    return byTenths(x, QStringLiteral("每局比一直拿着多赚 "), QStringLiteral("每局和一直拿着差不多"),
                    QStringLiteral("每局比一直拿着少赚 "));
}

QString recentTrendText(double x) {
    return byTenths(x, QStringLiteral("最近几局比早先每局多赚 "), QStringLiteral("最近几局和早先差不多"),
                    QStringLiteral("最近几局比早先每局少赚 "));
}

}  // namespace vl
