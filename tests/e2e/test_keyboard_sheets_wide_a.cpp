// The keyboard sweep (see keyboard_sweep.h) over every sheet and dialog at the wide window; the other shares run beside it.

#include <QtTest>

#include "e2e/keyboard_sweep.h"

using namespace vl;

class KeyboardSheetsWideA : public test::KeyboardSweep {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() {
        if (_app) stopApp();
    }
    void cleanup() { closeAll(); }

    void everySheet_data() { addRows(true, 0, 2, {1360}); }
    void everySheet() {
        QFETCH(QString, target);
        QFETCH(int, width);
        sweepTarget(target, width);
    }
};

QTEST_MAIN(KeyboardSheetsWideA)
#include "test_keyboard_sheets_wide_a.moc"
