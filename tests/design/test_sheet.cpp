// Sheets: dialog or bottom sheet by window width, their size limits, closing with a value or
// without one, the fading body under a fixed footer, focus among several open sheets, clicks
// at the bottom of a body, and clicks that close a sheet without reaching what lies under it.

#include "design/layout/vl_focus_follow.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/sheets/vl_sheet.h"
#include "support/fake_scheduler.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace vl;

namespace {

QWidget* body(int height) {
    auto* w = new QWidget();
    w->setMinimumHeight(height);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return w;
}

QWidget* footerButton() {
    auto* button = new QPushButton(QStringLiteral("保存"));
    button->setObjectName(QStringLiteral("sheet-save"));
    return button;
}

// A body of `height` with a button at its very bottom.
QWidget* bodyWithBottomButton(int height, QPushButton*& button) {
    auto* w = new QWidget();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(height);
    button = new QPushButton(QStringLiteral("确定"));
    layout->addWidget(button);
    return w;
}

// What lies under a sheet: one big button over the whole window that counts its clicks.
QPushButton* rowUnder(QWidget* window, int& clicks) {
    auto* row = new QPushButton(QStringLiteral("打开这一局"), window);
    row->setGeometry(window->rect());
    QObject::connect(row, &QPushButton::clicked, row, [&clicks] { ++clicks; });
    row->show();
    return row;
}

bool focusIsIn(const VlSheetRoute* route) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == route->content() || route->content()->isAncestorOf(focus));
}

}  // namespace

class SheetTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window(int width, int height) {
        auto w = std::make_unique<QWidget>();
        w->resize(width, height);
        w->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        return w;
    }

