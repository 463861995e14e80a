// The history page's paging: the requests it sends, how pages join, and which answers it drops.

#include <QtTest>

#include "core/async/scheduler.h"
#include "core/network/api_exception.h"
#include "features/lobby/state/history_loader.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

using namespace vl;

namespace {

SessionRecord row(const QString& id, const QString& mode = QStringLiteral("m")) {
    Json r = parseJson(R"({"mode_label": "L", "status": "finished", "total_bars": 10, "cursor": 10, "created_at": "2024-01-01T00:00:00Z"})");
    r["session_id"] = toStd(id);
    r["mode"] = toStd(mode);
    r["mode_label"] = toStd(QStringLiteral("label-") + mode);
    return SessionRecord::fromJson(r);
}

// Each request waits `delay` ms of scheduler time and answers the next scripted page (or fails).
struct FakeHistoryServer {
    struct Answer {
        QList<SessionRecord> items;
        int total = 0;
        int delay = 10;
        bool fail = false;
        HistoryModes modes;
    };
    QList<Answer> script;
    QStringList requests;
    QStringList acts;
    bool failActs = false;
    bool loseActs = false;  // carried out, and the answer lost on its way

    std::shared_ptr<const LobbyApi> api() {
        auto* self = this;
        return std::make_shared<const LobbyApi>(LobbyApi{
            .recent = nullptr,
            .historyPage = [self](QString filter, bool archived, std::optional<QString> mode, int offset) {
                return page(self, filter, archived, mode, offset);
            },
            .archive = [self](QString id, bool archived) { return act(self, (archived ? "archive " : "restore ") + id); },
            .remove = [self](QString id) { return act(self, "delete " + id); },
            .suggestion = nullptr,
            .week = nullptr,
            .refreshCatalogue = nullptr,
            .refreshModes = nullptr,
            .refreshPatterns = nullptr,
            .refreshGoals = nullptr,
        });
    }
    static QCoro::Task<HistoryFeed> page(FakeHistoryServer* self, QString filter, bool archived, std::optional<QString> mode, int offset) {
        self->requests << QStringLiteral("%1 %2 %3 %4").arg(filter).arg(archived).arg(mode.value_or("-")).arg(offset);
        const Answer next = self->script.isEmpty() ? Answer() : self->script.takeFirst();
        co_await Scheduler::current().delay(next.delay);
        if (next.fail) throw ApiException(QStringLiteral("坏了"), 500);
        co_return HistoryFeed{next.items, next.total, next.modes};
    }
    static QCoro::Task<void> act(FakeHistoryServer* self, QString what) {
        self->acts << what;
        co_await Scheduler::current().delay(10);
        if (self->failActs) throw ApiException(QStringLiteral("不让改"), 409, std::nullopt, true);
        if (self->loseActs) throw ApiException(QStringLiteral("连不上服务器：http://127.0.0.1:8787/vl"));
    }
};

FakeHistoryServer::Answer answer(QList<SessionRecord> items, int total, int delay = 10, bool fail = false) {
    FakeHistoryServer::Answer a;
    a.items = std::move(items);
    a.total = total;
    a.delay = delay;
    a.fail = fail;
    return a;
}

QStringList ids(const QList<SessionRecord>& rows) {
    QStringList out;
    for (const SessionRecord& r : rows) out << r.sessionId;
    return out;
}

}  // namespace

class LobbyHistoryLoaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    FakeHistoryServer _server;
    std::unique_ptr<HistoryLoader> _loader;

