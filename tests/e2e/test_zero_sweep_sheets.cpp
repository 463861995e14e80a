// Every figure that prints as zero reads as zero (see zero_sweep.h) in every sheet and dialog of
// the sheet registry, opened as a person opens it.

#include <QtTest>

#include "e2e/zero_sweep.h"

using namespace vl;

class ZeroSweepSheetsEndToEnd : public test::ZeroSweepDriver {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() { stopApp(); }
    void init() { startRow(); }

    void everyZeroReadsAsZero_data() {
        QTest::addColumn<QString>("side");
        QTest::newRow("a hair above") << "above";
        QTest::newRow("a hair below") << "below";
    }
    void everyZeroReadsAsZero() {
        QFETCH(QString, side);
        startSide(side);
        if (QTest::currentTestFailed()) return;
        for (const VlSheetId sheet : vlSheetIds()) {
            QVERIFY2(openSheet(sheet), qPrintable(vlSheetName(sheet)));
            look(vlSheetName(sheet));
            closeOverlays();
        }
        QVERIFY2(_findings.isEmpty(), qPrintable(_findings.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(ZeroSweepSheetsEndToEnd)
#include "test_zero_sweep_sheets.moc"