private slots:
    void kindAndWidthByWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<std::optional<qreal>>("maxWidth");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("599: bottom sheet, 560") << 599 << std::optional<qreal>() << int(VlSheetRoute::Kind::bottomSheet)
                                               << 560;
        QTest::newRow("600: dialog, up to 960") << 600 << std::optional<qreal>() << int(VlSheetRoute::Kind::dialog)
                                               << 600 - 48 - 24;
        QTest::newRow("wide: dialog, 960") << 1400 << std::optional<qreal>() << int(VlSheetRoute::Kind::dialog) << 960;
        QTest::newRow("wide with own max") << 1400 << std::optional<qreal>(480.0) << int(VlSheetRoute::Kind::dialog)
                                           << 480;
    }
    void kindAndWidthByWindow() {
        QFETCH(int, width);
        QFETCH(std::optional<qreal>, maxWidth);
        QFETCH(int, kind);
        QFETCH(int, panelWidth);
        auto w = window(width, 800);
        QCOMPARE(vlSheetIsWide(w.get()), width >= 600);
        auto* route = VlSheetRoute::open(
            w.get(), [&](VlSheetRoute*) { return new VlSheet(body(100), footerButton(), 0.8, maxWidth); });
        QCOMPARE(int(route->kind()), kind);
        QCOMPARE(route->contentRect().width() - 24, panelWidth);  // the 12 px margin on both sides
        if (route->kind() == VlSheetRoute::Kind::bottomSheet) QCOMPARE(route->contentRect().bottom(), 799);
        route->dismiss();
    }

    // A dialog that fits its content is as wide as its widest part asks, never narrower than 280 nor
    // wider than the window allows.
    void dialogAsWideAsItsContent_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("bodyWidth");
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("short content") << 1360 << 300 << 24 + 300 + 24 + 2;
        QTest::newRow("tiny content takes the narrowest") << 1360 << 40 << 280;
        QTest::newRow("wide content stops at the maximum") << 1360 << 2000 << 960;
        QTest::newRow("a small window bounds it") << 700 << 900 << 700 - 48 - 24;
    }
    void dialogAsWideAsItsContent() {
        QFETCH(int, window);
        QFETCH(int, bodyWidth);
        QFETCH(int, panelWidth);
        auto w = this->window(window, 800);
        auto* route = VlSheetRoute::open(w.get(), [&](VlSheetRoute*) {
            QWidget* content = body(100);
            content->setMinimumWidth(bodyWidth);
            auto* sheet = new VlSheet(content, nullptr, 0.8);
            sheet->setFitsContentWidth(true);
            return sheet;
        });
        QCOMPARE(route->contentRect().width() - 24, panelWidth);
        route->dismiss();
    }

    void heightIsLimitedByTheFactor() {
        auto w = window(1200, 860);
        auto* route = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(3000), nullptr, 0.86); });
        QCOMPARE(route->contentRect().height() - 24, 739);  // 860 × 0.86 = 739.6, margin excluded
        route->dismiss();
    }

    void closingCompletesTheAwaitedResult_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("closed with a value") << "value" << std::optional<QString>(QStringLiteral("日线"));
        QTest::newRow("tap outside") << "outside" << std::optional<QString>();
        QTest::newRow("escape") << "escape" << std::optional<QString>();
        QTest::newRow("window goes away") << "window" << std::optional<QString>();
    }
    void closingCompletesTheAwaitedResult() {
        QFETCH(QString, how);
        QFETCH(std::optional<QString>, expected);
        auto w = window(900, 700);
        VlSheetRoute* route = nullptr;
        std::optional<std::optional<QString>> result;
        // Captures nothing: the coroutine outlives the full expression that made the lambda.
        auto task = [](QWidget* host, VlSheetRoute*& route, std::optional<std::optional<QString>>& result)
            -> QCoro::Task<void> {
            result = co_await showVlSheet<QString>(VlSheetId::glossary, host, [&route](VlSheetRoute* r) {
                route = r;
                return new VlSheet(body(100), footerButton(), 0.8);
            });
        }(w.get(), route, result);
        QVERIFY(route);
        QVERIFY(!result);
        if (how == "value") route->close(QStringLiteral("日线"));
        if (how == "outside") QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
        if (how == "escape") QTest::keyClick(route->content(), Qt::Key_Escape);
        if (how == "window") w.reset();
        QVERIFY(result.has_value());
        QCOMPARE(*result, expected);
        if (w) {
            route->close(QStringLiteral("again"));  // a second close changes nothing
            QCOMPARE(*result, expected);
        }
    }

    void focusReturnsToThePageWhenTheSheetCloses() {
        auto w = window(900, 700);
        auto* field = new QPushButton(QStringLiteral("页面按钮"), w.get());
        field->show();
        field->setFocus();
        auto* route = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(50), footerButton(), 0.8); });
        QVERIFY(route->content()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == route->content());
        field->setFocus(Qt::TabFocusReason);  // traversal out of the sheet is pulled back
        QVERIFY(QApplication::focusWidget() != field);
        route->dismiss();
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void twoOpenSheetsLetEachOtherKeepTheFocus() {
        auto w = window(900, 700);
        auto* first = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(50), footerButton(), 0.8); });
        auto* second = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(50), footerButton(), 0.8); });
        auto* inFirst = first->content()->findChild<QPushButton*>();
        QVERIFY(inFirst);
        inFirst->setFocus(Qt::TabFocusReason);  // neither sheet pulls it back into itself for ever
        QCOMPARE(QApplication::focusWidget(), inFirst);
        second->dismiss();
        first->dismiss();
    }

    void twoOpenSheetsShareTheFocus_data() {
        QTest::addColumn<bool>("upperClosesFirst");
        QTest::newRow("upper sheet closes first") << true;
        QTest::newRow("lower sheet closes first") << false;
    }
    void twoOpenSheetsShareTheFocus() {
        QFETCH(bool, upperClosesFirst);
        auto w = window(900, 700);
        auto* field = new QPushButton(QStringLiteral("页面按钮"), w.get());
        field->show();
        field->setFocus();
        QPushButton* lowerButton = nullptr;
        auto* lower = VlSheetRoute::open(
            w.get(), [&](VlSheetRoute*) { return new VlSheet(bodyWithBottomButton(40, lowerButton), nullptr, 0.8); });
        QPushButton* upperButton = nullptr;
        auto* upper = VlSheetRoute::open(
            w.get(), [&](VlSheetRoute*) { return new VlSheet(bodyWithBottomButton(40, upperButton), nullptr, 0.8); });
        QVERIFY(focusIsIn(upper));

        lowerButton->setFocus(Qt::TabFocusReason);  // into another open sheet: left there
        QCOMPARE(QApplication::focusWidget(), lowerButton);
        upperButton->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), upperButton);
        field->setFocus(Qt::TabFocusReason);  // out of every sheet: pulled into the upper one
        QVERIFY(focusIsIn(upper));

        VlSheetRoute* first = upperClosesFirst ? upper : lower;
        VlSheetRoute* second = upperClosesFirst ? lower : upper;
        first->dismiss();
        QVERIFY(focusIsIn(second));
        field->setFocus(Qt::TabFocusReason);
        QVERIFY(focusIsIn(second));
        second->dismiss();
        QCOMPARE(QApplication::focusWidget(), field);
        field->setFocus(Qt::TabFocusReason);  // no guard is left to pull it anywhere
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void hostWindowDeletedWithSheetsOpen() {
        auto other = window(400, 300);
        auto* otherField = new QPushButton(QStringLiteral("另一个窗口"), other.get());
        otherField->show();
        auto w = window(900, 700);
        QPushButton* button = nullptr;
        VlSheetRoute::open(w.get(), [&](VlSheetRoute*) { return new VlSheet(bodyWithBottomButton(40, button), nullptr, 0.8); });
        VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(50), footerButton(), 0.8); });
        button->setFocus(Qt::TabFocusReason);
        w.reset();
        QApplication::setActiveWindow(other.get());
        otherField->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), otherField);
    }

    void buttonAtTheBottomOfTheBodyTakesClicks_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("bodyHeight");
        QTest::newRow("dialog, short body") << 900 << 60;
        QTest::newRow("dialog, tall body") << 900 << 1500;
        QTest::newRow("bottom sheet, short body") << 500 << 60;
        QTest::newRow("bottom sheet, tall body") << 500 << 1500;
        QTest::newRow("dialog, body grows once open") << 900 << -120;
        QTest::newRow("bottom sheet, body grows once open") << 500 << -120;
    }
    void buttonAtTheBottomOfTheBodyTakesClicks() {
        QFETCH(int, windowWidth);
        QFETCH(int, bodyHeight);
        auto w = window(windowWidth, 700);
        QPushButton* button = nullptr;
        QWidget* body = nullptr;
        auto* route = VlSheetRoute::open(w.get(), [&](VlSheetRoute*) {
            body = bodyWithBottomButton(qAbs(bodyHeight), button);
            return new VlSheet(body, nullptr, 0.8);
        });
        auto* sheet = static_cast<VlSheet*>(route->content());
        if (bodyHeight < 0) {  // the body's last row arrives after the sheet has opened
            button = new QPushButton(QStringLiteral("稍后"));
            body->layout()->addWidget(button);
            button->show();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        QScrollBar* bar = sheet->scrollArea()->verticalScrollBar();
        if (qAbs(bodyHeight) > 500) bar->setValue(bar->maximum());
        else QCOMPARE(bar->maximum(), 0);  // a short body fits without scrolling
        const QRect viewport(sheet->scrollArea()->viewport()->mapTo(w.get(), QPoint(0, 0)),
                             sheet->scrollArea()->viewport()->size());
        const QRect onWindow(button->mapTo(w.get(), QPoint(0, 0)), button->size());
        QVERIFY2(viewport.contains(onWindow), "the button lies fully inside the visible body");
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() - 3));
        QCOMPARE(clicked.count(), 2);
        route->dismiss();
    }

    // A control that Tab brings the focus to is scrolled into view inside the scroll area that
    // holds it, also when Tab comes from outside that area: from the sheet itself into its body,
    // from a page's header into the page.
    void tabScrollsTheFocusedControlIntoView_data() {
        QTest::addColumn<bool>("inSheet");
        QTest::newRow("a sheet's body") << true;
        QTest::newRow("a page") << false;
    }
    void tabScrollsTheFocusedControlIntoView() {
        QFETCH(bool, inSheet);
        vlFollowFocus();
        auto w = window(1000, 600);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QPushButton* button = nullptr;
        QScrollArea* area = nullptr;
        if (inSheet) {
            auto* route = VlSheetRoute::open(w.get(), [&button](VlSheetRoute*) {
                return new VlSheet(bodyWithBottomButton(1500, button), nullptr, 0.8);
            });
            area = static_cast<VlSheet*>(route->content())->scrollArea();
        } else {
            auto* column = new QVBoxLayout(w.get());
            column->addWidget(new QPushButton(QStringLiteral("返回")));
            area = vlTransparentScrollArea(bodyWithBottomButton(1500, button));
            column->addWidget(area, 1);
            QCoreApplication::processEvents();
            w->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        const QRect viewport(area->viewport()->mapTo(w.get(), QPoint()), area->viewport()->size());
        QVERIFY2(viewport.contains(QRect(button->mapTo(w.get(), QPoint()), button->size())), "the focused button is in sight");
    }

    // A double click on a sheet's button (a common habit with "确定") closes the sheet with its first
    // click; its second click must not press the list under the sheet.
    void aDoubleClickOnASheetsButtonStaysInTheSheet_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog") << 1000;
        QTest::newRow("bottom sheet") << 500;
    }
    void aDoubleClickOnASheetsButtonStaysInTheSheet() {
        QFETCH(int, width);
        auto w = window(width, 700);
        int rowClicks = 0;
        rowUnder(w.get(), rowClicks);
        QPushButton* ok = nullptr;
        auto result = showVlSheet<bool>(VlSheetId::glossary, w.get(), [&ok](VlSheetRoute* route) -> QWidget* {
            ok = new QPushButton(QStringLiteral("收起"));
            QObject::connect(ok, &QPushButton::clicked, route, [route] { route->close(true); });
            return new VlSheet(body(100), ok, 0.5);
        });
        QVERIFY(ok);
        // As the window system sends it: press, release, press (the double click), release.
        QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {}, ok->mapTo(w.get(), ok->rect().center()));
        QCoreApplication::processEvents();
        QVERIFY(result.isReady());
        QCOMPARE(rowClicks, 0);
        // The gesture over, the list takes clicks again.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->rect().center());
        QCOMPARE(rowClicks, 1);
    }

    // The scrim dismisses on a tap (press and release on it); its press alone does not hand the
    // release to the list beneath, nor does a double click on it.
    void aTapOnTheScrimStaysInTheSheet_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("click") << false;
        QTest::newRow("double click") << true;
    }
    void aTapOnTheScrimStaysInTheSheet() {
        QFETCH(bool, doubleClick);
        auto w = window(1000, 700);
        int rowClicks = 0;
        rowUnder(w.get(), rowClicks);
        VlSheetRoute* route = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(100), nullptr, 0.5); });
        QPointer<VlSheetRoute> alive = route;
        const QPoint scrim(10, 10);
        QVERIFY(!route->contentRect().contains(scrim));
        if (doubleClick) {
            QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {}, scrim);
        } else {
            QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, scrim);
            QVERIFY(alive && alive->isVisible());  // not on the press: its release would go astray
            QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, scrim);
        }
        QCoreApplication::processEvents();
        QVERIFY(!alive || !alive->isVisible());
        QCOMPARE(rowClicks, 0);
    }

    void tallBodyScrollsUnderAFadeWhileTheFooterStays() {
        auto w = window(900, 600);
        auto* route = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(2000), footerButton(), 0.8); });
        auto* sheet = static_cast<VlSheet*>(route->content());
        QVERIFY(sheet->body()->more());
        QVERIFY(sheet->findChild<QWidget*>("vl-scroll-fade")->isVisible());
        QScrollBar* bar = sheet->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(!sheet->body()->more());
        auto* save = sheet->findChild<QWidget*>("sheet-save");
        const QRect saveInSheet(save->mapTo(sheet, QPoint(0, 0)), save->size());
        QVERIFY(sheet->rect().contains(saveInSheet));
        route->dismiss();
    }

    // The tall body is no Tab stop of its own (a screen reader would read it as a nameless scroll
    // area): Tab goes from the sheet to the footer's button, and the scroll keys pressed on the
    // sheet as it opens, or the page keys on that button, scroll the body.
    void theScrollKeysScrollTheBodyFromWhereTheFocusIs_data() {
        QTest::addColumn<bool>("onTheButton");
        QTest::newRow("the sheet as it opens") << false;
        QTest::newRow("the footer's button") << true;
    }
    void theScrollKeysScrollTheBodyFromWhereTheFocusIs() {
        QFETCH(bool, onTheButton);
        auto w = window(900, 600);
        auto* route = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(2000), footerButton(), 0.8); });
        auto* sheet = static_cast<VlSheet*>(route->content());
        QVERIFY(!(sheet->scrollArea()->focusPolicy() & Qt::TabFocus));
        QWidget* focus = QApplication::focusWidget();
        QCOMPARE(focus, sheet);
        if (onTheButton) {
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
            QCOMPARE(focus, sheet->findChild<QWidget*>("sheet-save"));
        }
        QScrollBar* bar = sheet->scrollArea()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(focus, Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->pageStep());
        if (!onTheButton) {  // a button keeps its arrows for moving the focus
            QTest::keyClick(focus, Qt::Key_Up);
            QCOMPARE(bar->value(), bar->pageStep() - bar->singleStep());
            QTest::keyClick(focus, Qt::Key_Down);
        }
        QTest::keyClick(focus, Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
        route->dismiss();
    }

    // The title stands above the scrolling body, inside the body's padding, and stays where it is
    // as the body scrolls to its end; a short sheet is sized for title, body and footer together.
    void titleStaysAboveTheScrollingBody_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bodyHeight");
        QTest::newRow("dialog, tall body") << 900 << 2000;
        QTest::newRow("bottom sheet, tall body") << 500 << 2000;
        QTest::newRow("dialog, short body") << 900 << 80;
    }
    void titleStaysAboveTheScrollingBody() {
        QFETCH(int, width);
        QFETCH(int, bodyHeight);
        auto w = window(width, 600);
        QLabel* title = nullptr;
        auto* route = VlSheetRoute::open(w.get(), [&](VlSheetRoute*) {
            auto* sheet = new VlSheet(body(bodyHeight), footerButton(), 0.8, std::nullopt, QMarginsF(24, 20, 24, 20));
            title = new QLabel(QStringLiteral("止盈 / 止损"));
            sheet->setTitle(title, 16);
            return sheet;
        });
        auto* sheet = static_cast<VlSheet*>(route->content());
        QCoreApplication::processEvents();
        QVERIFY(title->isVisible());
        QVERIFY(!sheet->scrollArea()->isAncestorOf(title));
        const QPoint before = title->mapTo(sheet, QPoint(0, 0));
        const QPoint area = sheet->scrollArea()->mapTo(sheet, QPoint(0, 0));
        QCOMPARE(before.x(), area.x() + 24);
        QCOMPARE(area.y() - (before.y() + title->height()), 16);
        QScrollBar* bar = sheet->scrollArea()->verticalScrollBar();
        if (bodyHeight > 600) QVERIFY(bar->maximum() > 0);
        else QCOMPARE(bar->maximum(), 0);  // room for the title too: nothing to scroll
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(title->mapTo(sheet, QPoint(0, 0)), before);
        route->dismiss();
    }

    void shortBodyShowsNoFade() {
        auto w = window(900, 600);
        auto* route = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(80), footerButton(), 0.8); });
        auto* sheet = static_cast<VlSheet*>(route->content());
        QVERIFY(!sheet->body()->more());
        QCOMPARE(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);
        route->dismiss();
    }

    // A full-width footer button ran on under the body's scroll bar, wider than the fields above
    // it by the bar's width; it ends where the body's content ends, also once the bar comes or goes.
    // The bar stands over the body's padding: both end 12 (margin) + 1 (border) + 24 (padding) in
    // from the sheet's right end, with the bar or without it.
    void footerEndsWhereTheBodyEnds_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("openHeight");
        QTest::addColumn<int>("laterHeight");
        QTest::newRow("dialog, short body") << 900 << 80 << 0;
        QTest::newRow("dialog, tall body") << 900 << 2000 << 0;
        QTest::newRow("bottom sheet, tall body") << 500 << 2000 << 0;
        QTest::newRow("dialog, body grows once open") << 900 << 80 << 2000;
        QTest::newRow("dialog, body shrinks once open") << 900 << 2000 << 80;
    }
    void footerEndsWhereTheBodyEnds() {
        QFETCH(int, windowWidth);
        QFETCH(int, openHeight);
        QFETCH(int, laterHeight);
        auto w = window(windowWidth, 600);
        QWidget* content = body(openHeight);
        auto* route = VlSheetRoute::open(w.get(), [content](VlSheetRoute*) { return new VlSheet(content, footerButton(), 0.8); });
        auto* sheet = static_cast<VlSheet*>(route->content());
        if (laterHeight > 0) {
            content->setMinimumHeight(laterHeight);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        }
        const int tall = laterHeight > 0 ? laterHeight : openHeight;
        QCOMPARE(sheet->scrollArea()->verticalScrollBar()->isVisible(), tall > 600);
        auto* save = sheet->findChild<QWidget*>("sheet-save");
        const auto rightEdge = [&w](const QWidget* widget) { return widget->mapTo(w.get(), QPoint(widget->width(), 0)).x(); };
        QCOMPARE(rightEdge(save), rightEdge(content));
        QCOMPARE(save->mapTo(w.get(), QPoint()).x(), content->mapTo(w.get(), QPoint()).x());
        QCOMPARE(rightEdge(sheet) - rightEdge(content), 12 + 1 + 24);
        route->dismiss();
    }
};

QTEST_MAIN(SheetTest)
#include "test_sheet.moc"
