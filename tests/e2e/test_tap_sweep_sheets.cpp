// Everything that takes a click is one tap control (see tap_sweep.h), in every sheet and dialog of
// the sheet registry, opened as a person opens it, at a wide and a narrower window. The whole
// program against the stub server.

#include <QtTest>

#include "e2e/tap_sweep.h"

using namespace vl;

Q_DECLARE_METATYPE(vl::VlSheetId)

class TapSweepSheetsEndToEnd : public test::TapSweepDriver {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }

    void cleanupTestCase() {
        if (_app) stopApp();
    }

    void cleanup() {
        closeOverlays();
        snackbars()->clear();
    }

    void everySheet_data() {
        QTest::addColumn<VlSheetId>("sheet");
        QTest::addColumn<int>("width");
        for (const int width : {1360, 1000})
            for (const VlSheetId sheet : vlSheetIds())
                QTest::addRow("%s at %d", qPrintable(vlSheetName(sheet)), width) << sheet << width;
    }
    void everySheet() {
        QFETCH(VlSheetId, sheet);
        QFETCH(int, width);
        atWidth(width);
        QVERIFY(openSheet(sheet));
        const QStringList faults = sweep(true) + underALastingNotice(true);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TapSweepSheetsEndToEnd)
#include "test_tap_sweep_sheets.moc"
