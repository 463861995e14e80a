// The one tap control: a box with an action is a Tab stop that Enter and Space press, named by
// its words as they are read, disabled and read so when it cannot act, ringed while the keyboard
// holds it; a box without one is no control at all. A lasting notice leaves such boxes and every
// line of text uncovered.

#include "core/text/unbroken_text.h"
#include "design/controls/vl_control_names.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_snackbar.h"
#include "design/theme/vl_theme.h"
#include "support/fake_scheduler.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

using namespace vl;

namespace {

// A tap box showing `words`, after a button that takes the focus first.
struct Stage {
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("前"));
    VlTapBox* box;
    int taps = 0;

    explicit Stage(bool withAction, const QString& words = QStringLiteral("看这 3 局")) {
        box = new VlTapBox(withAction ? std::function<void()>([this] { ++taps; }) : std::function<void()>());
        (new QVBoxLayout(box))->addWidget(new VlTextLabel(words, QFont(), &VlPalette::text));
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(box);
        window.resize(240, 120);
        window.show();
        window.activateWindow();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window); }
};

QAccessibleInterface* nodeOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// Records the mouse presses that reach it.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A notice that stays until dismissed.
void showLastingBar(VlSnackbarHost* host) {
    host->show({.message = QStringLiteral("刚才离开的那一局 —— 这笔买入已经成交"), .durationMs = 0, .actionLabel = QStringLiteral("知道了"),
                .onAction = {}, .key = QStringLiteral("lasting")});
}

}  // namespace

class TapBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vlInstallControlNames(); }

    // Tab brings the focus, and Enter or Space presses the box there; other keys pass it by.
    void tabThenEnterOrSpacePresses_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("taps");
        QTest::newRow("Return") << int(Qt::Key_Return) << 1;
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << 1;
        QTest::newRow("an arrow") << int(Qt::Key_Down) << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0;
    }
    void tabThenEnterOrSpacePresses() {
        QFETCH(int, key);
        QFETCH(int, taps);
        Stage stage(true);
        QVERIFY(stage.exposed());
        stage.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(stage.before, Qt::Key_Tab);
        QVERIFY(stage.box->hasFocus());
        QTest::keyClick(stage.box, Qt::Key(key));
        QCOMPARE(stage.taps, taps);
        QVERIFY(stage.box->hasFocus());  // an arrow does not carry the focus out of a card
    }

    // A box without an action is a plain box: no Tab stop, no pointing hand, no button for
    // assistive technology, and a click on it reaches what holds it.
    void aBoxWithoutAnActionIsNoControl() {
        QWidget window;
        auto* holder = new PressCounter;
        (new QVBoxLayout(&window))->addWidget(holder);
        auto* box = new VlTapBox(std::function<void()>());
        (new QVBoxLayout(holder))->addWidget(box);
        box->setMinimumSize(100, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!(box->focusPolicy() & Qt::TabFocus));
        QVERIFY(box->cursor().shape() != Qt::PointingHandCursor);
        QVERIFY(!vlIsControl(box));
        QVERIFY(nodeOf(box)->role() != QAccessible::Button);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(holder->presses, 1);
        box->setOnTap([] {});
        QVERIFY(box->focusPolicy() & Qt::TabFocus);
        QVERIFY(vlIsControl(box));
    }

    // A box that has an action but cannot act yet (a mode still being prepared) is disabled: Tab
    // passes it, clicks and keys do nothing, and it is read as a button that is not available.
    void aBoxThatCannotActYetIsReadDisabled() {
        Stage stage(true);
        QVERIFY(stage.exposed());
        stage.box->setEnabled(false);
        QAccessibleInterface* node = nodeOf(stage.box);
        QCOMPARE(node->role(), QAccessible::Button);
        QVERIFY(node->state().disabled);
        QVERIFY(stage.box->cursor().shape() != Qt::PointingHandCursor);
        QTest::mouseClick(stage.box, Qt::LeftButton);
        stage.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(stage.before, Qt::Key_Tab);
        QVERIFY(!stage.box->hasFocus());
        QCOMPARE(stage.taps, 0);
        stage.box->setEnabled(true);
        QCOMPARE(stage.box->cursor().shape(), Qt::PointingHandCursor);
    }

    // The words that only steer line breaks are not read out: the name is what the box shows.
    void theNameIsTheWordsAsTheyAreRead_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("read");
        QTest::newRow("items kept whole on a line") << unbrokenItems(QStringLiteral("3 笔 · 胜率 50% · 盈亏比 1.2"))
                                                    << QStringLiteral("3 笔 · 胜率 50% · 盈亏比 1.2");
        QTest::newRow("one phrase kept whole") << unbrokenText(QStringLiteral("更新 2024-05-01")) << QStringLiteral("更新 2024-05-01");
        QTest::newRow("plain words") << QStringLiteral("看训练画像 →") << QStringLiteral("看训练画像 →");
    }
    void theNameIsTheWordsAsTheyAreRead() {
        QFETCH(QString, shown);
        QFETCH(QString, read);
        Stage stage(true, shown);
        QCOMPARE(nodeOf(stage.box)->text(QAccessible::Name), read);
        auto* label = stage.box->findChild<VlTextLabel*>();
        QCOMPARE(nodeOf(label)->text(QAccessible::Name), read);
        label->setText(shown + shown);  // a label's name follows its text
        QCOMPARE(nodeOf(label)->text(QAccessible::Name), read + read);
    }

    // Tab shows a ring in the focus colour round the box; a click that focuses it shows none.
    void theKeyboardsFocusShowsARing() {
        Stage stage(true);
        QVERIFY(stage.exposed());
        stage.before->setFocus(Qt::OtherFocusReason);
        const QColor ring = VlTheme::of(stage.box).palette().focus;
        const QPoint edge(stage.box->width() / 2, 0);
        QVERIFY(stage.box->grab().toImage().pixelColor(edge) != ring);
        QTest::mouseClick(stage.box, Qt::LeftButton);
        QVERIFY(stage.box->hasFocus());
        QVERIFY(stage.box->grab().toImage().pixelColor(edge) != ring);
        stage.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(stage.before, Qt::Key_Tab);
        QVERIFY(stage.box->hasFocus());
        QCOMPARE(stage.box->grab().toImage().pixelColor(edge), ring);
    }

    // Over a page, a lasting notice lies over no tap box and no line of text: a row at the page's
    // foot, and a line of text there, each raise it above them.
    void aLastingNoticeLeavesRowsAndTextUncovered_data() {
        QTest::addColumn<QString>("atTheFoot");
        QTest::newRow("a row") << "row";
        QTest::newRow("a line of text") << "text";
        QTest::newRow("a plain box with text") << "plain box";
        QTest::newRow("a chart the trainee points at") << "chart";
    }
    void aLastingNoticeLeavesRowsAndTextUncovered() {
        QFETCH(QString, atTheFoot);
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(1000, 700);
        auto* page = new QScrollArea(&window);
        page->setGeometry(96, 0, 904, 700);
        page->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->resize(880, 700);
        QWidget* foot = nullptr;
        if (atTheFoot == u"text") {
            foot = new VlTextLabel(QStringLiteral("第 2 阶段 · 看懂量价"), QFont(), &VlPalette::text);
        } else if (atTheFoot == u"chart") {
            foot = new QWidget;
            VlSnackbarHost::keepClearOf(foot);
        } else {
            foot = new VlTapBox(atTheFoot == u"row" ? std::function<void()>([] {}) : std::function<void()>());
            auto* inside = new QVBoxLayout(foot);
            inside->setContentsMargins(0, 0, 0, 0);
            inside->addWidget(new VlTextLabel(QStringLiteral("缺口 3 根 · 你空仓"), QFont(), &VlPalette::text));
        }
        foot->setParent(content);
        foot->setGeometry(24, 620, 832, 60);
        page->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* host = VlSnackbarHost::of(&window);
        host->setArea(page);
        showLastingBar(host);
        QCoreApplication::processEvents();
        const QRect footAt(foot->mapTo(&window, QPoint()), foot->size());
        QVERIFY2(!host->geometry().intersects(footAt), qPrintable(QStringLiteral("%1 over %2").arg(host->geometry().bottom()).arg(footAt.top())));
        QCOMPARE(host->geometry().bottom() + 1, 620 - 16);
    }
};

QTEST_MAIN(TapBoxTest)
#include "test_tap_box.moc"
