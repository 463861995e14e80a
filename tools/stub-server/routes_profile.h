#pragma once
// A family's profile for GET /api/train/profile?family=…: an open family with games, an open family
// without, 404 for any other. The home area owns the route and hands family requests here. With
// `ownGames` the family's figures count the asker's own games of that family, as the usual whole
// profile counts all of them; without, they are the fixture's.

#include "stub_routes.h"

vl::stub::Reply familyProfile(const vl::stub::Routes& server, const vl::stub::Request& request,
                              bool ownGames);
