// Scroll fade, option chip, snackbar host, pull to refresh and the embedded icon font.

#include "design/theme/vl_icons.h"
#include "design/controls/vl_option_chip.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/feedback/vl_snackbar.h"
#include "design/theme/vl_theme.h"
#include "support/fake_scheduler.h"
#include "support/find_by_key.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace vl;
using vl::test::findByKey;

namespace {

QScrollArea* scrollOf(int contentHeight, QWidget** content = nullptr) {
    auto* area = new QScrollArea();
    area->setWidgetResizable(true);
    auto* inner = new QWidget();
    inner->setMinimumHeight(contentHeight);
    area->setWidget(inner);
    if (content) *content = inner;
    return area;
}

void wheel(QWidget* target, int dy) {
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// A refresh that counts its start and runs until `release` is set.
QCoro::Task<void> refreshUntil(int& started, const bool& release) {
    ++started;
    while (!release) co_await Scheduler::current().delay(100);
}

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void scrollFadeFollowsWhatRemains() {
        QWidget* content = nullptr;
        VlScrollFade fade(scrollOf(100, &content));
        fade.resize(300, 200);
        fade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fade));
        auto* strip = findByKey(&fade, "vl-scroll-fade");
        QVERIFY(!fade.more());
        QVERIFY(!strip->isVisible());

        content->setMinimumHeight(600);  // content grows: fade without any scrolling
        QCoreApplication::processEvents();
        QVERIFY(fade.more());
        QVERIFY(strip->isVisible());
        QVERIFY(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(strip->height(), 24);

        QScrollBar* bar = fade.area()->verticalScrollBar();
        bar->setValue(bar->maximum() - 1);  // one pixel left counts as the end
        QVERIFY(!fade.more());
        bar->setValue(bar->maximum() - 2);
        QVERIFY(fade.more());

        fade.resize(300, 900);  // everything fits again
        QCoreApplication::processEvents();
        QVERIFY(!fade.more());
    }

