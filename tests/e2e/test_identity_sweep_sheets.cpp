// Nothing of one account reaches the next one signed in on the same machine, under any sheet or
// dialog: account A opens each one of the sheet registry over its own data, then signs out and
// account B signs in (its reads failing, or answering). No sheet may still stand, and nothing B
// then meets may be A's (see test_identity_sweep.cpp).

#include <QtTest>

#include "e2e/identity_sweep.h"

using namespace vl;
using namespace vl::test::identity;

Q_DECLARE_METATYPE(vl::test::identity::Reads)
Q_DECLARE_METATYPE(vl::VlSheetId)

class IdentitySweepSheets : public test::IdentitySweepDriver {
    Q_OBJECT

private slots:
    void initTestCase() { startSweep(); }
    void cleanupTestCase() { stopSweep(); }
    void init() { startRow(); }

    // Every sheet and dialog of the registry, opened by A over its own data: none stands once B
    // has signed in, and nothing of A's shows.
    void everySheet_data() {
        QTest::addColumn<VlSheetId>("sheet");
        QTest::addColumn<Reads>("reads");
        for (const VlSheetId sheet : vlSheetIds()) {
            QTest::addRow("%s, B's reads answering", qPrintable(vlSheetName(sheet))) << sheet << Reads::answering;
            QTest::addRow("%s, B's reads failing", qPrintable(vlSheetName(sheet))) << sheet << Reads::failing;
        }
    }
    void everySheet() {
        QFETCH(VlSheetId, sheet);
        QFETCH(Reads, reads);
        QVERIFY(openSheet(sheet));
        changeToB(reads);
        QVERIFY2(overlays().isEmpty(), qPrintable(vlSheetName(sheet) + QStringLiteral(" still stands")));
        const QStringList left = leftOfA();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(IdentitySweepSheets)

#include "test_identity_sweep_sheets.moc"
