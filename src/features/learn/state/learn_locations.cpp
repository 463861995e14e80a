#include "features/learn/state/learn_locations.h"

#include "core/router/locations.h"
#include "core/router/vl_location.h"
#include "features/learn/model/learn_course.h"

#include <cmath>

namespace vl {
namespace {

// The chart a lesson about an indicator or a period opens training with.
struct ChartPreset {
    const char* lessonKey;
    const char* member;
    const char* value;
};
constexpr ChartPreset kChartPresets[] = {
    {"macd", "sub", "macd"},
    {"kdj-rsi", "sub", "kdj"},
    {"boll", "overlay", "boll"},
    {"period", "period", "week"},
};

std::optional<QString> routeLocation(const Json& route) {
    if (!route.is_string()) return std::nullopt;
    const std::string name = route.get<std::string>();
    if (name == "strategy") return QStringLiteral("/strategy");
    if (name == "backtest") return QStringLiteral("/backtest");
    if (name == "profile") return QStringLiteral("/profile");
    return std::nullopt;
}

// A JSON number (truncated toward zero) or a text holding a whole number.
std::optional<int> yearOf(const Json& action, const char* key) {
    const auto it = action.find(key);
    if (it == action.end()) return std::nullopt;
    if (it->is_number()) {
        const double value = std::trunc(it->get<double>());
        if (!std::isfinite(value) || std::fabs(value) > 1e9) return std::nullopt;
        return static_cast<int>(value);
    }
    if (!it->is_string()) return std::nullopt;
    bool ok = false;
    const int value = QString::fromStdString(it->get<std::string>()).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<QString> learnLessonLocation(const QString& key) {
    if (!isLearnLessonKey(key)) return std::nullopt;
    return QStringLiteral("/learn/") + encodePathSegment(key);
}

std::optional<QString> learnPracticeLocation(const Json& action, const QString& lessonKey) {
    if (!action.is_object()) return std::nullopt;
    const auto route = action.find("route");
    if (route != action.end() && !route->is_null()) return routeLocation(*route);

    Json launch = action;
    for (const ChartPreset& preset : kChartPresets)
        if (lessonKey == QLatin1String(preset.lessonKey)) launch[preset.member] = preset.value;
    if (!lessonKey.isEmpty()) launch["lesson"] = lessonKey.toStdString();
    launch["new"] = true;

    VlQuery query = trainingQuery(launch);
    if (const auto from = yearOf(action, "year_from")) query.append({QStringLiteral("from"), QString::number(*from)});
    if (const auto to = yearOf(action, "year_to")) query.append({QStringLiteral("to"), QString::number(*to)});
    return locationOf(QStringLiteral("/training"), query);
}

}  // namespace vl
