#include "features/training/ui/training_page.h"

namespace vl {
namespace {

QString flag(bool on) {
    return on ? QStringLiteral("是") : QStringLiteral("否");
}

VlPlaceholderPage::Args argsOf(const TrainingArgs& a) {
    const auto filters = trainFiltersToQuery(a.filters);
    QStringList filterText;
    for (const auto& [key, value] : filters) filterText << key + QLatin1Char('=') + value;
    QStringList chartText;
    for (const auto& [key, value] : a.chartOverrides.value_or(VlQuery())) chartText << key + QLatin1Char('=') + value;
    return {
        {QStringLiteral("mode"), vlArgText(a.mode)},
        {QStringLiteral("session"), vlArgText(a.session)},
        {QStringLiteral("filters"), filterText.isEmpty() ? QStringLiteral("（无）") : filterText.join(QLatin1Char(' '))},
        {QStringLiteral("pattern"), vlArgText(a.pattern)},
        {QStringLiteral("goal"), vlArgText(a.goal)},
        {QStringLiteral("strategy"), vlArgText(a.strategy)},
        {QStringLiteral("lesson"), vlArgText(a.lesson)},
        {QStringLiteral("chart"), chartText.isEmpty() ? QStringLiteral("（无）") : chartText.join(QLatin1Char(' '))},
        {QStringLiteral("nohint"), flag(a.noHint)},
        {QStringLiteral("new"), flag(a.isNew)},
        {QStringLiteral("daily"), flag(a.daily)},
        {QStringLiteral("needsPrep"), flag(a.needsPrep)},
    };
}

}  // namespace

TrainingPage::TrainingPage(const TrainingArgs& args, QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/training"), argsOf(args), parent), _trainingArgs(args) {}

}  // namespace vl
