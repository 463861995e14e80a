// The practice lobby on a window of its own, its data answered by the test: a refresh of the
// modes that fails shows the error card with its retry in the mode area (not placeholders that
// never end), and the retry fetches the modes again. Rebuilding the header's actions (a theme
// switch, a new width) never makes the window wider than it was asked to be.

#include <QtTest>

#include "core/async/scheduler.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/nav/vl_heading.h"
#include "design/nav/vl_page_header.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/state/lobby_providers.h"
#include "features/lobby/ui/lobby_page.h"
#include "features/lobby/ui/views/custom_train_sheet.h"
#include "features/lobby/ui/views/mode_grid.h"
#include "features/lobby/ui/views/pattern_goal_rows.h"
#include "features/learn/ui/learn_link_views.h"
#include "support/find_by_key.h"
#include "support/placed_page.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/task_probe.h"
#include "support/text_geometry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QMap>
#include <QPainter>
#include <QVBoxLayout>

using namespace vl;

namespace {

Json fixture(const char* name) { return test::stubFixture(QStringLiteral("train/") + QLatin1String(name)); }

QList<TrainMode> fixtureModes() {
    const Json document = fixture("modes.json");
    QList<TrainMode> modes;
    for (const Json& mode : document["modes"]) modes << TrainMode::fromJson(mode);
    return modes;
}

struct ModesServer {
    bool failing = false;
    bool held = false;  // the answer does not come
    int refreshes = 0;
};

QCoro::Task<QList<TrainMode>> serveModes(std::shared_ptr<ModesServer> server) {
    if (server->held) co_await Scheduler::current().delay(600'000);
    if (server->failing) throw ApiException(QStringLiteral("服务忙"), 503);
    co_return fixtureModes();
}

template <class T>
QCoro::Task<T> value(T v) {
    co_return v;
}

// How the next answer of a feed comes: at once, held for a minute of scheduler time, or failed.
enum class Answer { now, held, failed };

template <class T>
QCoro::Task<T> answer(T v, std::shared_ptr<Answer> how) {
    if (*how == Answer::held) co_await Scheduler::current().delay(60000);
    if (*how == Answer::failed) throw ApiException(QStringLiteral("服务忙"), 503);
    co_return v;
}

template <class T>
T fromFixture(const char* name) {
    return T::fromJson(fixture(name));
}

template <class T>
QList<T> fixtureItems(const char* name) {
    QList<T> items;
    const Json document = fixture(name);
    for (const Json& item : document["items"]) items << T::fromJson(item);
    return items;
}

}  // namespace

class LobbyPageTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    std::shared_ptr<ModesServer> _server = std::make_shared<ModesServer>();

    static QString debugKeys(QWidget* root) {
        QStringList keys;
        for (QWidget* w : root->findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && w->isVisible()) keys << w->objectName();
        return keys.join(u' ');
    }
    static bool shown(QWidget* root, const QString& key) { return vl::test::shownByKey(root, key); }
    // Whether the shown "指定" takes a press: it offers the modes of the list the page holds.
    static bool customEnabled(QWidget* root) {
        for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("lobby-custom")))
            if (w->isVisible()) return w->isEnabled();
        return false;
    }

    // What the pull to refresh and a finished game make the lobby's cards and rows read again.
    void readAllAgain() {
        _container->invalidate(suggestionProvider);
        _container->invalidate(weekProvider);
        _container->invalidate(lobbyPatternsProvider);
        _container->invalidate(lobbyGoalsProvider);
        _container->invalidate(lobbyStandingGoalProvider);
    }

