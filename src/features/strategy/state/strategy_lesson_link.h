#pragma once
// The strategy detail page links to the lesson about a strategy. The lessons belong to the learning
// feature, so the page reaches them through this hook; the application fills it with a view that
// follows the lesson links itself and stays hidden while there is no lesson to show.

#include "core/state/providers.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vl {

struct StrategyLessonAsk {
    QString strategyId;
    std::optional<QString> sameAsId;  // the built-in strategy this one copies
    QString phrase;                   // what the link calls the strategy ("这类战法", "自建战法")
    QString key;                      // the link button's key
};

// Makes the link view, or nullptr when lessons are not wired.
using StrategyLessonLink = std::function<QWidget*(const StrategyLessonAsk&)>;

inline const auto strategyLessonLinkProvider = Provider<StrategyLessonLink>(
    QStringLiteral("strategyLessonLinkProvider"), [](Ref&) { return StrategyLessonLink(); });

}  // namespace vl
