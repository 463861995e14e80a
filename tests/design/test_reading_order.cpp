// The reading order of a frame's Tab chain: rows top to bottom and left to right, a column read
// whole before the rail beside it, a body before the footer under it, a scrolled content by where
// its parts stand in it, and a control over another part read by where it stands; hidden controls
// left out. It holds however the parts were built (in any order, shown late, built again, laid out
// anew), and Shift+Tab walks it back.

#include "design/controls/vl_button.h"
#include "design/layout/vl_reading_order.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace vl;

namespace {

VlButton* button(const QString& key) {
    auto* b = new VlButton(VlButtonVariant::secondary, key);
    b->setObjectName(key);
    return b;
}

void turn() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// The keys Tab meets from the frame on while it stays inside it.
QStringList tabWalk(QWidget* frame, Qt::Key key = Qt::Key_Tab) {
    QStringList keys;
    frame->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QWidget* now = QApplication::focusWidget();
        if (!now || !frame->isAncestorOf(now) || keys.contains(now->objectName())) break;
        keys << now->objectName();
    }
    return keys;
}

// A page built the way pages build: its parts made and added out of reading order.
struct Page {
    QWidget window;
    QWidget* frame = new QWidget;
    QWidget* header = new QWidget;
    QWidget* main = new QWidget;
    QWidget* rail = new QWidget;
    QWidget* footer = new QWidget;

    Page() {
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(frame);
        auto* column = new QVBoxLayout(frame);
        // The footer's control, the rail's and the body's are made before the header's.
        auto* footerRow = new QHBoxLayout(footer);
        footerRow->addWidget(button(QStringLiteral("save")));
        auto* railColumn = new QVBoxLayout(rail);
        railColumn->addWidget(button(QStringLiteral("rail-1")));
        railColumn->addWidget(button(QStringLiteral("rail-2")));
        auto* mainColumn = new QVBoxLayout(main);
        mainColumn->addWidget(button(QStringLiteral("main-1")));
        mainColumn->addWidget(button(QStringLiteral("main-2")));
        mainColumn->addWidget(button(QStringLiteral("main-3")));
        auto* headerRow = new QHBoxLayout(header);
        headerRow->addWidget(button(QStringLiteral("back")));
        headerRow->addStretch();
        headerRow->addWidget(button(QStringLiteral("more")));
        auto* body = new QWidget;
        auto* bodyRow = new QHBoxLayout(body);
        bodyRow->addWidget(main, 3);
        bodyRow->addWidget(rail, 1);
        column->addWidget(header);
        column->addWidget(body);
        column->addWidget(footer);
        VlReadingOrder::install(frame);
        window.resize(700, 500);
    }
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

const QStringList kPageOrder{"back", "more", "main-1", "main-2", "main-3", "rail-1", "rail-2", "save"};

}  // namespace

class ReadingOrderTest : public QObject {
    Q_OBJECT

private slots:
    void aPageIsReadHeaderColumnRailFooter() {
        Page page;
        QVERIFY(page.show());
        turn();
        QCOMPARE(VlReadingOrder::controlsInOrder(page.frame).size(), kPageOrder.size());
        QCOMPARE(tabWalk(page.frame), kPageOrder);
    }

    void shiftTabWalksItBack() {
        Page page;
        QVERIFY(page.show());
        turn();
        page.frame->findChild<QWidget*>(QStringLiteral("save"))->setFocus(Qt::TabFocusReason);
        QStringList back{QStringLiteral("save")};
        for (int i = 0; i < kPageOrder.size() - 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            back << QApplication::focusWidget()->objectName();
        }
        QStringList reversed = kPageOrder;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(back, reversed);
    }

    // A part that shows late, one built again and one hidden: the chain follows each.
    void theChainFollowsThePartsAsTheyChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("a control shown late above the column")
            << QStringLiteral("late") << QStringList{"back", "more", "late", "main-1", "main-2", "main-3", "rail-1", "rail-2", "save"};
        QTest::newRow("the column built again")
            << QStringLiteral("rebuilt") << QStringList{"back", "more", "new-1", "new-2", "rail-1", "rail-2", "save"};
        QTest::newRow("a control hidden") << QStringLiteral("hidden") << QStringList{"back", "more", "main-1", "main-3", "rail-1", "rail-2", "save"};
    }
    void theChainFollowsThePartsAsTheyChange() {
        QFETCH(QString, change);
        QFETCH(QStringList, order);
        Page page;
        QVERIFY(page.show());
        turn();
        auto* mainColumn = static_cast<QVBoxLayout*>(page.main->layout());
        if (change == u"late") {
            mainColumn->insertWidget(0, button(QStringLiteral("late")));
        } else if (change == u"rebuilt") {
            for (QWidget* old : page.main->findChildren<VlButton*>()) delete old;
            mainColumn->addWidget(button(QStringLiteral("new-1")));
            mainColumn->addWidget(button(QStringLiteral("new-2")));
        } else {
            page.main->findChild<QWidget*>(QStringLiteral("main-2"))->hide();
        }
        turn();
        QCOMPARE(tabWalk(page.frame), order);
    }

    // Parts in a scrolled content count where they stand in it, so a scrolled body still comes
    // after the header above it and before the footer below it; a control lying over another part
    // is read by where it stands among that part's controls.
    void aScrolledBodyAndAnOverlayKeepTheirPlace() {
        QWidget window;
        auto* frame = new QWidget;
        auto* column = new QVBoxLayout(frame);
        column->addWidget(button(QStringLiteral("title")));
        auto* content = new QWidget;
        auto* contentColumn = new QVBoxLayout(content);
        for (int i = 1; i <= 3; ++i) {
            contentColumn->addWidget(button(QStringLiteral("row-%1").arg(i)));
            contentColumn->addSpacing(300);
        }
        auto* area = new QScrollArea;
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        area->setWidget(content);
        column->addWidget(area, 1);
        column->addWidget(button(QStringLiteral("ok")));
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(frame);
        VlReadingOrder::install(frame);
        window.resize(500, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        turn();
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        turn();
        // A hint laid over the body, between its first and second row.
        auto* hint = button(QStringLiteral("hint"));
        hint->setParent(frame);
        const QPoint second = content->findChild<QWidget*>(QStringLiteral("row-2"))->mapTo(frame, QPoint(0, 0));
        hint->setGeometry(200, second.y() - 20, 80, 10);
        hint->show();
        area->verticalScrollBar()->setValue(0);
        hint->move(200, area->mapTo(frame, QPoint(0, 0)).y() + 40);
        turn();
        QCOMPARE(tabWalk(frame), (QStringList{"title", "row-1", "hint", "row-2", "row-3", "ok"}));
    }
};

QTEST_MAIN(ReadingOrderTest)
#include "test_reading_order.moc"
