#include "features/home/model/achievement_icon.h"

#include <QHash>

namespace vl {

QString achievementIcon(const QString& key) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("flag"), QStringLiteral("outlined_flag")},
        {QStringLiteral("fire"), QStringLiteral("local_fire_department")},
        {QStringLiteral("trophy"), QStringLiteral("emoji_events")},
        {QStringLiteral("shield"), QStringLiteral("shield")},
        {QStringLiteral("trending_up"), QStringLiteral("trending_up")},
        {QStringLiteral("chat"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("timer"), QStringLiteral("timer")},
        {QStringLiteral("hourglass"), QStringLiteral("hourglass_empty")},
        {QStringLiteral("waves"), QStringLiteral("waves")},
        {QStringLiteral("balance"), QStringLiteral("balance")},
        {QStringLiteral("rocket"), QStringLiteral("rocket_launch")},
        {QStringLiteral("schedule"), QStringLiteral("schedule")},
        {QStringLiteral("pattern"), QStringLiteral("insights")},
        {QStringLiteral("edit_note"), QStringLiteral("edit_note")},
        {QStringLiteral("calendar"), QStringLiteral("calendar_month")},
        {QStringLiteral("grid_view"), QStringLiteral("grid_view")},
        {QStringLiteral("rule"), QStringLiteral("rule")},
        {QStringLiteral("menu_book"), QStringLiteral("menu_book")},
        {QStringLiteral("collections"), QStringLiteral("collections_bookmark")},
        {QStringLiteral("center_focus"), QStringLiteral("center_focus_strong")},
        {QStringLiteral("construction"), QStringLiteral("construction")},
        {QStringLiteral("today"), QStringLiteral("today")},
        {QStringLiteral("school"), QStringLiteral("school")},
    };
    return icons.value(key, QStringLiteral("star_border"));
}

}  // namespace vl
