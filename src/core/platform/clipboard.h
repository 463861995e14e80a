#pragma once
// Writing text to the system clipboard. Callers await the write, then check that their view is
// still shown before saying "copied"; a failed write is reported as false and shows nothing.
// Tests install the fake of tests/support/fake_clipboard.h.

#include <QString>
#include <qcoro/qcorotask.h>

namespace vl {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // True once the system holds `text`; false when the write failed. Never throws.
    virtual QCoro::Task<bool> writeText(QString text) = 0;

    static Clipboard& current();
    // Installs `clipboard` (not owned); nullptr restores the system one. Returns the previous one.
    static Clipboard* setCurrent(Clipboard* clipboard);
};

}  // namespace vl