private slots:
    void init() {
        setUpProviders();
        _settleTurns = 8;
        _server = std::make_shared<ModesServer>();
        ProviderContainer& c = *_container;
        c.overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        auto server = _server;
        auto api = std::make_shared<LobbyApi>();
        api->recent = [] { return value(QList<SessionRecord>{}); };
        api->suggestion = [] { return value(std::optional<TrainSuggestion>{}); };
        api->refreshModes = [server] { ++server->refreshes; };
        c.overrideWithValue(lobbyApiProvider, std::shared_ptr<const LobbyApi>(api));
        c.overrideWithValue(lobbySheetsProvider, std::make_shared<const LobbySheets>());
        c.overrideWithValue(lobbySessionsRevisionProvider, 0);
        c.overrideWith(lobbyModesProvider, [server](Ref&) { return serveModes(server); });
        c.overrideWith(modePoolsProvider, [](Ref&) { return value(ModePools{}); });
        c.overrideWith(weekProvider, [](Ref&) { return value(std::optional<TrainWeek>{}); });
        c.overrideWith(lobbyPatternsProvider, [](Ref&) { return value(QList<TrainPattern>{}); });
        c.overrideWith(lobbyGoalsProvider, [](Ref&) { return value(QList<TrainGoal>{}); });
        c.overrideWith(lobbyStandingGoalProvider, [](Ref&) { return value(std::optional<QString>{}); });
        c.overrideWith(lobbyStrategyBookProvider, [](Ref&) { return value(StrategyBook{}); });
        c.overrideWith(lobbyLearnLinksProvider, [](Ref&) { return value(LearnLinks{}); });
        c.overrideWith(lobbyProfileProvider, [](Ref&) { return value(std::optional<TrainProfile>{}); });
    }
    void cleanup() { tearDownProviders(); }

    // The page is built before it stands in the window: while the modes load, the placeholder tiles
    // share the width they are laid out at, five and four to a row at 1360 (each (W − 32 − 4 × 12) / 5),
    // nine full rows below 600.
    void theModeSkeletonSharesTheWidthItStandsIn_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("perRow");
        QTest::newRow("1360 wide") << 1360 << QList<int>{5, 4};
        QTest::newRow("500 wide") << 500 << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1};
    }
    void theModeSkeletonSharesTheWidthItStandsIn() {
        QFETCH(int, width);
        QFETCH(QList<int>, perRow);
        _server->held = true;
        QWidget window;
        auto* page = test::placeInShownWindow<LobbyPage>(window, {width, 860});
        QVERIFY(page);
        settle();
        QWidget* tiles = nullptr;
        for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("sk-lobby-tiles")))
            if (w->isVisible()) tiles = w;
        QVERIFY2(tiles, qPrintable(debugKeys(page)));
        QMap<int, QList<QRect>> rows;  // by top
        for (QWidget* block : tiles->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (block->isVisible()) rows[block->y()] << block->geometry();
        QList<int> counts;
        for (const QList<QRect>& row : std::as_const(rows)) counts << int(row.size());
        QCOMPARE(counts, perRow);
        const int columns = perRow.first();
        const qreal tileWidth = (tiles->width() - 32 - (columns - 1) * 12) / qreal(columns);
        for (const QList<QRect>& row : std::as_const(rows))
            for (const QRect& tile : row)
                QVERIFY2(qAbs(tile.width() - tileWidth) <= 1, qPrintable(QStringLiteral("%1 px, %2 wanted").arg(tile.width()).arg(tileWidth)));
        QCOMPARE(rows.first().first().left(), 16);
        _clock->advance(600'000);  // the held answers come, so their waits end with the test
        settle();
    }

    void failedRefreshShowsTheErrorCardAndRetries() {
        LobbyPage page;
        page.resize(1360, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QVERIFY2(shown(&page, QStringLiteral("lobby-mode-grid")), qPrintable(debugKeys(&page)));
        QVERIFY(customEnabled(&page));

        _server->failing = true;
        _container->invalidate(lobbyModesProvider);  // what the pull to refresh does to the modes
        settle();
        QVERIFY(shown(&page, QStringLiteral("lobby-modes-error")));
        QVERIFY(shown(&page, QStringLiteral("async-error-retry")));
        QVERIFY(!shown(&page, QStringLiteral("sk-lobby-tiles")));
        QVERIFY(!shown(&page, QStringLiteral("lobby-mode-grid")));
        QVERIFY2(!customEnabled(&page), "no custom game over modes whose read failed");

        _server->failing = false;
        QAbstractButton* retry = nullptr;
        for (auto* button : page.findChildren<QAbstractButton*>(QStringLiteral("async-error-retry")))
            if (button->isVisible()) retry = button;
        retry->click();
        settle();
        QCOMPARE(_server->refreshes, 1);
        QVERIFY(shown(&page, QStringLiteral("lobby-mode-grid")));
        QVERIFY(customEnabled(&page));
        QVERIFY(!shown(&page, QStringLiteral("lobby-modes-error")));
    }

    // A first list that failed leaves no placeholders above the failure: nothing more comes to
    // them, and the failure stands under the mode header at the top of the page.
    void aFirstFailureLeavesNoPlaceholders_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1360;
        QTest::newRow("narrow") << 700;
    }
    void aFirstFailureLeavesNoPlaceholders() {
        QFETCH(int, width);
        _server->failing = true;
        LobbyPage page;
        page.resize(width, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (int wait = 0; wait < 10; ++wait) {
            _clock->advance(10'000);  // past the retries
            settle();
        }
        QVERIFY2(shown(&page, QStringLiteral("lobby-modes-error")), qPrintable(debugKeys(&page)));
        for (const char* slot : {"sk-lobby-suggest", "sk-lobby-week", "sk-lobby-strategy"}) QVERIFY2(!shown(&page, QString::fromLatin1(slot)), slot);
        QWidget* card = nullptr;
        for (auto* w : page.findChildren<QWidget*>(QStringLiteral("lobby-modes-error")))
            if (w->isVisible()) card = w;
        QVERIFY(card->mapTo(&page, QPoint()).y() < 200);
    }

    // The stub's pools are counted in their units, as a real server words them, so that every
    // pool line of the lobby reads alike.
    void stubPoolsNameTheirUnits() {
        const ModePools pools = readModePools(fixture("pool_facts.json"));
        QVERIFY(!pools.isEmpty());
        for (auto it = pools.cbegin(); it != pools.cend(); ++it) QVERIFY2(!it.value().unit.isEmpty(), qPrintable(it.key()));
    }

    // Tiles side by side show each part on the same line whichever parts a mode leaves out, and
    // inside the tile: the ETF tile has no coverage line, and its pool and blurb stood lower.
    void gridTilesLineUpTheirParts() {
        ModeGrid grid(fixtureModes(), {{QStringLiteral("blind_a"), 18}, {QStringLiteral("etf"), 6}}, readModePools(fixture("pool_facts.json")),
                      [](const TrainMode&) {});
        grid.resize(1232, grid.heightForWidth(1232));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.columns(), 4);
        for (const QString& part : {QStringLiteral("mode-pool-"), QStringLiteral("mode-blurb-")}) {
            QMap<int, QMap<QString, int>> rows;  // tile row → mode → the part's top in its tile
            for (ModeCard* tile : grid.findChildren<ModeCard*>()) {
                if (!tile->isVisible()) continue;
                const QString id = tile->objectName().mid(QStringLiteral("mode-").size());
                auto* label = tile->findChild<QWidget*>(part + id);
                QVERIFY2(label, qPrintable(part + id));
                const QRect box(label->mapTo(tile, QPoint()), label->size());
                QVERIFY2(tile->rect().contains(box), qPrintable(part + id));
                rows[tile->y()][id] = box.top();
            }
            QCOMPARE(rows.size(), 2);
            for (const QMap<QString, int>& row : rows) {
                const QList<int> tops = row.values();
                QStringList shown;
                for (auto it = row.begin(); it != row.end(); ++it) shown << it.key() + u'@' + QString::number(it.value());
                QVERIFY2(std::all_of(tops.begin(), tops.end(), [&](int top) { return top == tops.first(); }),
                         qPrintable(part + QStringLiteral(": ") + shown.join(u' ')));
            }
        }
    }

    // A tile's figures (games played, pool, coverage) are set in the number face; its blurb runs at
    // line height 1.4, and the blurb's band of the tile is two such lines: 2 × 12 × 1.4 = 34 px at
    // text scale 1, not the font's own two lines stretched by 1.4.
    void modeTilesSetTheirFiguresAndBlurbAsStated() {
        ModeGrid grid(fixtureModes(), {{QStringLiteral("blind_a"), 18}}, readModePools(fixture("pool_facts.json")),
                      [](const TrainMode&) {});
        grid.resize(1232, grid.heightForWidth(1232));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ModeCard* tile = nullptr;
        for (ModeCard* card : grid.findChildren<ModeCard*>(QStringLiteral("mode-blind_a")))
            if (card->isVisible()) tile = card;
        QVERIFY(tile);
        for (const QString& key : {QStringLiteral("mode-played-blind_a"), QStringLiteral("mode-pool-blind_a"), QStringLiteral("mode-pool-cov-blind_a")}) {
            auto* label = tile->findChild<VlTextLabel*>(key);
            QVERIFY2(label, qPrintable(key));
            QCOMPARE(label->textFont().families().value(0), vlLoadNumberFont());
            QCOMPARE(label->textFont().pixelSize(), 12);
        }
        QCOMPARE(tile->findChild<VlTextLabel*>(QStringLiteral("mode-played-blind_a"))->textFont().weight(), QFont::Weight(600));
        auto* blurb = tile->findChild<VlTextLabel*>(QStringLiteral("mode-blurb-blind_a"));
        QVERIFY(blurb);
        QCOMPARE(blurb->height(), 34);
        QCOMPARE(blurb->heightForWidth(40), qCeil(blurb->layoutLines(40).size() * 1.4 * 12));
    }

    // A tile's coverage breaks only between its items, at every width it can wrap at: "更新" stood
    // at a line's end with its date on the next line.
    void coverageItemsMoveToTheNextLineWhole() {
        ModeGrid grid(fixtureModes(), {}, readModePools(fixture("pool_facts.json")), [](const TrainMode&) {});
        grid.resize(1232, grid.heightForWidth(1232));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        VlTextLabel* label = nullptr;
        for (VlTextLabel* shown : grid.findChildren<VlTextLabel*>(QStringLiteral("mode-pool-cov-blind_a")))
            if (shown->isVisible()) label = shown;
        QVERIFY(label);
        const auto plain = [](QString text) { return text.remove(QChar(0x2060)).replace(QChar(0x00A0), u' '); };
        const QStringList items = plain(label->text()).split(QStringLiteral(" · "));
        QCOMPARE(items.size(), 2);
        const QFontMetricsF metrics(label->textFont());
        qreal widest = 0;
        for (const QString& item : items) widest = std::max(widest, metrics.horizontalAdvance(item));
        for (int width = qCeil(widest) + 1; width < metrics.horizontalAdvance(label->text()); ++width) {
            const QString lines = plain(label->layoutLines(width).join(u'|'));
            for (const QString& item : items) QVERIFY2(lines.contains(item), qPrintable(QStringLiteral("width %1: %2").arg(width).arg(lines)));
        }
    }

    // "指定训练" lays out only what is there: the setup's description with 4 px above it and the
    // unscored line with 8 px above it only once picked, no room kept for them before; the two
    // checkbox rows meet with no gap.
    void theCustomSheetHasGapsOnlyForWhatItShows_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("picks");
        for (const auto& [name, size] : {std::pair{"1360", QSize(1360, 860)}, std::pair{"700", QSize(700, 860)}}) {
            QTest::addRow("%s, nothing picked", name) << size << QStringList();
            QTest::addRow("%s, a setup", name) << size << QStringList{QStringLiteral("setup-up")};
            QTest::addRow("%s, a year", name) << size << QStringList{QStringLiteral("preset-2015-2015")};
            QTest::addRow("%s, a year and a setup", name) << size
                                                           << QStringList{QStringLiteral("preset-2015-2015"), QStringLiteral("setup-range")};
        }
    }
    void theCustomSheetHasGapsOnlyForWhatItShows() {
        QFETCH(QSize, size);
        QFETCH(QStringList, picks);
        QWidget window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::probe(showCustomTrainSheet(&window, fixtureModes()));
        settle();
        const auto shownWidget = [&](const QString& key) -> QWidget* {
            for (QWidget* w : window.findChildren<QWidget*>(key))
                if (w->isVisible()) return w;
            return nullptr;
        };
        for (const QString& key : picks) {
            QWidget* chip = shownWidget(key);
            QVERIFY2(chip, qPrintable(key));
            QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle();
        }
        QWidget* sheet = shownWidget(QStringLiteral("custom-train-sheet"));
        QVERIFY(sheet);
        const auto top = [&](QWidget* w) { return w->mapTo(sheet, QPoint()).y(); };
        const auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
        QWidget* setupChip = shownWidget(QStringLiteral("setup-up"));
        QWidget* noSt = shownWidget(QStringLiteral("custom-nost"));
        QWidget* hold = shownWidget(QStringLiteral("custom-hold"));
        QVERIFY(setupChip && noSt && hold);
        const bool setup = picks.contains(QStringLiteral("setup-up")) || picks.contains(QStringLiteral("setup-range"));
        QWidget* description = shownWidget(QStringLiteral("setup-description"));
        QCOMPARE(description != nullptr, setup);
        if (description) {
            QCOMPARE(top(description) - bottom(setupChip), 4);
            QCOMPARE(top(noSt) - bottom(description), 8);
        } else {
            QCOMPARE(top(noSt) - bottom(setupChip), 8);
        }
        QCOMPARE(top(hold), bottom(noSt));
        QWidget* unscored = shownWidget(QStringLiteral("custom-nonscoring"));
        QCOMPARE(unscored != nullptr, !picks.isEmpty());
        QWidget* last = hold;
        if (unscored) {
            QCOMPARE(top(unscored) - bottom(hold), 8);
            last = unscored;
        }
        QCOMPARE(sheet->heightForWidth(sheet->width()), bottom(last));
    }

    // Each checkbox row of "指定训练" is one tap target, keyed on the row: a tap on its box, its
    // title or its subtitle switches it, and a second tap switches it back.
    void theCustomSheetsCheckboxRowsSwitchWhereverTapped_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("part");
        for (const char* key : {"custom-nost", "custom-hold"})
            for (const char* part : {"box", "title", "subtitle"}) QTest::addRow("%s by its %s", key, part) << QString::fromLatin1(key) << QString::fromLatin1(part);
    }
    void theCustomSheetsCheckboxRowsSwitchWhereverTapped() {
        QFETCH(QString, key);
        QFETCH(QString, part);
        QWidget window;
        window.resize(1360, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::probe(showCustomTrainSheet(&window, fixtureModes()));
        settle();
        auto* sheet = window.findChild<CustomTrainSheet*>(QStringLiteral("custom-train-sheet"));
        QVERIFY(sheet);
        const auto on = [&] { return key == u"custom-hold" ? sheet->state().hold() : sheet->state().excludeSt(); };
        const bool before = on();
        QWidget* row = window.findChild<QWidget*>(key);
        QVERIFY(row);
        QWidget* target = nullptr;
        if (part == u"box") target = row->findChild<QCheckBox*>();
        else {
            const QList<VlTextLabel*> texts = row->findChildren<VlTextLabel*>();
            if (texts.size() == 2) target = part == u"title" ? texts[0] : texts[1];
        }
        QVERIFY2(target, "the row holds its box, its title and its subtitle");
        for (const bool expected : {!before, before}) {
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            settle();
            QCOMPARE(on(), expected);
            QCOMPARE(row->findChild<QCheckBox*>()->isChecked(), expected);
        }
    }

    // A card or row shows only what the server holds now: after its read failed it takes no room,
    // rather than showing the figures of the read before. The rows below the top cards take no room
    // while their read runs again (a pull to refresh, a finished game) either.
    void cardsShowNothingWhileTheirReadRunsOrAfterItFailed_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("how");
        for (const char* key : {"suggestion-card", "week-card", "lobby-patterns", "lobby-goals", "goal-standing-hold_winner"})
            QTest::addRow("%s after a failed read", key) << QString::fromLatin1(key) << int(Answer::failed);
        for (const char* key : {"lobby-patterns", "lobby-goals", "goal-standing-hold_winner"})
            QTest::addRow("%s while read again", key) << QString::fromLatin1(key) << int(Answer::held);
    }
    void cardsShowNothingWhileTheirReadRunsOrAfterItFailed() {
        QFETCH(QString, key);
        QFETCH(int, how);
        auto next = std::make_shared<Answer>(Answer::now);
        ProviderContainer& c = *_container;
        const auto week = fromFixture<TrainWeek>("week.json");
        const QList<TrainPattern> patterns = fixtureItems<TrainPattern>("patterns.json");
        const QList<TrainGoal> goals = fixtureItems<TrainGoal>("goals.json");
        c.overrideWith(suggestionProvider, [next](Ref&) {
            return answer(std::optional(fromFixture<TrainSuggestion>("suggestion.json")), next);
        });
        c.overrideWith(weekProvider, [next, week](Ref&) { return answer(std::optional(week), next); });
        c.overrideWith(lobbyPatternsProvider, [next, patterns](Ref&) { return answer(patterns, next); });
        c.overrideWith(lobbyGoalsProvider, [next, goals](Ref&) { return answer(goals, next); });
        c.overrideWith(lobbyStandingGoalProvider, [next](Ref&) { return answer(std::optional(QStringLiteral("hold_winner")), next); });
        LobbyPage page;
        page.resize(1360, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QVERIFY2(shown(&page, key), qPrintable(debugKeys(&page)));

        *next = Answer(how);
        readAllAgain();
        settle();
        QVERIFY2(!shown(&page, key), qPrintable(debugKeys(&page)));

        *next = Answer::now;
        _clock->advance(60000);
        readAllAgain();
        settle();
        QVERIFY2(shown(&page, key), qPrintable(debugKeys(&page)));
    }

    // 今天练什么 and 本周练什么 keep their place and their figures while their read runs again: gone
    // for that moment, they pulled the page up under the pointer, and a click meant for
    // 挑一个战法开一局 landed on a mode below.
    void theTopCardsKeepTheirPlaceWhileTheirReadRuns() {
        auto next = std::make_shared<Answer>(Answer::now);
        ProviderContainer& c = *_container;
        const auto week = fromFixture<TrainWeek>("week.json");
        c.overrideWith(suggestionProvider, [next](Ref&) {
            return answer(std::optional(fromFixture<TrainSuggestion>("suggestion.json")), next);
        });
        c.overrideWith(weekProvider, [next, week](Ref&) { return answer(std::optional(week), next); });
        LobbyPage page;
        page.resize(1360, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        const auto place = [&page](const char* key) {
            QWidget* w = nullptr;
            for (QWidget* candidate : page.findChildren<QWidget*>(QLatin1String(key)))
                if (candidate->isVisible()) w = candidate;
            return w ? QRect(w->mapTo(&page, QPoint()), w->size()) : QRect();
        };
        const auto texts = [&page](const char* key) {
            QStringList all;
            for (QWidget* card : page.findChildren<QWidget*>(QLatin1String(key)))
                if (card->isVisible())
                    for (const VlTextLabel* label : card->findChildren<VlTextLabel*>()) all << label->text();
            return all;
        };
        const QRect entry = place("lobby-strategy-cta");
        const QStringList suggestion = texts("suggestion-card"), weekTexts = texts("week-card");
        QVERIFY2(entry.isValid() && !suggestion.isEmpty() && !weekTexts.isEmpty(), qPrintable(debugKeys(&page)));

        *next = Answer::held;
        readAllAgain();
        settle();
        QCOMPARE(place("lobby-strategy-cta"), entry);
        QCOMPARE(texts("suggestion-card"), suggestion);
        QCOMPARE(texts("week-card"), weekTexts);
        _clock->advance(60000);
        settle();
    }

    // The page's top bar and body: the title "练习" is drawn smaller when its room is short, not cut;
    // the key "lobby-page-content" names the pull-to-refresh area itself.
    void theTitleShrinksAndThePullAreaCarriesTheKey() {
        LobbyPage page;
        page.resize(700, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* pull = dynamic_cast<VlPullToRefresh*>(test::findByKey<QWidget>(&page, QStringLiteral("lobby-page-content")));
        QVERIFY(pull);
        auto* header = page.findChild<VlPageHeader*>();
        QVERIFY(header);
        VlHeading* title = header->title();
        const int natural = title->textFont().pixelSize();
        title->resize(QFontMetrics(title->textFont()).horizontalAdvance(QStringLiteral("练习")) / 2, title->height());
        QVERIFY2(title->textFont().pixelSize() < natural, qPrintable(QString::number(natural)));
        QVERIFY(!title->isElided(title->width()));
    }

    // Each chip of the pattern and goal rows is named by the words it shows; its hint is its plain
    // description, not markup. A chip with no pool yet is dimmed as a whole, border and lesson icon
    // with it. A pattern chip is at most 240 px wide, a goal chip at most 262.
    void chipsAreNamedByTheirWordsAndKeepTheirLook() {
        QList<TrainPattern> patterns = fixtureItems<TrainPattern>("patterns.json");
        QVERIFY(!patterns.isEmpty());
        TrainPattern unready = patterns.first();
        unready.id = QStringLiteral("no_pool");
        unready.name = QStringLiteral("一个名字非常非常长的还没建池的形态，长到一行放不下");
        unready.ready = false;
        unready.trainable = true;
        unready.verdict.reset();
        unready.side = PatternSide::entry;
        patterns << unready;
        QList<TrainGoal> goals = fixtureItems<TrainGoal>("goals.json");
        goals.first().title = QStringLiteral("一个标题非常非常长的任务，长到一行放不下，还要再长一点才行");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new PatternRow(patterns, [](const QString&) {}, [](const QString&) {}, {}, {}));
        column->addWidget(new GoalRow(goals, goals.first().id, [](const QString&) {}, {}, {}));
        window.resize(1360, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();

        const TrainPattern& first = patterns.first();
        QWidget* chip = test::findByKey<QWidget>(&window, QStringLiteral("pattern-") + first.id);
        QVERIFY(chip);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(chip);
        QVERIFY(spoken);
        QVERIFY2(spoken->text(QAccessible::Name).contains(first.name), qPrintable(spoken->text(QAccessible::Name)));
        QCOMPARE(spoken->text(QAccessible::Description), first.hint);
        QWidget* goal = test::findByKey<QWidget>(&window, QStringLiteral("goal-") + goals.first().id);
        QVERIFY(goal);
        const QString goalName = QAccessible::queryAccessibleInterface(goal)->text(QAccessible::Name);
        QVERIFY2(goalName.startsWith(goals.first().title) && goalName.contains(QStringLiteral("一直在练")), qPrintable(goalName));
        QCOMPARE(QAccessible::queryAccessibleInterface(goal)->text(QAccessible::Description), goals.first().why);

        QWidget* dimmed = test::findByKey<QWidget>(&window, QStringLiteral("pattern-no_pool"));
        QVERIFY(dimmed);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(dimmed->graphicsEffect());
        QVERIFY2(effect, "the whole chip is dimmed");
        QCOMPARE(effect->opacity(), 0.45);
        QVERIFY(dimmed->width() <= 240);
        QCOMPARE(dimmed->width(), 240);  // its long name fills the most it may take
        QCOMPARE(goal->width(), 262);
    }

    // A chip's lesson icon is laid over it, its right edge 11 px in from the chip's, centred in the
    // chip's height: it never makes the chip taller, also where the icon's tap target is 44 high.
    // Its 22 px of room stand beside every line of the chip: the standing goal's second line and a
    // pattern name longer than its pool line ran under the icon. The whole 14 px cap shows, also in
    // the 14 px target of a wide window, where its top was cut off.
    void aChipsLessonIconLiesOverIt_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("width");
        for (const char* key : {"pattern-vol_break", "pattern-long_name", "goal-hold_winner", "goal-cut_loser"}) {
            QTest::addRow("%s at 1360", key) << QString::fromLatin1(key) << 1360;
            QTest::addRow("%s at 700", key) << QString::fromLatin1(key) << 700;
        }
    }
    void aChipsLessonIconLiesOverIt() {
        QFETCH(QString, key);
        QFETCH(int, width);
        QList<TrainPattern> patterns = fixtureItems<TrainPattern>("patterns.json");
        TrainPattern longName = patterns.first();
        longName.id = QStringLiteral("long_name");
        longName.name = QStringLiteral("放量突破之后第一次缩量回踩确认");
        longName.verdict.reset();
        patterns << longName;
        const QList<TrainGoal> goals = fixtureItems<TrainGoal>("goals.json");
        const LearnLessonRef lesson{QStringLiteral("k-line-basics"), 3, QStringLiteral("K 线")};
        LearnLinkTable lessons;
        for (const char* id : {"vol_break", "long_name", "hold_winner", "cut_loser"}) lessons.entries << qMakePair(QString::fromLatin1(id), lesson);
        const LessonIconMaker icon = [](const QString& phrase, const LearnLessonRef& ref) -> QWidget* { return new LearnRefIcon(phrase, ref); };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* linked = new QWidget;
        auto* plain = new QWidget;
        for (QWidget* holder : {linked, plain}) {
            const bool withLessons = holder == linked;
            auto* rows = new QVBoxLayout(holder);
            rows->addWidget(new PatternRow(patterns, [](const QString&) {}, [](const QString&) {}, withLessons ? lessons : LearnLinkTable{}, icon));
            rows->addWidget(new GoalRow(goals, QStringLiteral("hold_winner"), [](const QString&) {}, withLessons ? lessons : LearnLinkTable{}, icon));
            column->addWidget(holder);
        }
        column->addStretch(1);
        window.resize(width, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        auto* chip = linked->findChild<QWidget*>(key);
        auto* bare = plain->findChild<QWidget*>(key);
        const QString iconKey = key.section(u'-', 0, 0) + QStringLiteral("-learn-") + key.section(u'-', 1);
        auto* shown = linked->findChild<QWidget*>(iconKey);
        QVERIFY(chip && bare && shown);
        QVERIFY(shown->isVisible());
        const QRect at(shown->mapTo(chip, QPoint()), shown->size());
        QCOMPARE(chip->width() - (at.x() + at.width()), 11);
        QVERIFY2(qAbs((at.top() + at.bottom()) - (chip->height() - 1)) <= 1, qPrintable(QStringLiteral("%1..%2 in %3").arg(at.top()).arg(at.bottom()).arg(chip->height())));
        QCOMPARE(chip->height(), bare->height());
        QVERIFY(!plain->findChild<QWidget*>(iconKey));

        const int cap = 14;  // the icon, drawn at the target's right edge
        for (VlTextLabel* label : chip->findChildren<VlTextLabel*>()) {
            const QStringList lines = label->layoutLines(label->width());
            qreal drawn = 0;
            for (const QString& line : lines) drawn = qMax(drawn, QFontMetricsF(label->textFont()).horizontalAdvance(line));
            const int right = label->mapTo(chip, QPoint()).x() + qCeil(qMin<qreal>(drawn, label->width()));
            QVERIFY2(right <= at.right() + 1 - cap,
                     qPrintable(QStringLiteral("「%1」 ends at %2, the icon starts at %3").arg(label->text()).arg(right).arg(at.right() + 1 - cap)));
        }
        QImage alone(cap, cap, QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        {
            QPainter painter(&alone);
            vlPaintIcon(painter, QRectF(0, 0, cap, cap), vlOutlined(QStringLiteral("school")), Qt::black);
        }
        int inkRows = 0;
        for (int y = 0; y < cap; ++y) {
            bool inked = false;
            for (int x = 0; x < cap && !inked; ++x) inked = qAlpha(alone.pixel(x, y)) > 0;
            inkRows += inked;
        }
        const QList<QPair<int, int>> bands = test::inkBands(shown);
        QVERIFY(!bands.isEmpty());
        QCOMPARE(bands.last().second - bands.first().first + 1, inkRows);
    }

    // A section's title stands on its row's middle line: beside "指定", a taller button, it was
    // drawn at the row's top.
    void sectionTitlesStandOnTheirRowsMiddle_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1360") << 1360;
        QTest::newRow("700") << 700;
    }
    void sectionTitlesStandOnTheirRowsMiddle() {
        QFETCH(int, width);
        LobbyPage page;
        page.resize(width, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* custom = test::findByKey<QWidget>(&page, QStringLiteral("lobby-custom"));
        VlTextLabel* title = nullptr;
        for (VlTextLabel* label : page.findChildren<VlTextLabel*>())
            if (label->text() == QStringLiteral("选一个品类")) title = label;
        QVERIFY(custom && title);
        QVERIFY2(custom->height() > title->heightForWidth(title->width()), "the button is the taller one");
        QVERIFY2(qAbs(test::labelMiddle(title, &page) - test::middleOf(custom, &page)) <= 1,
                 qPrintable(QStringLiteral("title %1, button %2").arg(test::labelMiddle(title, &page)).arg(test::middleOf(custom, &page))));
    }

    // The old actions stayed in the header beside the new ones until deleted, so for a moment the
    // header needed twice their width and a 700 px window grew to 917 px and stayed so.
    void rebuiltHeaderKeepsTheWindowWidth_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("themeSwitch");
        QTest::newRow("theme switched") << 700 << true;
        QTest::newRow("window narrowed") << 1360 << false;
    }
    void rebuiltHeaderKeepsTheWindowWidth() {
        QFETCH(int, from);
        QFETCH(bool, themeSwitch);
        const VlBrightness before = VlThemeController::instance().brightness();
        const auto restore = qScopeGuard([before] { VlThemeController::instance().setBrightness(before); });
        LobbyPage page;
        page.resize(from, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();

        if (themeSwitch) VlThemeController::instance().setBrightness(before == VlBrightness::dark ? VlBrightness::light : VlBrightness::dark);
        else page.resize(700, 860);
        settle();

        QCOMPARE(page.width(), 700);
        int actionRows = 0;
        for (QWidget* row : page.findChildren<QWidget*>(QStringLiteral("lobby-actions"))) actionRows += row->isVisible();
        QCOMPARE(actionRows, 1);
    }
};

QTEST_MAIN(LobbyPageTest)
#include "test_lobby_page.moc"
