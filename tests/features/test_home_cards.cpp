// The texts and choices of the home page's side cards: the streak line and the last game's age,
// the next achievement and the shelf's rows, the earned date, where a series' practice leads, the
// leaderboard's own standing and the tier's standing line, and how the wallet's rows and balance line up.

#include <QSet>
#include <QtTest>

#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "features/home/state/home_api.h"
#include "features/home/state/home_boards.h"
#include "features/home/state/home_sources.h"
#include "features/home/ui/cards/home_achievements.h"
#include "features/home/ui/cards/home_leaderboard.h"
#include "features/home/ui/cards/home_report_views.h"
#include "features/home/ui/cards/home_learn_card.h"
#include "features/home/ui/cards/home_status_row.h"
#include "features/home/ui/cards/home_tier_badge.h"
#include "features/home/ui/wallet_page.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/home/ui/home_style.h"

#include "support/fake_scheduler.h"
#include "support/task_probe.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/text_geometry.h"

#include <QTimeZone>
#include <QAbstractButton>

using namespace vl;

namespace {

Json js(const QString& text) { return parseJson(text.toUtf8()); }

// A game of mode "a", labelled "A", with all 60 bars played. One stamp serves as both created_at
// and finished_at, even for a status of "active", so a test that tells records apart by age has to
// vary that argument. `counted` is spelled out because JSON wants a bare true or false.
SessionRecord record(const QString& status, const QString& finishedAt, bool counted = true) {
    return SessionRecord::fromJson(js(QStringLiteral(R"({"session_id":"s","mode":"a","mode_label":"A","status":"%1","total_bars":60,)"
                                                     R"("cursor":60,"created_at":"%2","finished_at":"%2","counted":%3})")
                                          .arg(status, finishedAt, counted ? QStringLiteral("true") : QStringLiteral("false"))));
}

Json fixture(const char* name) { return test::stubFixture(QLatin1String(name)); }

// Wraps a ready value as the task a provider or an API function has to return. The parameter is
// taken by value so that it lives in the coroutine's own frame and not in the caller's.
template <class T>
QCoro::Task<T> value(T v) {
    co_return v;
}

}  // namespace

// The class keeps no state between tests: a slot that needs a scheduler, a container or a window
// makes its own. Where they occur together they are declared in the order clock, container, scope,
// widget, so that destruction runs the other way and the widget goes while the container it reads
// from is still there.
class HomeCards : public QObject {
    Q_OBJECT

