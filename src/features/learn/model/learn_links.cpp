#include "features/learn/model/learn_links.h"

#include "features/learn/model/learn_json.h"

namespace vl {

namespace {

LearnLinkTable table(const Json& value) {
    LearnLinkTable out;
    if (!value.is_object()) return out;
    for (auto it = value.begin(); it != value.end(); ++it)
        if (auto ref = LearnLessonRef::tryFrom(it.value())) out.entries.push_back({QString::fromStdString(it.key()), *ref});
    return out;
}

std::optional<LearnLessonRef> pick(const LearnLinkTable& table, const std::optional<QString>& id) {
    if (!id || id->isEmpty()) return std::nullopt;
    return table.find(*id);
}

}  // namespace

std::optional<LearnLessonRef> LearnLessonRef::tryFrom(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LearnLessonRef ref;
    ref.key = jr::str(value, "key");
    ref.num = learnjson::lenientInt(value, "num").value_or(0);
    ref.title = jr::str(value, "title");
    if (ref.key.isEmpty() || ref.num <= 0 || ref.title.isEmpty()) return std::nullopt;
    return ref;
}

std::optional<LearnLessonRef> LearnLinkTable::find(const QString& id) const {
    for (const auto& [key, ref] : entries)
        if (key == id) return ref;
    return std::nullopt;
}

std::optional<LearnLessonRef> LearnLinks::forStrategy(const QString& id, const std::optional<QString>& sameAsId) const {
    if (auto ref = strategies.find(id)) return ref;
    if (sameAsId)
        if (auto ref = strategies.find(*sameAsId)) return ref;
    return userStrategy;
}

std::optional<LearnSessionLink> LearnLinks::forSession(const std::optional<QString>& goalId,
                                                       const std::optional<QString>& modeId,
                                                       const std::optional<QString>& patternId,
                                                       const std::optional<QString>& strategyId) const {
    if (auto ref = pick(patterns, patternId)) return LearnSessionLink{*ref, QStringLiteral("这个形态")};
    if (auto ref = pick(goals, goalId)) return LearnSessionLink{*ref, QStringLiteral("这个任务")};
    if (strategyId && !strategyId->isEmpty())
        if (auto ref = forStrategy(*strategyId)) return LearnSessionLink{*ref, QStringLiteral("这类战法")};
    if (auto ref = pick(modes, modeId)) {
        const bool practiceStyle = *modeId == u"blind_a" || *modeId == u"minute";
        return LearnSessionLink{*ref, practiceStyle ? QStringLiteral("这种练法") : QStringLiteral("这个品种")};
    }
    return std::nullopt;
}

LearnLinks LearnLinks::fromJson(const Json& json) {
    LearnLinks links;
    links.patterns = table(learnjson::valueOf(json, "patterns"));
    links.goals = table(learnjson::valueOf(json, "goals"));
    links.strategies = table(learnjson::valueOf(json, "strategies"));
    links.modes = table(learnjson::valueOf(json, "modes"));
    links.userStrategy = LearnLessonRef::tryFrom(learnjson::valueOf(json, "user_strategy"));
    return links;
}

}  // namespace vl
