#pragma once
// The trainee's achievements: one series per trading habit, each with nodes from easy to hard.

#include "core/json/json_reader.h"

#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct AchievementNode {
    QString node;
    QString title;
    std::optional<QString> sessionId;  // present (even empty) exactly when earned
    std::optional<QString> earnedAt;
    std::optional<int> done;
    std::optional<int> need;

    bool earned() const { return sessionId.has_value(); }
    // done / need clamped to 0..1; none without both counts or with need below 1.
    std::optional<double> fraction() const;

    static AchievementNode fromJson(const Json& json);
};

struct AchievementSeries {
    QString key;
    QString title;
    QString icon;
    QString desc;
    QList<AchievementNode> nodes;
    Json action = Json::object();  // launch keys of the practice this series leads to

    bool lit() const { return earnedCount() > 0; }
    int earnedCount() const;

    static AchievementSeries fromJson(const Json& json);
};

struct AchievementBook {
    QList<AchievementSeries> series;
    int earned = 0;
    int total = 0;

    struct Next {
        AchievementNode node;
        AchievementSeries series;
    };
    // The achievement to aim for: the first unearned node of a series, the best-advanced one winning.
    std::optional<Next> next() const;

    static AchievementBook fromJson(const Json& json);
};

}  // namespace vl
