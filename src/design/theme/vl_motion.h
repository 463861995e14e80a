#pragma once
// Whether animations run follows the desktop: turned off when it asks programs to leave them out,
// at start and whenever that setting changes while the program runs.

namespace vl {

class PlatformFacts;

// Sets the theme controller's animations from `facts` now and from every later change of the
// desktop's setting; a second call replaces the first.
void vlFollowMotionSetting(const PlatformFacts& facts);

}  // namespace vl