private slots:
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _server = FakeHistoryServer{};
        _container->overrideWithValue(lobbyApiProvider, _server.api());
        _loader = std::make_unique<HistoryLoader>(*_container);
    }
    void cleanup() {
        _loader.reset();
        _container.reset();
        _clock.reset();
    }

    // Pages join without repeating a session; the next offset counts every loaded row.
    void pagesJoinOncePerSession() {
        _server.script = {answer({row("a"), row("b"), row("a")}, 5), answer({row("b"), row("c")}, 5)};
        auto first = test::probe(_loader->reload());
        _clock->advance(10);
        QVERIFY(first->done);
        QCOMPARE(ids(_loader->rows()), (QStringList{"a", "b"}));
        auto more = test::probe(_loader->loadMore());
        _clock->advance(10);
        QVERIFY(more->done);
        QCOMPARE(ids(_loader->rows()), (QStringList{"a", "b", "c"}));
        QCOMPARE(_server.requests, (QStringList{"all 0 - 0", "all 0 - 2"}));
        QCOMPARE(_loader->modes(), (HistoryModes{{"m", "label-m"}}));
    }

    // A server that lists a row twice counts it twice in its total, so the loaded rows never reach
    // it: "加载更多" stays while fewer rows are loaded than the total, also after pages that
    // brought nothing new, and each press asks from the loaded count on.
    void moreStaysWhileRowsAreFewerThanTheTotal() {
        _server.script = {answer({row("a"), row("a"), row("b")}, 4), answer({row("b"), row("c")}, 4),
                          answer({row("c")}, 4), answer({row("c")}, 4)};
        auto first = test::probe(_loader->reload());
        _clock->advance(10);
        QVERIFY(_loader->hasMore());
        for (int page = 0; page < 3; ++page) {
            auto more = test::probe(_loader->loadMore());
            _clock->advance(10);
            QVERIFY(more->done);
            QVERIFY2(_loader->hasMore(), qPrintable(QString::number(page)));
        }
        QCOMPARE(ids(_loader->rows()), (QStringList{"a", "b", "c"}));
        QCOMPARE(_server.requests, (QStringList{"all 0 - 0", "all 0 - 2", "all 0 - 3", "all 0 - 3"}));
    }

    // Paging ends once the loaded rows reach the total.
    void moreEndsAtTheTotal() {
        _server.script = {answer({row("a"), row("b")}, 3), answer({row("c")}, 3)};
        auto first = test::probe(_loader->reload());
        _clock->advance(10);
        QVERIFY(_loader->hasMore());
        auto more = test::probe(_loader->loadMore());
        _clock->advance(10);
        QVERIFY(!_loader->hasMore());
        auto none = test::probe(_loader->loadMore());
        _clock->advance(10);
        QCOMPARE(_server.requests, (QStringList{"all 0 - 0", "all 0 - 2"}));
    }

    // A fresh load that starts while an older one runs wins, even when the older answer comes last.
    void supersededAnswersAreDropped() {
        _server.script = {answer({row("old")}, 1, 50), answer({row("new")}, 1, 10)};
        auto older = test::probe(_loader->reload());
        _loader->setFilter(HistoryFilter::scored);
        _clock->advance(60);
        QCOMPARE(ids(_loader->rows()), QStringList{"new"});
        QVERIFY(!_loader->loading());
        QCOMPARE(_server.requests, (QStringList{"all 0 - 0", "scored 0 - 0"}));
    }

    // A "more" answer that arrives after a fresh load started is dropped as well.
    void moreIsDroppedByAFreshLoad() {
        _server.script = {answer({row("a")}, 3), answer({row("late")}, 3, 50), answer({row("b")}, 1, 10)};
        auto first = test::probe(_loader->reload());
        _clock->advance(10);
        auto more = test::probe(_loader->loadMore());
        _loader->setMode(QStringLiteral("m"));
        _clock->advance(60);
        QCOMPARE(ids(_loader->rows()), QStringList{"b"});
        QVERIFY(!_loader->loadingMore());
    }

    void failedMoreKeepsTheRows() {
        _server.script = {answer({row("a")}, 3), answer({}, 0, 10, true)};
        auto first = test::probe(_loader->reload());
        _clock->advance(10);
        auto more = test::probe(_loader->loadMore());
        QVERIFY(_loader->loadingMore());
        _clock->advance(10);
        QCOMPARE(ids(_loader->rows()), QStringList{"a"});
        QCOMPARE(_loader->total(), 3);
        QVERIFY(!_loader->failure());
        QVERIFY(!_loader->loadingMore());
    }

    void failedFreshLoadKeepsItsError() {
        _server.script = {answer({}, 0, 10, true)};
        auto first = test::probe(_loader->reload());
        _clock->advance(10);
        QVERIFY(_loader->failure());
        QVERIFY(!_loader->loading());
    }

    void manageModeAsksForArchivedRows() {
        _server.script = {answer({row("a")}, 1), answer({row("a")}, 1)};
        _loader->toggleManaging();
        _clock->advance(10);
        _loader->setMode(QStringLiteral("x"));
        _clock->advance(10);
        QCOMPARE(_server.requests, (QStringList{"all 1 - 0", "all 1 x 0"}));
    }

    void actionsReloadOnlyOnSuccess() {
        auto ok = test::probe(_loader->setArchived(QStringLiteral("s1"), true));
        _clock->advance(10);
        QVERIFY(ok->done && !ok->value->has_value());
        _clock->advance(10);
        QCOMPARE(_server.requests.size(), 1);
        _server.failActs = true;
        auto failed = test::probe(_loader->remove(QStringLiteral("s2")));
        _clock->advance(30);
        QCOMPARE(failed->value->value_or(QString()), QStringLiteral("删掉这一局没成功：不让改"));
        QCOMPARE(_server.requests.size(), 1);
        QCOMPARE(_server.acts, (QStringList{"archive s1", "delete s2"}));
    }

    // An answer lost after an archive or a delete is read back from the list with archived games
    // before anything is said: made, not made, or not known while the list cannot be read.
    void aLostAnswerIsReadBackFromTheList_data() {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("listed");  // the game as the list gives it: "gone", "kept", "archived", "unread"
        QTest::addColumn<QString>("told");    // empty: told as made
        const QString unknown = QStringLiteral("删掉这一局成没成还不知道（连不上服务器），刷新后再看");
        QTest::newRow("archived as asked") << true << "archived" << QString();
        QTest::newRow("not archived") << true << "kept" << QStringLiteral("收起这一局没成功：连不上服务器");
        QTest::newRow("deleted") << false << "gone" << QString();
        QTest::newRow("not deleted") << false << "kept" << QStringLiteral("删掉这一局没成功：连不上服务器");
        QTest::newRow("list unread") << false << "unread" << unknown;
    }
    void aLostAnswerIsReadBackFromTheList() {
        QFETCH(bool, archive);
        QFETCH(QString, listed);
        QFETCH(QString, told);
        _server.loseActs = true;
        SessionRecord game = row(QStringLiteral("s1"));
        game.archived = listed == u"archived";
        const QList<SessionRecord> rows = listed == u"gone" ? QList<SessionRecord>{row(QStringLiteral("s2"))}
                                                            : QList<SessionRecord>{row(QStringLiteral("s2")), game};
        const bool unread = listed == u"unread";
        // A second page is asked for only while the first stops short of the total.
        _server.script = {answer(rows.mid(0, 1), int(rows.size()), 10, unread), answer(rows.mid(1), int(rows.size()), 10, unread)};
        auto done = test::probe(archive ? _loader->setArchived(QStringLiteral("s1"), true) : _loader->remove(QStringLiteral("s1")));
        _clock->advance(5000);
        QVERIFY(done->done);
        QCOMPARE(done->value->value_or(QString()), told);
        QVERIFY(_server.requests.value(0).startsWith(QStringLiteral("all 1 - 0")));
    }
};

QTEST_GUILESS_MAIN(LobbyHistoryLoaderTest)
#include "test_lobby_history_loader.moc"