    void horizontalFadeSitsAtTheRightEdge() {
        auto* area = new QScrollArea();
        area->setWidgetResizable(true);
        auto* inner = new QWidget();
        inner->setMinimumWidth(1000);
        area->setWidget(inner);
        VlScrollFade fade(area, &VlPalette::surface, Qt::Horizontal);
        fade.resize(300, 120);
        fade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fade));
        auto* strip = findByKey(&fade, "vl-scroll-fade");
        QVERIFY(fade.more());
        QCOMPARE(strip->width(), 24);
        QCOMPARE(strip->geometry().right(), area->viewport()->mapTo(&fade, QPoint(0, 0)).x() + area->viewport()->width() - 1);
    }

    void optionChipTapsAlwaysCallOnTap_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("unselected") << false;
        QTest::newRow("selected") << true;
    }
    void optionChipTapsAlwaysCallOnTap() {
        QFETCH(bool, selected);
        int taps = 0;
        VlOptionChip chip(QStringLiteral("日线"), selected, [&] { ++taps; });
        chip.resize(chip.sizeHint());
        chip.show();
        QTest::mouseClick(&chip, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(chip.isSelected(), selected);  // the caller decides what a tap means
    }

    void optionChipIsTallerOnNarrowWindows() {
        QWidget window;
        auto* chip = new VlOptionChip(QStringLiteral("周线"), false, [] {}, &window);
        window.resize(1000, 400);
        const int wide = chip->sizeHint().height();
        window.resize(760, 400);
        QVERIFY(chip->sizeHint().height() >= wide + 20);  // 12 px above and below the label
    }

    void snackbarsQueueAndHideOnTime() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* host = VlSnackbarHost::of(&window);
        QCOMPARE(VlSnackbarHost::of(&window), host);  // one host per window
        host->show({.message = QStringLiteral("已保存"), .durationMs = 3000, .actionLabel = {}, .onAction = {},
                    .key = {}});
        host->show({.message = QStringLiteral("已复制"), .durationMs = 0, .actionLabel = {}, .onAction = {}, .key = {}});
        QCOMPARE(host->currentMessage(), QStringLiteral("已保存"));
        QCOMPARE(host->waiting(), 1);
        clock.advance(2999);
        QCOMPARE(host->currentMessage(), QStringLiteral("已保存"));
        clock.advance(1);
        QCOMPARE(host->currentMessage(), QStringLiteral("已复制"));
        clock.advance(60000);  // duration 0 stays until hidden
        QVERIFY(host->isShowing());
        host->hideCurrent();
        QVERIFY(!host->isShowing());
        QCOMPARE(clock.pendingCount(), 0);
    }

    // A bar that stays until dismissed has a close button; only a timed one has none. A bar can be
    // dismissed by its key, queued ones with it.
    void persistentSnackbarsCloseAndDismissByKey() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* host = VlSnackbarHost::of(&window);
        host->show({.message = QStringLiteral("登录已过期"), .durationMs = 0, .actionLabel = QStringLiteral("去登录"), .onAction = {},
                    .key = QStringLiteral("stays")});
        QVERIFY(findByKey(host->currentBar(), "vl-snackbar-close"));
        findByKey<QAbstractButton>(host->currentBar(), "vl-snackbar-close")->click();
        QVERIFY(!host->isShowing());

        host->show({.message = QStringLiteral("已保存"), .durationMs = 4000, .actionLabel = {}, .onAction = {}, .key = QStringLiteral("timed")});
        QVERIFY(!host->currentBar()->findChild<QWidget*>(QStringLiteral("vl-snackbar-close")));
        host->show({.message = QStringLiteral("登录已过期"), .durationMs = 0, .actionLabel = {}, .onAction = {}, .key = QStringLiteral("stays")});
        host->dismiss(QStringLiteral("stays"));
        QCOMPARE(host->waiting(), 0);
        QCOMPARE(host->currentMessage(), QStringLiteral("已保存"));
        host->dismiss(QStringLiteral("timed"));
        QVERIFY(!host->isShowing());
    }

    // Given an area (the page beside the navigation), the bar stands over it, clear of the rest.
    void snackbarStandsOverItsArea() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(700, 600);
        auto* rail = new QWidget(&window);
        rail->setGeometry(0, 0, 96, 600);
        auto* page = new QWidget(&window);
        page->setGeometry(97, 0, 603, 600);
        window.show();
        auto* host = VlSnackbarHost::of(&window);
        host->setArea(page);
        host->show({.message = QStringLiteral("登录已过期，请重新扫码。可以继续当游客练，记录和画像要重新登录才看得到"), .durationMs = 0,
                    .actionLabel = QStringLiteral("去登录"), .onAction = {}, .key = {}});
        QVERIFY(host->geometry().left() >= page->geometry().left());
        QVERIFY(host->geometry().right() <= page->geometry().right());
        QVERIFY(qAbs(host->geometry().center().x() - page->geometry().center().x()) <= 1);
        page->setGeometry(150, 0, 550, 600);  // the page moves: the bar follows
        QVERIFY(qAbs(host->geometry().center().x() - page->geometry().center().x()) <= 1);
    }

    void snackbarActionRunsAndHides() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(800, 600);
        window.show();
        int undone = 0;
        auto* host = VlSnackbarHost::of(&window);
        host->show({.message = QStringLiteral("已删除"), .durationMs = 4000, .actionLabel = QStringLiteral("撤销"),
                    .onAction = [&] { ++undone; }, .key = QStringLiteral("history-deleted")});
        QVERIFY(findByKey(&window, "history-deleted")->isVisible());
        findByKey<QPushButton>(&window, "vl-snackbar-action")->click();
        QCOMPARE(undone, 1);
        QVERIFY(!host->isShowing());
        QCOMPARE(clock.pendingCount(), 0);
    }

    void pullPastTheTopRefreshes_data() {
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<int>("notches");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("three notches at the top") << true << 3 << true;
        QTest::newRow("one notch is not enough") << true << 1 << false;
        QTest::newRow("not at the top: plain scrolling") << false << 3 << false;
    }
    void pullPastTheTopRefreshes() {
        QFETCH(bool, atTop);
        QFETCH(int, notches);
        QFETCH(bool, refreshes);
        vl::test::ScopedFakeScheduler clock;
        int started = 0;
        bool release = false;
        VlPullToRefresh pull(scrollOf(2000), [&] { return refreshUntil(started, release); });
        pull.resize(400, 300);
        pull.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pull));
        if (!atTop) pull.area()->verticalScrollBar()->setValue(50);
        for (int i = 0; i < notches; ++i) wheel(pull.area()->viewport(), 120);
        clock.advance(VlPullToRefresh::kWheelIdleMs);
        QCOMPARE(started, refreshes ? 1 : 0);
        QCOMPARE(pull.isRefreshing(), refreshes);
        if (!refreshes) return;
        QVERIFY(findByKey(&pull, "vl-refresh-indicator")->isVisible());
        for (int i = 0; i < 3; ++i) wheel(pull.area()->viewport(), 120);  // no second refresh meanwhile
        clock.advance(1000);
        QCOMPARE(started, 1);
        release = true;
        clock.advance(100);
        QVERIFY(!pull.isRefreshing());
        QVERIFY(!findByKey(&pull, "vl-refresh-indicator")->isVisible());
    }

    void iconNamesDrawOneGlyphFromTheEmbeddedFont() {
        QVERIFY(!vlLoadIconFont().isEmpty());
        const QFontMetricsF metrics(vlIconFont(24));
        for (const QString& name : {QStringLiteral("home"), QStringLiteral("candlestick_chart"), QStringLiteral("help_outline")})
            QCOMPARE(metrics.horizontalAdvance(name), 24.0);
        for (char32_t tab : {0xF107u, 0xE318u, 0xF33Cu, 0xE559u, 0xF05C5u, 0xF04CAu, 0xF1C2u, 0xE3DDu, 0xF102u,
                             0xE314u, 0xF132u, 0xE347u, 0xEFF2u, 0xE201u})
            QCOMPARE(metrics.horizontalAdvance(vlIconGlyph(tab)), 24.0);
    }
};

QTEST_MAIN(ControlsTest)
#include "test_controls.moc"
