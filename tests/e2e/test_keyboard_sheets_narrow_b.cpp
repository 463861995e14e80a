// The keyboard sweep (see keyboard_sweep.h) over every sheet and dialog at the narrower window; the other shares run beside it.

#include <QtTest>

#include "e2e/keyboard_sweep.h"

using namespace vl;

class KeyboardSheetsNarrowB : public test::KeyboardSweep {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() {
        if (_app) stopApp();
    }
    void cleanup() { closeAll(); }

    void everySheet_data() { addRows(true, 1, 2, {1000}); }
    void everySheet() {
        QFETCH(QString, target);
        QFETCH(int, width);
        sweepTarget(target, width);
    }
};

QTEST_MAIN(KeyboardSheetsNarrowB)
#include "test_keyboard_sheets_narrow_b.moc"
