/*
 * Maps the server's achievement keys to icon names through one fixed table. Some entries name a
 * glyph directly, others go through vlOutlined, and a key the table lacks still gets a drawable
 * name.
 */
#include "features/home/model/achievement_icon.h"

#include "design/theme/vl_drawn_marks.h"

#include <QHash>

namespace vl {

// The font has these only filled; the outlined ones are traced from the filled glyph's edge.
QString achievementIcon(const QString& key) {
    // Built on the first call and kept, so vlOutlined runs once per entry and not on each lookup.
    // Key and icon name often differ: "pattern" gives "insights", and "hourglass" gives
    // "hourglass_empty". A new key from the server needs a row here to get its own icon.
    static const QHash<QString, QString> icons{
        {QStringLiteral("flag"), QStringLiteral("outlined_flag")},
        {QStringLiteral("fire"), vlOutlined(QStringLiteral("local_fire_department"))},
        {QStringLiteral("trophy"), vlOutlined(QStringLiteral("emoji_events"))},
        {QStringLiteral("shield"), vlOutlined(QStringLiteral("shield"))},
        {QStringLiteral("trending_up"), QStringLiteral("trending_up")},
        {QStringLiteral("chat"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("timer"), vlOutlined(QStringLiteral("timer"))},
        {QStringLiteral("hourglass"), QStringLiteral("hourglass_empty")},
        {QStringLiteral("waves"), QStringLiteral("waves")},
        {QStringLiteral("balance"), QStringLiteral("balance")},
        {QStringLiteral("rocket"), vlOutlined(QStringLiteral("rocket_launch"))},
        {QStringLiteral("schedule"), QStringLiteral("schedule")},
        {QStringLiteral("pattern"), QStringLiteral("insights")},
        {QStringLiteral("edit_note"), QStringLiteral("edit_note")},
        {QStringLiteral("calendar"), vlOutlined(QStringLiteral("calendar_month"))},
        {QStringLiteral("grid_view"), QStringLiteral("grid_view")},
        {QStringLiteral("rule"), QStringLiteral("rule")},
        {QStringLiteral("menu_book"), vlOutlined(QStringLiteral("menu_book"))},
        {QStringLiteral("collections"), vlOutlined(QStringLiteral("collections_bookmark"))},
        {QStringLiteral("center_focus"), QStringLiteral("center_focus_strong")},
        {QStringLiteral("construction"), vlOutlined(QStringLiteral("construction"))},
        {QStringLiteral("today"), vlOutlined(QStringLiteral("today"))},
        {QStringLiteral("school"), vlOutlined(QStringLiteral("school"))},
    };
    // The match is exact and case-sensitive, so "Flag" or an empty key ends at the star as well.
    return icons.value(key, QStringLiteral("star_border"));
}

}  // namespace vl
