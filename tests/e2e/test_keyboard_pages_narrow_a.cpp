// The keyboard sweep (see keyboard_sweep.h) over the first half of the pages at the narrower window; the other shares run beside it.

#include <QtTest>

#include "e2e/keyboard_sweep.h"

using namespace vl;

class KeyboardPagesNarrowA : public test::KeyboardSweep {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() {
        if (_app) stopApp();
    }
    void cleanup() { closeAll(); }

    void everyPage_data() { addRows(false, 0, 2, {1000}); }
    void everyPage() {
        QFETCH(QString, target);
        QFETCH(int, width);
        sweepTarget(target, width);
    }
};

QTEST_MAIN(KeyboardPagesNarrowA)
#include "test_keyboard_pages_narrow_a.moc"
