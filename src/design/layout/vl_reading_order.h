#pragma once
// The one rule of the keyboard: inside a frame (a page, a sheet, a dialog) Tab goes through the
// controls in the order a person reads them. Parts are read in rows, top to bottom, and the parts of
// a row left to right, each part whole before the next (a column before the rail beside it; a
// sheet's body before its footer); controls that lie over another part (a hint over a chart) are
// read with that part's controls by where they stand. A part inside a scroll area counts where it
// stands in its content, however far it is scrolled. The frame orders its chain again whenever its
// parts change (built, built again, shown late, hidden, moved by a new width), so no page sets a
// chain by hand, and Shift+Tab walks it back.

#include <QList>

class QWidget;

namespace vl {

class VlReadingOrder {
public:
    // Orders the chain of `frame` now and whenever its parts change, for as long as it lives; a
    // second call does nothing.
    static void install(QWidget* frame);
    // The controls of `frame` Tab may stop on (hidden ones left out), in reading order; `alsoRead`
    // takes its place among them as if it were one.
    static QList<QWidget*> controlsInOrder(const QWidget* frame, const QWidget* alsoRead = nullptr);
    // Puts the chain of `frame` in reading order now.
    static void apply(QWidget* frame);
};

}  // namespace vl
