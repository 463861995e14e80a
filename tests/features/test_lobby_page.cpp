// The practice lobby on a window of its own, its data answered by the test: a refresh of the
// modes that fails shows the error card with its retry in the mode area (not placeholders that
// never end), and the retry fetches the modes again. Rebuilding the header's actions (a theme
// switch, a new width) never makes the window wider than it was asked to be.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/state/providers.h"
#include "design/theme/vl_theme.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/state/lobby_providers.h"
#include "features/lobby/ui/lobby_page.h"
#include "features/lobby/ui/views/custom_train_sheet.h"
#include "features/lobby/ui/views/mode_grid.h"
#include "support/find_by_key.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QAbstractButton>
#include <QMap>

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
    int refreshes = 0;
};

QCoro::Task<QList<TrainMode>> serveModes(std::shared_ptr<ModesServer> server) {
    if (server->failing) throw ApiException(QStringLiteral("服务忙"), 503);
    co_return fixtureModes();
}

template <class T>
QCoro::Task<T> value(T v) {
    co_return v;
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

    void failedRefreshShowsTheErrorCardAndRetries() {
        LobbyPage page;
        page.resize(1360, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QVERIFY2(shown(&page, QStringLiteral("lobby-mode-grid")), qPrintable(debugKeys(&page)));

        _server->failing = true;
        _container->invalidate(lobbyModesProvider);  // what the pull to refresh does to the modes
        settle();
        QVERIFY(shown(&page, QStringLiteral("lobby-modes-error")));
        QVERIFY(shown(&page, QStringLiteral("async-error-retry")));
        QVERIFY(!shown(&page, QStringLiteral("sk-lobby-tiles")));
        QVERIFY(!shown(&page, QStringLiteral("lobby-mode-grid")));

        _server->failing = false;
        QAbstractButton* retry = nullptr;
        for (auto* button : page.findChildren<QAbstractButton*>(QStringLiteral("async-error-retry")))
            if (button->isVisible()) retry = button;
        retry->click();
        settle();
        QCOMPARE(_server->refreshes, 1);
        QVERIFY(shown(&page, QStringLiteral("lobby-mode-grid")));
        QVERIFY(!shown(&page, QStringLiteral("lobby-modes-error")));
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

    // The old actions stayed in the header beside the new ones until deleted, so for a moment the
    // header needed twice their width and a 700 px window grew to 917 px and stayed so.
    // "开始" stays where the pointer found it whatever the trainee picks in "指定训练": the line that
    // says the game will not count, a setup's description and the longer "开始（不计分）" come and
    // go in room kept for them.
    void theCustomSheetsStartButtonKeepsItsPlace_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1360, 860);
        QTest::newRow("700 wide") << QSize(700, 860);
        QTest::newRow("the smallest window") << QSize(960, 640);
    }
    void theCustomSheetsStartButtonKeepsItsPlace() {
        QFETCH(QSize, size);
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
        const auto startAt = [&] {
            QWidget* start = shownWidget(QStringLiteral("custom-start"));
            return start ? QRect(start->mapTo(&window, QPoint()), start->size()) : QRect();
        };
        const QRect first = startAt();
        QVERIFY(first.isValid());
        const QString years = QStringLiteral("preset-2015-2015");
        for (const QString& key : {years, QStringLiteral("setup-up"), years, QStringLiteral("setup-range"),
                                   QStringLiteral("setup-range")}) {
            QWidget* chip = shownWidget(key);
            QVERIFY2(chip, qPrintable(key));
            QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle();
            QCOMPARE(startAt(), first);
        }
        QVERIFY(shownWidget(QStringLiteral("custom-nonscoring")) == nullptr);
    }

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
