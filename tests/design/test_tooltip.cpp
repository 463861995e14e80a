// Tooltips that show outside text read it exactly as written.

#include <QtTest>

#include "design/controls/vl_tooltip.h"

#include <QTextDocument>

using namespace vl;

class TooltipTest : public QObject {
    Q_OBJECT
private slots:
    void showsTextAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("<b>放量</b> 突破 <img src='x'>");
        QTest::newRow("entities") << QStringLiteral("a &amp; b < c");
        QTest::newRow("line breaks and spaces") << QStringLiteral("第一行\n  第二行");
        QTest::newRow("plain") << QStringLiteral("回踩均线");
    }
    void showsTextAsWritten() {
        QFETCH(QString, text);
        const QString tip = vlPlainToolTip(text);
        QVERIFY(Qt::mightBeRichText(tip));  // taken as markup, so the text itself never is
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), text);
    }

    void emptyStaysEmpty() { QCOMPARE(vlPlainToolTip(QString()), QString()); }
};

QTEST_MAIN(TooltipTest)
#include "test_tooltip.moc"
