// The keyboard sweep (see keyboard_sweep.h) over the second half of the pages at the wide window; the other shares run beside it.

#include <QtTest>

#include "e2e/keyboard_sweep.h"

using namespace vl;

class KeyboardPagesWideB : public test::KeyboardSweep {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() {
        if (_app) stopApp();
    }
    void cleanup() { closeAll(); }

    void everyPage_data() { addRows(false, 1, 2, {1360}); }
    void everyPage() {
        QFETCH(QString, target);
        QFETCH(int, width);
        sweepTarget(target, width);
    }
};

QTEST_MAIN(KeyboardPagesWideB)
#include "test_keyboard_pages_wide_b.moc"
