#pragma once
// A family's profile for GET /api/train/profile?family=…: an open family with games, an open family
// without, 404 for any other. The home area owns the route and hands family requests here.

#include "stub_routes.h"

vl::stub::Reply familyProfile(const vl::stub::Routes& server, const vl::stub::Request& request);
