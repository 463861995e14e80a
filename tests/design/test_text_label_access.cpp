// What assistive technology reads of painted text: a text label names itself by its text, follows
// its changes, and keeps a name given to it apart.

#include <QtTest>

#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"

#include <QAccessible>

using namespace vl;

class TextLabelAccessTest : public QObject {
    Q_OBJECT

    static QString readName(QWidget* w) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
        return node ? node->text(QAccessible::Name) : QString();
    }

private slots:
    void aLabelIsReadByItsText_data() {
        QTest::addColumn<QString>("given");  // a name set apart, or none
        QTest::addColumn<QString>("readFirst");
        QTest::addColumn<QString>("readAfterChange");
        QTest::newRow("its own text") << QString() << "持仓 3800 股" << "持仓 1900 股";
        QTest::newRow("a name given apart") << "持仓数量" << "持仓数量" << "持仓数量";
    }
    void aLabelIsReadByItsText() {
        QFETCH(QString, given);
        QFETCH(QString, readFirst);
        QFETCH(QString, readAfterChange);
        QWidget window;
        auto* label = new VlTextLabel(QStringLiteral("持仓 3800 股"), QFont(), &VlPalette::text, 0, &window);
        if (!given.isEmpty()) label->setAccessibleName(given);
        window.show();
        QCOMPARE(readName(label), readFirst);
        label->setText(QStringLiteral("持仓 1900 股"));
        QCOMPARE(readName(label), readAfterChange);
    }
};

QTEST_MAIN(TextLabelAccessTest)
#include "test_text_label_access.moc"
