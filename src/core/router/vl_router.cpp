/*
 * Turns location texts into stack entries. Each navigation passes its text through resolve(),
 * which follows the redirect to its end and matches the path; the stack is then changed and
 * changed() goes out last, so a slot already reads the new current(). The constructor adds the
 * first entry and nothing empties the stack, so current() needs no check.
 */
#include "core/router/vl_router.h"

namespace vl {

VlRouter::VlRouter(const QString& initialLocation, QObject* parent) : QObject(parent) {
    _stack.append(resolve(initialLocation));
}

void VlRouter::setRedirect(Redirect redirect) {
    _redirect = std::move(redirect);
    refresh();
}

VlRouteState VlRouter::resolve(const QString& location) {
    VlRouteState state;
    state.id = _nextId++;
    QString target = location;
    int redirects = 0;
    while (_redirect) {
        const std::optional<QString> next = _redirect(target);
        if (!next || *next == target) break;
        // Five changed answers in a row pass; a sixth gives up, keeping the location first asked
        // for and no match.
        if (++redirects > kMaxRedirects) {
            state.location = location;
            state.parsed = VlLocation::parse(location);
            state.redirectLimitHit = true;
            return state;
        }
        target = *next;
    }
    state.location = target;
    state.parsed = VlLocation::parse(target);
    state.match = vlMatchRoute(state.parsed.path);
    return state;
}

void VlRouter::go(const QString& location) {
    _stack = {resolve(location)};
    emit changed();
}

void VlRouter::push(const QString& location) {
    _stack.append(resolve(location));
    emit changed();
}

void VlRouter::replace(const QString& location) {
    _stack.last() = resolve(location);
    emit changed();
}

void VlRouter::rewrite(const QString& location) {
    const VlRouteState before = _stack.last();
    _stack.last() = resolve(location);
    // A redirect elsewhere is a new page after all.
    if (_stack.last().parsed.path == before.parsed.path) _stack.last().id = before.id;
    emit changed();
}

bool VlRouter::pop() {
    if (!canPop()) return false;
    _stack.removeLast();
    emit changed();
    return true;
}

void VlRouter::refresh() {
    const VlRouteState& top = current();
    VlRouteState next = resolve(top.location);
    if (next.location == top.location && next.redirectLimitHit == top.redirectLimitHit) return;
    // Every page below the top goes as well. `top` points into the old stack, so nothing may read
    // it after this assignment.
    _stack = {std::move(next)};
    emit changed();
}

}  // namespace vl