    static QString textOf(QWidget* root, const QString& key) {
        auto* label = root->findChild<VlTextLabel*>(key);
        // A missing label reads as an empty string, so a comparison with the expected text fails
        // with a message instead of crashing.
        return label ? label->text() : QString();
    }

private slots:
    // Side by side from 600 px when both entries show, one height; lined up with the grid on a wide
    // window.
    void statusRow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("withPointer");
        QTest::addColumn<QString>("key");
        // 599 and 600 are the two sides of the threshold. The key is the object name of the row as
        // a whole; it is empty when the entries are stacked or when there is just one of them.
        QTest::newRow("599 px") << 599 << false << true << "";
        QTest::newRow("600 px") << 600 << false << true << "home-status-half";
        QTest::newRow("wide") << 1360 << true << true << "home-status-2col";
        QTest::newRow("wide without pointer") << 1360 << true << false << "";
    }
    void statusRow() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(bool, withPointer);
        QFETCH(QString, key);
        std::optional<ActivePointer> pointer;
        if (withPointer) pointer = ActivePointer{QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("A"), 3, 60};
        std::unique_ptr<QWidget> row(homeStatusRow(pointer, {record("finished", "2026-12-14T10:00:00Z")}, width, wide));
        QCOMPARE(row->objectName(), key);
        // The resume strip depends on the pointer alone, while the recent entry is there in all
        // the cases because a finished game is passed in each time.
        QCOMPARE(row->findChild<QWidget*>(QStringLiteral("home-resume")) != nullptr, withPointer);
        QVERIFY(row->findChild<QWidget*>(QStringLiteral("home-recent")));
        // Without a key nothing stands side by side, so the checks on equal tops and bottoms don't
        // apply.
        if (key.isEmpty()) return;
        // Side by side, the strip is as tall as the entry: no empty band under it.
        row->resize(width, row->sizeHint().height());
        // The row has no parent, so no layout sizes it; it has to be given its width and its own
        // preferred height first. The geometries below are relative to the entries' parent, so
        // comparing them counts on both entries having the same one.
        row->show();
        QVERIFY(QTest::qWaitForWindowExposed(row.get()));
        const QRect resume = row->findChild<QWidget*>(QStringLiteral("home-resume"))->geometry();
        const QRect recent = row->findChild<QWidget*>(QStringLiteral("home-recent"))->geometry();
        QCOMPARE(resume.top(), recent.top());
        QCOMPARE(resume.bottom(), recent.bottom());
    }

    // The figures of the status row are in the number face at 12 px: the strip's bar count and the
    // recent entry's return, which share one line with the game's name.
    void statusFiguresInTheNumberFace_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("resume strip's bars") << "第 3 / 60 根";
        QTest::newRow("recent entry's return") << "最近：A · +1.23%";
        QTest::newRow("recent entry's loss") << "最近：A · -0.50%";
    }
    void statusFiguresInTheNumberFace() {
        QFETCH(QString, line);
        // The return is picked to fit the expected line: a hyphen in it means the loss, -0.5,
        // shown as "-0.50%". Otherwise 1.234 is used, shown as "+1.23%", rounded to two decimals
        // with its sign written out. The strip's line holds no hyphen and doesn't depend on the
        // figure.
        const double ret = line.contains(u'-') ? -0.5 : 1.234;
        const SessionRecord finished = SessionRecord::fromJson(js(QStringLiteral(
            R"({"session_id":"s","mode":"a","mode_label":"A","status":"finished","total_bars":60,"cursor":60,)"
            R"("created_at":"2026-12-14T10:00:00Z","score":{"return_pct":%1}})")
                                                                       .arg(ret)));
        const ActivePointer pointer{QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("A"), 3, 60};
        std::unique_ptr<QWidget> row(homeStatusRow(pointer, {finished}, 1360, true));
        VlTextLabel* label = nullptr;
        // The label is found by its complete text, so a line split over several labels would not
        // be found and the test would fail here.
        for (auto* candidate : row->findChildren<VlTextLabel*>())
            if (candidate->text() == line) label = candidate;
        QVERIFY2(label, qPrintable(line));
        // The number face has to come first in the family list, as later families are mere
        // fallbacks. value(0) gives an empty string for a font with no families, which fails the
        // comparison rather than reading past the end.
        QCOMPARE(label->textFont().families().value(0), vlLoadNumberFont());
        QCOMPARE(QFontInfo(label->textFont()).pixelSize(), 12);
    }

    // The shield after the label is only drawn, so the badge's name says "保护期" whenever it shows.
    void tierBadgeNamesTheShield_data() {
        QTest::addColumn<bool>("shielded");
        QTest::addColumn<QString>("name");
        QTest::newRow("protected") << true << "入门 · 保护期";
        QTest::newRow("not protected") << false << "入门";
    }
    void tierBadgeNamesTheShield() {
        QFETCH(bool, shielded);
        QFETCH(QString, name);
        // Declared before the container and the badge, so that it outlives them.
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        container.overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        auto api = std::make_shared<HomeApi>();
        const Json status = {{"tier", {{"label", "入门"}, {"level", 1}}}, {"protected", shielded}};
        // The status is captured by value, because the function stays in the API object and is
        // called later, when the badge asks for its tier.
        api->tier = [status] { return value(TierStatus::fromJson(status)); };
        container.overrideWithValue(homeApiProvider, std::shared_ptr<const HomeApi>(api));
        AppContainerScope scope(container);
        TierBadge badge;
        // The tier arrives through a task, so the name is read only after the scheduler has had a
        // turn. No time has to pass for it.
        clock.advance(0);
        QCOMPARE(badge.accessibleName(), name);
    }

    // Only the backtest lies over home, so that going back returns there; every other link, the
    // wallet's included, takes home's place (the wallet then shows no back arrow).
    void linksReplaceOrPush_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("overHome");
        QTest::newRow("profile") << "home-to-profile" << "/profile" << false;
        QTest::newRow("history") << "home-to-history" << "/history" << false;
        QTest::newRow("backtest") << "home-to-backtest" << "/backtest" << true;
        QTest::newRow("strategy") << "home-to-strategy" << "/strategy" << false;
        QTest::newRow("wallet") << "home-to-wallet" << "/wallet" << false;
    }
    void linksReplaceOrPush() {
        QFETCH(QString, key);
        QFETCH(QString, location);
        QFETCH(bool, overHome);
        ProviderContainer container;
        AppContainerScope scope(container);
        std::unique_ptr<QWidget> links(homeLinks());
        links->show();
        auto* link = links->findChild<QAbstractButton*>(key);
        QVERIFY(link);
        // A real click in the middle of the link, so the test covers the way from the button to
        // the router and not just the location it was built with.
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        QCOMPARE(vlRouter().currentLocation(), location);
        // canPop() tells the two kinds of navigation apart: a page laid over home leaves home
        // underneath to return to, while one that took its place leaves nothing.
        QCOMPARE(vlRouter().canPop(), overHome);
    }

    // Each row decides for itself: its track fills what the label column and its own value leave
    // (8 px on each side), so a short value gets a longer track; a row whose value or sub line does
    // not fit stacks while the others stay on one line.
    void chartBarsFillTheirRows() {
        QFETCH(int, width);
        // The three values differ in length once written out, which is what makes the tracks
        // differ in width. The second mode also has the longest label and a t value.
        const TrainProfile profile = TrainProfile::fromJson(js(R"({"games":9,"enough":true,"by_mode":[
            {"mode":"a","label":"A 股","games":6,"avg_excess_pct":0.5},
            {"mode":"b","label":"商品期货与股指期货","games":2,"avg_excess_pct":-12.25,"excess_t":-1.5},
            {"mode":"c","label":"港股","games":3,"avg_excess_pct":3}]})"));
        const QList<QWidget*> charts = homeCharts(profile, {});
        QWidget* chart = nullptr;
        // Picked by name, so the test doesn't depend on where this chart stands in the list.
        for (QWidget* candidate : charts)
            if (candidate->objectName() == u"home-chart-modes") chart = candidate;
        QVERIFY(chart);
        // heightForWidth() is -1 for a widget whose height doesn't depend on its width; the
        // preferred height is used then.
        chart->resize(width, chart->heightForWidth(width) > 0 ? chart->heightForWidth(width) : chart->sizeHint().height());
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        // Layout requests are posted events, and handling one can post another for a nested
        // widget, so a few rounds are run before anything is measured.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const QList<HomeBarRow*> rows = chart->findChildren<HomeBarRow*>();
        QCOMPARE(rows.size(), 3);
        // A set keeps one entry per distinct width, so a size above 1 means that the tracks are
        // not all equally long.
        QSet<int> trackWidths;
        for (HomeBarRow* row : rows) {
            QVERIFY(row->isOneLine());
            QWidget* track = nullptr;
            QWidget* value = nullptr;
            // Only visible widgets count, since a hidden one with the same name would give a
            // meaningless position.
            for (QWidget* w : row->findChildren<QWidget*>(QStringLiteral("home-bar-track")))
                if (w->isVisible()) track = w;
            for (QWidget* w : row->findChildren<QWidget*>(QStringLiteral("home-bar-value")))
                if (w->isVisible()) value = w;
            QVERIFY(track && value);
            const QRect t(track->mapTo(row, QPoint()), track->size());
            const QRect v(value->mapTo(row, QPoint()), value->size());
            // The label column is 150 px wide from 600 px on and 96 px below that, followed by the
            // 8 px gap: the track starts at 158 in the 900 px card and at 104 in the 560 px one.
            QCOMPARE(t.left(), (width >= 600 ? 150 : 96) + 8);
            // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the
            // edge. The difference is then the gap itself.
            QCOMPARE(v.left() - (t.right() + 1), 8);
            // The value ends flush with the row, so all the width that is left over goes to the
            // track.
            QCOMPARE(v.right() + 1, row->width());
            trackWidths << t.width();
        }
        QVERIFY2(trackWidths.size() > 1, "a shorter value leaves its row a longer track");
        // The charts have no parent to delete them, so the whole list is deleted here, including
        // the charts that were not looked at.
        qDeleteAll(charts);
    }
    // A row stacked for want of width: the label and its value, 2 px, the track at full width, and
    // the sub line right under the track; without a sub line the track ends the row.
    void stackedBarRow_data() {
        QTest::addColumn<bool>("withSub");
        QTest::addColumn<bool>("isSigned");
        QTest::newRow("signed, with a sub line") << true << true;
        QTest::newRow("unsigned, with a sub line") << true << false;
        QTest::newRow("signed, no sub line") << false << true;
    }
    void stackedBarRow() {
        QFETCH(bool, withSub);
        QFETCH(bool, isSigned);
        HomeBar bar;
        bar.label = QStringLiteral("商品期货与股指期货");
        bar.value = -12.25;
        bar.valueText = QStringLiteral("对一直拿着 -12.25pp");
        if (withSub) bar.sub = QStringLiteral("2 局（t=-1.5）");
        const int width = 240;
        HomeBarRow row(bar, 12.25, isSigned);
        // The precondition for the rest: the label and value text together must be too wide for
        // 240 px. If they fitted, the row would take its one-line form and the distances below
        // would not apply.
        QVERIFY(!row.fitsOneLine(width));
        row.resize(width, row.heightForWidth(width));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Finds a visible child by name and, if a text is given, by the text of its label as well.
        // An empty text means that any widget of that name will do.
        const auto shown = [&row](const QString& key, const QString& text = {}) -> QWidget* {
            for (QWidget* w : row.findChildren<QWidget*>(key)) {
                auto* label = qobject_cast<VlTextLabel*>(w);
                if (w->isVisible() && (text.isEmpty() || (label && label->text() == text))) return w;
            }
            return nullptr;
        };
        QWidget* value = shown(QStringLiteral("home-bar-value"));
        QWidget* track = shown(QStringLiteral("home-bar-track"));
        QVERIFY(value && track);
        // The label and the value share this line; its box, not the value's, is what the 2 px are
        // measured from.
        QWidget* head = value->parentWidget();
        const QRect h(head->mapTo(&row, QPoint()), head->size());
        const QRect t(track->mapTo(&row, QPoint()), track->size());
        QCOMPARE(t.width(), width);
        // Both bottom and top are pixels inside their boxes, hence the further 1. A head 20 px
        // high from y = 0 has its bottom at 19; with the track's top at 22 that gives 22 - 19 - 1
        // = 2.
        QCOMPARE(t.top() - h.bottom() - 1, 2);
        if (!withSub) {
            QCOMPARE(t.bottom() + 1, row.height());
            return;
        }
        // A null name matches children of any name, so the sub line is found by its text alone.
        QWidget* sub = shown(QString(), *bar.sub);
        QVERIFY(sub);
        QCOMPARE(sub->mapTo(&row, QPoint()).y(), t.bottom() + 1);
    }

    void chartBarsFillTheirRows_data() {
        // The two widths lie on either side of 600 px, where the label column changes its width.
        QTest::addColumn<int>("width");
        QTest::newRow("wide card") << 900;
        QTest::newRow("narrow card") << 560;
    }

    // Thirty entries carry the note; a delta of 0 is signed, a negative one keeps its own sign.
    void walletBodyRows() {
        QString log;
        // Builds entries s0 to s29, with a comma before all but the first. Entry 1 alone has a
        // delta of -2 and the others have 0, so the first two rows cover both signs. The biz_id
        // matters: the row's widget is looked up as "wallet-row-" followed by it.
        for (int i = 0; i < 30; ++i)
            log += QStringLiteral(R"(%1{"delta":%2,"before":1,"after":1,"biz_type":"settle","biz_id":"s%3","at":"2026-12-11T09:30:00Z"})")
                       .arg(i ? QStringLiteral(",") : QString())
                       .arg(i == 1 ? -2 : 0)
                       .arg(i);
        const WalletSummary wallet = WalletSummary::fromJson(js(QStringLiteral(R"({"balance":3,"awards":0,"log":[%1]})").arg(log)));
        std::unique_ptr<QWidget> body(walletBody(wallet));
        QVERIFY(body->findChild<QWidget*>(QStringLiteral("wallet-more-note")));
        QCOMPARE(textOf(body->findChild<QWidget*>(QStringLiteral("wallet-row-s0")), QStringLiteral("wallet-row-delta")), QStringLiteral("+0"));
        QCOMPARE(textOf(body->findChild<QWidget*>(QStringLiteral("wallet-row-s1")), QStringLiteral("wallet-row-delta")), QStringLiteral("-2"));
        QCOMPARE(textOf(body.get(), QStringLiteral("wallet-awards")), QStringLiteral("还没有挣到过"));
        // This JSON has no "log" at all, which must read as an empty list: the empty state is
        // shown and the note about more entries isn't. The awards line has a wording of its own
        // for 0, and a count otherwise.
        std::unique_ptr<QWidget> empty(walletBody(WalletSummary::fromJson(js(QStringLiteral(R"({"balance":0,"awards":2})")))));
        QVERIFY(empty->findChild<QWidget*>(QStringLiteral("wallet-empty")));
        QVERIFY(!empty->findChild<QWidget*>(QStringLiteral("wallet-more-note")));
        QCOMPARE(textOf(empty.get(), QStringLiteral("wallet-awards")), QStringLiteral("一共挣了 2 笔"));
    }

    // A row's delta keeps one line: too wide for a narrow row, its font is made smaller until the
    // whole figure fits, rather than cut with "…"; with room, it stays at 18 px.
    void walletDeltaShrinksToFit_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("wide") << 600 << false;
        QTest::newRow("narrow") << 120 << true;
    }
    void walletDeltaShrinksToFit() {
        QFETCH(int, width);
        QFETCH(bool, shrunk);
        // Twelve digits and a sign: short enough for a 600 px row at 18 px, too wide for a 120 px
        // one.
        const WalletSummary wallet = WalletSummary::fromJson(js(QStringLiteral(
            R"({"balance":3,"awards":0,"log":[{"delta":123456789012,"before":1,"after":1,"biz_type":"settle","biz_id":"s0","at":"2026-12-11T09:30:00Z"}]})")));
        std::unique_ptr<QWidget> body(walletBody(wallet));
        QWidget* row = body->findChild<QWidget*>(QStringLiteral("wallet-row-s0"));
        QVERIFY(row);
        // The row is taken out of the body before a second unique_ptr owns it; as a child it would
        // be deleted twice. Without a parent it is also a window of its own, which can be set to
        // the width under test.
        row->setParent(nullptr);
        std::unique_ptr<QWidget> owned(row);
        row->resize(width, row->heightForWidth(width) > 0 ? row->heightForWidth(width) : row->sizeHint().height());
        row->show();
        QVERIFY(QTest::qWaitForWindowExposed(row));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        auto* delta = row->findChild<VlTextLabel*>(QStringLiteral("wallet-row-delta"));
        QVERIFY(delta);
        QCOMPARE(delta->text(), QStringLiteral("+123456789012"));
        // text() returns the full figure even when the drawn one is cut, so the cut has to be
        // asked for separately, at the width the label really got.
        QVERIFY(!delta->isElided(delta->width()));
        QCOMPARE(delta->textFont().pixelSize() < 18, shrunk);
    }

    // The log's rows held their texts 4 px nearer the card's edge than the balance card above
    // them; both keep one content edge, on the left and on the right.
    void walletRowsKeepTheBalanceCardsEdges() {
        std::unique_ptr<QWidget> body(walletBody(WalletSummary::fromJson(fixture("train/wallet.json"))));
        body->resize(800, 900);
        body->show();
        QVERIFY(QTest::qWaitForWindowExposed(body.get()));
        // Positions are mapped into the body because the widgets compared sit in different cards.
        // The right edge is one past the last pixel, for both sides of the comparison alike.
        const auto left = [&body](const QWidget* w) { return w->mapTo(body.get(), QPoint()).x(); };
        const auto right = [&body](const QWidget* w) { return w->mapTo(body.get(), QPoint(w->width(), 0)).x(); };
        QWidget* awards = body->findChild<QWidget*>(QStringLiteral("wallet-awards"));
        QWidget* rule = body->findChild<QWidget*>(QStringLiteral("wallet-rule-0"));
        QWidget* row = body->findChild<QWidget*>(QStringLiteral("wallet-row-s-demo-1"));
        QVERIFY(awards && rule && row);
        // The balance card's content edges are read off two of its children: the awards line for
        // the left and the first rule for the right.
        QCOMPARE(left(row->findChild<QWidget*>(QStringLiteral("wallet-row-label"))), left(awards));
        QCOMPARE(right(row->findChild<QWidget*>(QStringLiteral("wallet-row-delta"))), right(rule));
    }

    // "爆竹" beside the balance stood on the figure's bottom, about 5 px below its baseline.
    void walletUnitStandsOnTheBalancesBaseline() {
        std::unique_ptr<QWidget> body(walletBody(WalletSummary::fromJson(fixture("train/wallet.json"))));
        body->resize(800, 900);
        body->show();
        QVERIFY(QTest::qWaitForWindowExposed(body.get()));
        auto* figure = body->findChild<VlTextLabel*>(QStringLiteral("wallet-balance"));
        VlTextLabel* unit = nullptr;
        // The search stays inside the balance card, so the same word elsewhere on the page can't
        // be taken for the unit.
        for (auto* label : body->findChild<QWidget*>(QStringLiteral("wallet-balance-card"))->findChildren<VlTextLabel*>())
            if (label->text() == QStringLiteral("爆竹")) unit = label;
        QVERIFY(figure && unit);
        // Both baselines are in the body's coordinates. Boxes would not do here: labels in fonts
        // of different size can share a bottom edge and still have their letters on different
        // lines. One pixel is allowed for rounding.
        const qreal figureLine = test::labelBaseline(figure, body.get());
        const qreal unitLine = test::labelBaseline(unit, body.get());
        QVERIFY2(qAbs(figureLine - unitLine) <= 1, qPrintable(QStringLiteral("figure on %1, unit on %2").arg(figureLine).arg(unitLine)));
    }

    void streak_data() {
        QTest::addColumn<std::optional<int>>("daysAgo");
        QTest::addColumn<std::optional<DailyStreak>>("streak");
        QTest::addColumn<std::optional<QString>>("line");
        using S = std::optional<DailyStreak>;
        using L = std::optional<QString>;
        // Cells are written in the exact type of their column, since Qt Test checks it:
        // std::optional<int>(0) and not a bare 0. With neither value known the result is no line
        // at all, which is not the same as an empty one.
        QTest::newRow("nothing known") << std::optional<int>() << S() << L();
        QTest::newRow("played today") << std::optional<int>(0) << S() << L(QStringLiteral("今天打过了"));
        // One day ago still continues the run, because today can be added to it; with three days
        // the run is broken.
        QTest::newRow("yesterday") << std::optional<int>(1) << S() << L(QStringLiteral("今天还没打 · 接着连"));
        QTest::newRow("three days ago") << std::optional<int>(3) << S() << L(QStringLiteral("今天还没打 · 连打重新开始"));
        // When both are known the streak decides: three days ago alone would have said that the
        // run starts again.
        QTest::newRow("streak of 5, played") << std::optional<int>(3) << S(DailyStreak{5, true}) << L(QStringLiteral("连打 5 天"));
        QTest::newRow("streak of 0, not played") << std::optional<int>() << S(DailyStreak{0, false})
                                                << L(QStringLiteral("今天还没打 · 打了就是第 1 天"));
        // A negative count reads like 0 and never shows up in the text.
        QTest::newRow("negative days, not played") << std::optional<int>() << S(DailyStreak{-2, false})
                                                  << L(QStringLiteral("今天还没打 · 打了就是第 1 天"));
        QTest::newRow("first day") << std::optional<int>() << S(DailyStreak{1, true}) << L(QStringLiteral("连打第 1 天"));
        // Played today but with a count of 0 there is no number worth showing, so the line is the
        // same as for a last game 0 days ago.
        QTest::newRow("no days, played") << std::optional<int>() << S(DailyStreak{0, true}) << L(QStringLiteral("今天打过了"));
    }
    void streak() {
        QFETCH(std::optional<int>, daysAgo);
        QFETCH(std::optional<DailyStreak>, streak);
        QFETCH(std::optional<QString>, line);
        QCOMPARE(streakLine(daysAgo, streak), line);
    }

    // The first counted, finished game decides; others are passed over.
    void lastGameAge() {
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
        // The first record isn't counted and the second isn't finished, so the third, of 11
        // December, decides: 14 - 11 = 3 days. The fourth is newer and would give 1, which shows
        // that the order of the list counts and not the latest date.
        const QList<SessionRecord> records{record("finished", "2026-12-14T10:00:00Z", false), record("active", "2026-12-14T10:00:00Z"),
                                           record("finished", "2026-12-11T10:00:00Z"), record("finished", "2026-12-13T10:00:00Z")};
        QCOMPARE(lastGamesDaysAgo(records, now.toLocalTime()), std::optional<int>(3));
        // Without a qualifying game there is no age, rather than an age of 0, which would mean
        // today.
        QCOMPARE(lastGamesDaysAgo({}, now), std::nullopt);
    }

    // The series title is left out when the node's title already says it, as "拿得住 5 根" does, and
    // is put in front otherwise. The tally follows only when there is one: the first case leaves
    // done and need unset. Its slash stands between no-break spaces, so the expected text has to
    // contain U+00A0 and not ordinary blanks.
    void next() {
        AchievementBook::Next next;
        next.series.title = QStringLiteral("拿得住");
        next.node.title = QStringLiteral("拿得住 5 根");
        QCOMPARE(nextLine(next), QStringLiteral("下一个：拿得住 5 根"));
        next.node.title = QStringLiteral("连续 3 局");
        next.node.done = 2;
        next.node.need = 5;
        QCOMPARE(nextLine(next), QStringLiteral("下一个：拿得住 · 连续 3 局 · 2\u00A0/\u00A05"));
    }

    // However narrow the line, "4 / 10" moves to the next line whole rather than breaking inside.
    void tallyNeverBreaks() {
        const QString tally = achievementTally(4, 10);
        VlTextLabel label(QStringLiteral("成就 ") + tally, HomeStyle::of().heading, &VlPalette::text);
        const QFontMetricsF metrics(HomeStyle::of().heading);
        // Runs through the widths at which the tally fits on a line but the whole text doesn't, so
        // there is always a break. The last line must then be exactly the tally: less would mean a
        // break inside it, more that the break came too early. The metrics must use the label's
        // own font for these limits to hold.
        for (int width = qCeil(metrics.horizontalAdvance(tally)) + 1; width < metrics.horizontalAdvance(label.text()); ++width) {
            const QStringList lines = label.layoutLines(width);
            QVERIFY2(lines.last() == tally, qPrintable(QStringLiteral("width %1: %2").arg(width).arg(lines.join(u'|'))));
        }
    }

    // Every series title keeps to one line inside its slot (cut with an ellipsis when too long), a
    // lit one at 12 px and weight 600, and the dots under the titles stay on one line along the shelf.
    void shelfTitlesKeepToOneLine() {
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        AppContainerScope scope(container);
        // The same book feeds the provider and drives the loop below, so the slots looked for are
        // those the strip was given.
        const AchievementBook book = AchievementBook::fromJson(fixture("home/achievements.json"));
        // These overrides must be in place before the strip is built. The daily question and the
        // history are answered as empty, so that the strip waits for neither.
        container.overrideWith(achievementsProvider, [book](Ref&) { return value(book); });
        container.overrideWith(homeDailyQuestionProvider, [](Ref&) { return value(std::optional<DailyQuestion>{}); });
        container.overrideWith(homeHistoryProvider, [](Ref&) { return value(QList<SessionRecord>{}); });
        AchievementStrip strip;
        strip.resize(HomeStyle::of().sideColumn, 400);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        // The shelf appears once its tasks have finished. Each try gives the fake scheduler a
        // turn, and qWaitFor() handles events between the tries.
        QVERIFY(QTest::qWaitFor([&] {
            clock.advance(0);
            return strip.findChild<QWidget*>(QStringLiteral("home-achievements-shelf")) != nullptr;
        }));
        QCoreApplication::processEvents();
        // Empty until the first slot has been measured; that slot's dots then set the height which
        // all the others have to match.
        std::optional<int> dots;
        for (const AchievementSeries& series : book.series) {
            auto* slot = strip.findChild<QWidget*>(QStringLiteral("shelf-") + series.key);
            QVERIFY2(slot && slot->isVisible(), qPrintable(series.key));
            auto* title = slot->findChild<VlTextLabel*>();
            QVERIFY(title);
            QCOMPARE(title->layoutLines(title->width()).size(), 1);
            QCOMPARE(title->textFont().pixelSize(), 12);
            // QFont::DemiBold is weight 600. Series that are not lit keep the normal weight at the
            // same size, so lighting one up doesn't change the height of its title.
            QCOMPARE(title->textFont().weight(), series.lit() ? QFont::DemiBold : QFont::Normal);
            // Being on one line isn't enough: a label wider than its slot would pass that check
            // and still run into its neighbour.
            QVERIFY2(slot->rect().contains(QRect(title->mapTo(slot, QPoint()), title->size())), qPrintable(series.key));
            auto* nodes = slot->findChild<AchievementNodes*>();
            QVERIFY(nodes);
            // Measured from the strip, a frame that all the slots share; within its own slot the
            // position would not show whether the slots themselves are level.
            const int top = nodes->mapTo(&strip, QPoint()).y();
            if (!dots) dots = top;
            QCOMPARE(top, *dots);
        }
    }

    // A node chip is an outline: one not earned has no fill, so what lies under it shows; an earned
    // one is filled with the accent at 12 % opacity.
    void nodeChipFill_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("earned");
        // The keys name nodes in the achievements fixture, one for each state. A node that has
        // been started is drawn without a fill, just like one that hasn't.
        QTest::newRow("earned") << "ach-node-patience-p1" << true;
        QTest::newRow("on its way") << "ach-node-patience-p2" << false;
        QTest::newRow("not started") << "ach-node-notes-n1" << false;
    }
    void nodeChipFill() {
        QFETCH(QString, key);
        QFETCH(bool, earned);
        test::ScopedFakeScheduler clock;
        ProviderContainer container;
        AppContainerScope scope(container);
        QWidget window;
        window.resize(500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto sheet = test::probe(showAchievementSheet(&window, AchievementBook::fromJson(fixture("home/achievements.json"))));
        // One second in steps of 100 ms, with events handled in between, so that work started by
        // one step can go on in the next and the sheet gets its layout.
        for (int i = 0; i < 10; ++i) {
            clock.advance(100);
            QCoreApplication::processEvents();
        }
        auto* chip = window.findChild<QWidget*>(key);
        QVERIFY(chip && chip->width() > 0);
        // Starts fully transparent, so the alpha read afterwards comes from the chip alone.
        QImage image(chip->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground: with the default flags the widget's
        // background would be painted too, and a chip without a fill could look filled.
        chip->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // A few pixels in from the left edge and halfway down, clear of the outline.
        const QColor inside = image.pixelColor(3, chip->height() / 2);
        if (!earned) {
            QCOMPARE(inside.alpha(), 0);
            return;
        }
        const QColor accent = VlTheme::of(nullptr).palette().accent;
        // 0.12 * 255 = 30.6, rounded to 31, so an alpha from 30 to 32 passes.
        QVERIFY2(qAbs(inside.alpha() - qRound(0.12 * 255)) <= 1, qPrintable(QString::number(inside.alpha())));
        // Blending works on premultiplied colours. At an alpha of 31 a channel has only 32 levels,
        // which are about 255 / 31 ≈ 8 apart once converted back, so the accent can't be recovered
        // more closely than that.
        QVERIFY2(qAbs(inside.red() - accent.red()) <= 8 && qAbs(inside.green() - accent.green()) <= 8 &&
                     qAbs(inside.blue() - accent.blue()) <= 8,
                 qPrintable(inside.name() + QStringLiteral(" for ") + accent.name()));
    }

    void shelfRows_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("8 at 4") << 8 << 4 << QList<int>{4, 4};
        QTest::newRow("7 at 4") << 7 << 4 << QList<int>{4, 3};
        // As few rows as the limit allows, filled evenly: 9 at 4 needs three rows and gives 3, 3,
        // 3 rather than 4, 4, 1. Likewise 5 gives 3, 2 and not 4, 1. When it doesn't divide
        // evenly, the earlier rows take the extra ones.
        QTest::newRow("9 at 4") << 9 << 4 << QList<int>{3, 3, 3};
        QTest::newRow("5 at 4") << 5 << 4 << QList<int>{3, 2};
        // No entries give no rows, not one row of 0.
        QTest::newRow("none") << 0 << 4 << QList<int>{};
    }
    void shelfRows() {
        QFETCH(int, count);
        QFETCH(int, perRow);
        QFETCH(QList<int>, rows);
        QCOMPARE(shelfRowsOf(count, perRow), rows);
    }

    // The server's stamp up to its first space, as it wrote it, whatever this machine's zone: a
    // stamp of 23:30 UTC is that day, not the next day of a machine east of UTC.
    void earnedDate_data() {
        QTest::addColumn<QString>("stamp");  // "<none>" for absent
        QTest::addColumn<QString>("line");
        QTest::newRow("date and time, late in the UTC day") << "2026-12-11 23:30:00" << "拿到于 2026-12-11";
        QTest::newRow("no space: all of it") << "2026-12-11T23:30:00Z" << "拿到于 2026-12-11T23:30:00Z";
        // In UTC this moment is 23:30 on 10 December, yet the line keeps the 11th: the stamp is
        // cut as text and never converted.
        QTest::newRow("an offset after the time") << "2026-12-11 07:30:00+08:00" << "拿到于 2026-12-11";
        QTest::newRow("words") << "上周 某天" << "拿到于 上周";
        // The lead-in stays, trailing space included, when there is no stamp.
        QTest::newRow("absent") << "<none>" << "拿到于 ";
    }
    void earnedDate() {
        QFETCH(QString, stamp);
        QFETCH(QString, line);
        QCOMPARE(earnedLine(stamp == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(stamp)), line);
    }

    void trainLocation_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::optional<QString>>("location");
        // An action with nothing to go to has no location, so a caller can tell it from a real
        // one.
        QTest::newRow("empty") << "{}" << std::optional<QString>();
        QTest::newRow("learn") << R"({"route":"learn"})" << std::optional<QString>(QStringLiteral("/learn"));
        QTest::newRow("strategy") << R"({"route":"strategy"})" << std::optional<QString>(QStringLiteral("/strategy"));
        // The space in the pattern is written as "+", the pattern's key is shortened to "pat", and
        // new=1 is added although the action doesn't mention it. Keys that aren't known, such as
        // "extra", are left out.
        QTest::newRow("mode and pattern") << R"({"mode":"blind_a","pattern":"vol break","extra":1})"
                                          << std::optional<QString>(QStringLiteral("/training?mode=blind_a&pat=vol+break&new=1"));
    }
    void trainLocation() {
        QFETCH(QString, action);
        QFETCH(std::optional<QString>, location);
        AchievementSeries series;
        series.action = js(action);
        QCOMPARE(trainLocationFor(series), location);
    }

    void learnCopy_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("done");
        QTest::addColumn<bool>("allReady");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("location");
        // A next key that belongs to no lesson counts as no next lesson, even with 0 read. The
        // detail then depends on the lessons still in the making: "wave" is the one that isn't
        // ready, hence 1.
        QTest::newRow("unknown next, nothing read") << "gone" << 0 << false << "已上线的课都学完了"
                                                   << "另有 1 课还在制作中，做好了会出现在学习路线里" << "/learn";
        QTest::newRow("all read, all ready") << "" << 3 << true << "已上线的课都学完了" << "路线上的课都读完了" << "/learn";
        // With nothing read the title speaks of the first lesson and the detail gives the total;
        // from one lesson on, both switch to the form for carrying on.
        QTest::newRow("first lesson") << "intro" << 0 << false << "从第一课开始：认识市场" << "从认识市场到自己的战法，一共 3 课"
                                      << "/learn/intro";
        QTest::newRow("numbered stage") << "intro" << 1 << false << "接着学：第 1 阶段 · 认识市场" << "读完 1 / 共 3 课" << "/learn/intro";
        // This stage has the number 2, but its title begins with "选修", so it is called an elective
        // and its number isn't shown.
        QTest::newRow("elective stage") << "macd" << 1 << false << "接着学：选修 · 指标" << "读完 1 / 共 3 课" << "/learn/macd";
        // A stage numbered 0 is an elective as well, whatever its title. The lesson is marked as
        // not ready here and is still offered, because the course names it as the next one.
        QTest::newRow("unnumbered stage") << "wave" << 2 << false << "接着学：选修 · 波浪" << "读完 2 / 共 3 课" << "/learn/wave";
    }
    void learnCopy() {
        QFETCH(QString, next);
        QFETCH(int, done);
        QFETCH(bool, allReady);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, location);
        const QString ready = allReady ? QStringLiteral("true") : QStringLiteral("false");
        LearnCourse course = LearnCourse::fromJson(js(QStringLiteral(R"({"stages":[
            {"key":"s1","n":1,"title":"入门","lessons":[{"key":"intro","title":"认识市场","ready":true}]},
            {"key":"s2","n":2,"title":"选修：指标","lessons":[{"key":"macd","title":"指标","ready":true}]},
            {"key":"s3","n":0,"title":"杂谈","lessons":[{"key":"wave","title":"波浪","ready":%1}]}],"done":%2,"total":3})")
                                                             .arg(ready)
                                                             .arg(done)));
        // Set after parsing, so that an empty cell can stand for no next lesson at all.
        course.next = next.isEmpty() ? std::nullopt : std::optional<QString>(next);
        const HomeLearnCopy copy = homeLearnCopy(course);
        QCOMPARE(copy.title, title);
        QCOMPARE(copy.detail, detail);
        QCOMPARE(copy.location, location);
        // The flag must be true exactly when the location leads to a single lesson and not to the
        // course's own page.
        QCOMPARE(copy.lesson, location != QStringLiteral("/learn"));
    }

    void leaderStanding_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("line");
        QTest::newRow("signed out") << "{}" << "登录后你打完的局才会上榜。";
        // A net of 0 has no sign here, whereas 3 is written "+3".
        QTest::newRow("ranked, no net") << R"({"me":{"rank":4,"net_wins":0}})" << "你排第 4（净胜 0 局）。";
        QTest::newRow("ranked, ahead") << R"({"me":{"rank":4,"net_wins":3}})" << "你排第 4（净胜 +3 局）。";
        // What is missing is min_games less games: 5 - 2 = 3. Without window_days in the answer
        // the line speaks of 30 days.
        QTest::newRow("needs 3") << R"({"me":{"games":2,"min_games":5}})" << "你近 30 天打了 2 局，再打 3 局上榜。";
        // 5 - 9 would be -4; the number missing doesn't go below 0.
        QTest::newRow("needs none") << R"({"window_days":7,"me":{"games":9,"min_games":5}})" << "你近 7 天打了 9 局，再打 0 局上榜。";
        // 5000 - 0 is cut to 999, the most that the line will show.
        QTest::newRow("needs at most 999") << R"({"me":{"games":0,"min_games":5000}})" << "你近 30 天打了 0 局，再打 999 局上榜。";
    }
    void leaderStanding() {
        QFETCH(QString, board);
        QFETCH(QString, line);
        QCOMPARE(leaderMeLine(Leaderboard::fromJson(js(board))), line);
    }

    void tierStanding_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("line");
        // A missing window reads as 0 games with a net of 0, and here the zero does get a plus
        // sign, unlike in the leaderboard's line.
        QTest::newRow("tier only") << R"({"tier":{"label":"入门"}})" << "近 0 局净胜 +0 局";
        // The optional parts follow in a fixed order, first the protection and then the next tier,
        // joined by " · ". The tier's own label isn't needed for the line.
        QTest::newRow("behind, protected, next") << R"({"protected":true,"window":{"n":20,"net":-2},"next":{"label":"稳手","require":"净胜 ≥ 6"}})"
                                                 << "近 20 局净胜 -2 局 · 保护期：再低一次就降 · 下一段「稳手」：净胜 ≥ 6";
        // "next" as a bare string is dropped along with its part of the line; the rest is still
        // read.
        QTest::newRow("next is no object") << R"({"window":{"n":3,"net":1},"next":"稳手"})" << "近 3 局净胜 +1 局";
    }
    void tierStanding() {
        QFETCH(QString, status);
        QFETCH(QString, line);
        QCOMPARE(tierStandingLine(TierStatus::fromJson(js(status))), line);
        // The colour is given as a pointer to a palette member and not as a colour, so it can be
        // looked up in whichever palette is in use.
        QCOMPARE(tierBadgeColor(2), &VlPalette::text);
    }
};

QTEST_MAIN(HomeCards)
#include "test_home_cards.moc"
