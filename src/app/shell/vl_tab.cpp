/*
 * Holds the fixed table of tabs and answers path questions by walking it in order. The enum values
 * double as indexes into the table and into the key names, so all three must keep the same order.
 */
#include "app/shell/vl_tab.h"

namespace vl {

// Built on the first call and kept until the program ends, so references to its entries stay
// valid.
const QList<VlTab>& VlTab::all() {
    static const QList<VlTab> tabs = {
        {home, QStringLiteral("/"), QStringLiteral("首页"), 0xF107, 0xE318},
        {learn, QStringLiteral("/learn"), QStringLiteral("学习"), 0xF33C, 0xE559},
        {practice, QStringLiteral("/practice"), QStringLiteral("练习"), 0xF05C5, 0xF04CA},
        {strategy, QStringLiteral("/strategy"), QStringLiteral("战法"), 0xF1C2, 0xE3DD},
        {history, QStringLiteral("/history"), QStringLiteral("记录"), 0xF102, 0xE314},
        {profile, QStringLiteral("/profile"), QStringLiteral("画像"), 0xF132, 0xE347},
        {download, QStringLiteral("/download"), QStringLiteral("下载"), 0xEFF2, 0xE201},
    };
    return tabs;
}

const VlTab& VlTab::of(Id id) {
    return all().at(id);
}

bool VlTab::isTop(const QString& path) {
    for (const VlTab& tab : all())
        if (tab.path == path) return true;
    return false;
}

const VlTab& VlTab::forPath(const QString& path) {
    for (const VlTab& tab : all())
        if (tab.path == path) return tab;
    return of(home);
}

std::optional<VlTab::Id> VlTab::parentOf(const QString& path) {
    // Whole-path match: "/training/x" belongs to no tab.
    if (path == QLatin1String("/training")) return practice;
    if (path == QLatin1String("/backtest")) return practice;
    if (path == QLatin1String("/review")) return history;
    if (path == QLatin1String("/stats")) return profile;
    // The trailing slash leaves "/strategy" itself to the tab check below, and keeps "/strategyx"
    // out.
    if (path.startsWith(QLatin1String("/strategy/"))) return strategy;
    if (path.startsWith(QLatin1String("/learn/"))) return learn;
    // isTop() has to be asked first, since forPath() would turn an unknown path into home.
    if (isTop(path)) return forPath(path).id;
    return std::nullopt;
}

QString VlTab::key() const {
    // Indexed by id, in the order of the enum.
    static const char* const names[] = {"home", "learn", "practice", "strategy", "history", "profile", "download"};
    return QStringLiteral("vl-tab-") + QLatin1String(names[id]);
}

}  // namespace vl
