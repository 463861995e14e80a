#pragma once
// The seven main tabs of the navigation shell and how a path maps onto them.

#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct VlTab {
    enum Id { home, learn, practice, strategy, history, profile, download };

    Id id;
    QString path;
    QString label;
    char32_t icon;          // Material Icons code point
    char32_t selectedIcon;  // the same, when selected

    // The tabs in shell order.
    static const QList<VlTab>& all();
    static const VlTab& of(Id id);

    // True when `path` is one of the seven tab paths.
    static bool isTop(const QString& path);
    // The first tab whose path equals `path`; home when none does.
    static const VlTab& forPath(const QString& path);
    // The tab a page belongs to: /training and /backtest → practice, /review → history,
    // /stats → profile, /strategy/… → strategy, /learn/… → learn, a tab path → that tab; else none.
    static std::optional<Id> parentOf(const QString& path);

    // The objectName of the tab's rail button ("vl-tab-practice"); its bottom-bar button adds "-bar".
    QString key() const;
};

}  // namespace vl
