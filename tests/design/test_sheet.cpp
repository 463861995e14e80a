// Sheets: dialog or bottom sheet by window width, their size limits, closing with a value or
// without one, and the fading body under a fixed footer.

#include "design/layout/vl_scroll_fade.h"
#include "design/sheets/vl_sheet.h"
#include "support/fake_scheduler.h"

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
            result = co_await showVlSheet<QString>(host, [&route](VlSheetRoute* r) {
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

    void shortBodyShowsNoFade() {
        auto w = window(900, 600);
        auto* route = VlSheetRoute::open(w.get(), [](VlSheetRoute*) { return new VlSheet(body(80), footerButton(), 0.8); });
        auto* sheet = static_cast<VlSheet*>(route->content());
        QVERIFY(!sheet->body()->more());
        QCOMPARE(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);
        route->dismiss();
    }
};

QTEST_MAIN(SheetTest)
#include "test_sheet.moc"
