#pragma once
// The program's router: a page stack of locations, each run through the redirect before it is
// shown. Pages navigate only through it; the navigation shell shows its top entry.
//
//   go(loc)       the stack becomes [loc]: nothing to return to (tabs, redirects, "回首页")
//   push(loc)     loc on top; pop() returns to the page below
//   replace(loc)  the top entry becomes loc, the pages below stay
//   pop()         drops the top entry when there is one below it
//
// The redirect runs on every new location and again on refresh(); at most kMaxRedirects redirects
// may follow each other, one more is a routing error shown as the not-found view.

#include "core/router/route_table.h"
#include "core/router/vl_location.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vl {

struct VlRouteState {
    quint64 id = 0;                      // unique per stack entry; a new entry gets a new id
    QString location;                    // the location shown, after redirects
    VlLocation parsed;                   // its path and query
    std::optional<VlRouteMatch> match;   // none: not found (or too many redirects)
    bool redirectLimitHit = false;

    bool found() const { return match.has_value(); }
    QString pattern() const { return match ? match->pattern : QString(); }
    QString pathParam(const QString& name) const { return match ? match->params.value(name) : QString(); }
    std::optional<QString> queryParam(const QString& key) const { return parsed.param(key); }
};

class VlRouter : public QObject {
    Q_OBJECT

public:
    // Given a location, where to go instead (none: stay).
    using Redirect = std::function<std::optional<QString>(const QString& location)>;
    static constexpr int kMaxRedirects = 5;

    explicit VlRouter(const QString& initialLocation = QStringLiteral("/"), QObject* parent = nullptr);

    // Installs the redirect and applies it to the current location.
    void setRedirect(Redirect redirect);

    void go(const QString& location);
    void push(const QString& location);
    void replace(const QString& location);
    // Like replace, but the entry stays the same one, so the page shown for it is kept: a page
    // writing its own state into its address. A redirect to another path makes a new entry.
    void rewrite(const QString& location);
    bool pop();
    bool canPop() const { return _stack.size() > 1; }

    const VlRouteState& current() const { return _stack.last(); }
    QString currentLocation() const { return current().location; }
    const QList<VlRouteState>& stack() const { return _stack; }

    // Runs the redirect again for the current location (the sign-in state changed).
    void refresh();

signals:
    // The stack changed; current() is the page to show.
    void changed();

private:
    VlRouteState resolve(const QString& location);

    Redirect _redirect;
    QList<VlRouteState> _stack;
    quint64 _nextId = 1;
};

}  // namespace vl
