#pragma once
// Builds the page of a route: the one place that knows which page class each pattern shows and
// which arguments it hands over.

#include "core/router/vl_router.h"

#include <QWidget>

namespace vl {

// The page for `state`; the not-found page when the location matched no route.
QWidget* vlBuildPage(const VlRouteState& state);

}  // namespace vl
