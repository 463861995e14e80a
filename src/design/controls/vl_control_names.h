#pragma once
// Names every control for assistive technology the way a person reads it: a control without a
// name of its own is called by its words (a button's text, the words shown inside a card) or,
// for an icon, by its tooltip. A control is what a pointer can press or Tab can reach; editors and
// sliders keep the names Qt gives them.

namespace vl {

// Installs the naming once; later calls do nothing. Needs the application's own widget support
// in place first, so that Qt's names stay where they exist.
void vlInstallControlNames();

}  // namespace vl
