#pragma once
// A control that the keyboard brings the focus to is scrolled into view inside every scroll area
// that holds it (a page, a sheet's body), clear of the fading edge: a keyboard user sees where
// the focus is without reaching for the wheel.

namespace vl {

// Starts following the focus in this application; later calls do nothing.
void vlFollowFocus();

}  // namespace vl
