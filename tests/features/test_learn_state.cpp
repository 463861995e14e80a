// The learning providers and commands, the lesson memory of training sessions, and the locations
// and texts the learning pages build.

#include <QtTest>
#include <QTimeZone>
#include <ctime>

#include "core/async/scheduler.h"
#include "core/network/api_exception.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"
#include "core/storage/token_store.h"
#include "support/fake_secure_store.h"
#include "features/learn/state/learn_actions.h"
#include "features/learn/state/learn_api.h"
#include "features/learn/state/learn_locations.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/state/learn_texts.h"
#include "features/learn/state/session_lesson_memory.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

using namespace vl;

namespace {

// Writes wait until released, so tests can overlap them; the order they reached the backend is kept.
class HeldBackend final : public PrefsBackend {
public:
    // Finishes without waiting and ignores the keys asked for, which lets init() create the store
    // before any clock is advanced.
    QCoro::Task<QHash<QString, QVariant>> load(QStringList) override { co_return initial; }
    // The write is noted before the wait, so `writes` shows the order of arrival even for writes
    // still pending or about to fail. The wait runs on the scheduler in force, here the fake
    // clock: a write ends once a test has advanced it by 10 ms. The failure is thrown after the
    // wait, so it too arrives late.
    QCoro::Task<void> write(QString key, QVariant value) override {
        writes.append({key, value.toString()});
        co_await Scheduler::current().delay(10);
        if (fail) throw PrefsWriteError("disk full");
    }
    QHash<QString, QVariant> initial;
    QList<QPair<QString, QString>> writes;
    bool fail = false;
};

// Server calls answered from the test, counting the requests.
struct FakeLearnServer {
    // The counters show whether a command made a provider fetch again, which its return value
    // cannot tell.
    int courseCalls = 0;
    int lessonCalls = 0;
    bool failMarkRead = false;

    // The calls capture a plain pointer to this struct, so it must outlive the api and stay at its
    // address. The ones that use it go through static coroutines taking the pointer as a
    // parameter: parameters are copied into the coroutine's frame, while the captures of a
    // coroutine lambda live in the lambda object and are gone if that is destroyed first.
    std::shared_ptr<const LearnApi> api() {
        auto* self = this;
        return std::make_shared<const LearnApi>(LearnApi{
            .course = [self] { return course(self); },
            .lesson = [self](QString key) { return lesson(self, key); },
            .markRead = [self](QString) { return markRead(self); },
            .submitQuiz = [](QString, QList<int>) -> QCoro::Task<LearnQuizResult> { co_return LearnQuizResult{2, 3, 3}; },
            .review = []() -> QCoro::Task<LearnReviewBatch> { co_return LearnReviewBatch{}; },
            .submitReview = [](QString, int, int) -> QCoro::Task<LearnReviewResult> { co_return LearnReviewResult{4}; },
            .links = []() -> QCoro::Task<LearnLinks> { co_return LearnLinks{}; },
        });
    }
    static QCoro::Task<LearnCourse> course(FakeLearnServer* self) {
        ++self->courseCalls;
        LearnCourse course;
        // Makes each fetched course differ from the one before: done is 1 after the first call and
        // 2 after the second.
        course.done = self->courseCalls;
        co_return course;
    }
    static QCoro::Task<LearnLesson> lesson(FakeLearnServer* self, QString key) {
        ++self->lessonCalls;
        LearnLesson lesson;
        lesson.key = key;
        co_return lesson;
    }
    static QCoro::Task<LearnProgress> markRead(FakeLearnServer* self) {
        if (self->failMarkRead) throw ApiException(QStringLiteral("服务端坏了"), 500);
        LearnProgress progress;
        progress.read = true;
        co_return progress;
    }
};

// The raw text under the memory's key, or an empty text when nothing is stored. Tests compare it
// to see the order of the entries, which a lookup by session does not show.
QString storedMap(const std::shared_ptr<PrefsStore>& prefs) {
    return prefs->getString(QStringLiteral("vl.session_lesson")).value_or(QString());
}

}  // namespace

class LearnState : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::shared_ptr<HeldBackend> _backend;
    std::shared_ptr<PrefsStore> _prefs;
    FakeLearnServer _server;

    SessionLessonMemory& memory() { return *_container->read(sessionLessonMemoryProvider); }
    // Starts the call, releases the held write by moving the clock 10 ms, and requires that the
    // task ended without an error. A failed check in here leaves only the helper, but still marks
    // the running test as failed.
    void remember(const QString& session, const std::optional<QString>& lesson) {
        auto probe = test::probe(memory().remember(session, lesson));
        _clock->advance(10);
        QVERIFY(probe->done && !probe->error);
    }

private slots:
    // Runs before each test and each data row. The fake clock comes first, so that later work
    // finds it as the current scheduler, and the overrides are in place before a test reads a
    // provider. The fake server is reset before its api is taken, so the counts start at 0.
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _backend = std::make_shared<HeldBackend>();
        _prefs = QCoro::waitFor(PrefsStore::create(_backend));
        _container->overrideWithValue(prefsProvider, _prefs);
        _server = FakeLearnServer{};
        _container->overrideWithValue(learnApiProvider, _server.api());
        _container->overrideWithValue(tokenStoreProvider, std::make_shared<TokenStore>(std::make_shared<test::FakeSecureStore>()));
    }
    // The container goes first, while the store and the clock that its providers may still use
    // exist.
    void cleanup() {
        _container.reset();
        _prefs.reset();
        _clock.reset();
    }

    // --- session lesson memory ---

    void keepsTheNewestFifty() {
        // Remembers s0 to s50, one more than the limit, so that exactly the oldest entry, s0, has
        // to go and s1 becomes the oldest kept.
        for (int i = 0; i < 51; ++i) remember(QStringLiteral("s%1").arg(i), QStringLiteral("macd"));
        QCOMPARE(memory().lessonOf(QStringLiteral("s0")), std::nullopt);
        QCOMPARE(memory().lessonOf(QStringLiteral("s1")), QStringLiteral("macd"));
        QCOMPARE(decodeSessionLessons(storedMap(_prefs)).size(), 50);
    }

    // The stored text is ordered by age and not by key: remembering "a" again takes it out of its
    // place before "b" and appends it with the new lesson. The limit of fifty drops from the
    // front, so without the move a session just used could be the first to go.
    void rememberingAgainMovesToTheNewestEnd() {
        remember(QStringLiteral("a"), QStringLiteral("one"));
        remember(QStringLiteral("b"), QStringLiteral("two"));
        remember(QStringLiteral("a"), QStringLiteral("three"));
        QCOMPARE(storedMap(_prefs), QStringLiteral(R"({"b":"two","a":"three"})"));
    }

    // Two calls whose writes are both still pending keep both entries, and the writes reach the
    // backend in call order.
    void overlappingCallsLoseNothing() {
        // Neither call is followed by an advance, so the second starts while the first write is
        // still held. Its text must already contain "a", which shows that it builds on the entries
        // in memory and does not wait for the first write to finish.
        auto first = test::probe(memory().remember(QStringLiteral("a"), QStringLiteral("one")));
        auto second = test::probe(memory().remember(QStringLiteral("b"), QStringLiteral("two")));
        QVERIFY(!first->done && !second->done);
        _clock->advance(10);
        QVERIFY(first->done && second->done);
        QCOMPARE(_backend->writes.size(), 2);
        QCOMPARE(_backend->writes[0].second, QStringLiteral(R"({"a":"one"})"));
        QCOMPARE(_backend->writes[1].second, QStringLiteral(R"({"a":"one","b":"two"})"));
    }

    // The optional is spelled out in each row because a row takes a value of exactly its column's
    // type. An empty lesson and an absent one must both leave the storage alone.
    void emptyTextsWriteNothing_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<std::optional<QString>>("lesson");
        QTest::newRow("empty lesson") << "s1" << std::optional<QString>(QString());
        QTest::newRow("absent lesson") << "s1" << std::optional<QString>();
        QTest::newRow("empty session") << "" << std::optional<QString>(QStringLiteral("macd"));
    }
    void emptyTextsWriteNothing() {
        QFETCH(QString, session);
        QFETCH(std::optional<QString>, lesson);
        remember(session, lesson);
        QVERIFY(_backend->writes.isEmpty());
        QCOMPARE(memory().lessonOf(QString()), std::nullopt);
    }

    // The check sits in remember(): the backend throws after its delay, yet the task has to end
    // without an error.
    void failedWriteIsSwallowed() {
        _backend->fail = true;
        remember(QStringLiteral("s1"), QStringLiteral("macd"));
    }

    // In the last row "a" is skipped for its number and the empty session name for being empty, so
    // of three members only "b" remains. One unfit member does not discard the others.
    void unreadableStoredTextReadsEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entries");
        QTest::newRow("array") << "[]" << 0;
        QTest::newRow("not json") << "abc" << 0;
        QTest::newRow("number value skipped") << R"({"a":3,"b":"macd","":"x"})" << 1;
    }
    void unreadableStoredTextReadsEmpty() {
        QFETCH(QString, stored);
        QFETCH(int, entries);
        QCOMPARE(decodeSessionLessons(stored).size(), entries);
        // Stores the text through the preferences before the memory is first read in this row, so
        // the result does not depend on whether the memory keeps what it read once.
        auto write = test::probe(_prefs->setString(QStringLiteral("vl.session_lesson"), stored));
        _clock->advance(10);
        QCOMPARE(memory().lessonOf(QStringLiteral("a")), std::nullopt);
        QCOMPARE(memory().lessonOf(QStringLiteral("b")).has_value(), entries == 1);
    }

    void urlLessonWinsOverTheRememberedOne() {
        remember(QStringLiteral("s1"), QStringLiteral("macd"));
        // A lesson in the address wins over the remembered one; an empty text there counts as
        // none, and the remembered lesson is used.
        QCOMPARE(resolveSessionLesson(QStringLiteral("s1"), memory(), QStringLiteral("boll")), QStringLiteral("boll"));
        QCOMPARE(resolveSessionLesson(QStringLiteral("s1"), memory(), QString()), QStringLiteral("macd"));
    }

    // --- providers and commands ---

    void markReadRefreshesCourseAndLesson() {
        // Both subscriptions have to live until the end of the test: they keep the providers in
        // use, so that an invalidated one fetches again and the counts rise.
        const Subscription course = _container->listen(learnCourseProvider, [](const AsyncValue<LearnCourse>&) {}, true);
        const Subscription lesson = _container->listen(learnLessonProvider(QStringLiteral("macd")), [](const AsyncValue<LearnLesson>&) {}, true);
        // Advancing by 0 runs the work that is already due without moving the time.
        _clock->advance(0);
        QCOMPARE(_server.courseCalls, 1);
        QCOMPARE(_server.lessonCalls, 1);

        auto ok = test::probe(_container->read(learnActionsProvider)->markRead(QStringLiteral("macd")));
        _clock->advance(0);
        QVERIFY(ok->value && ok->value->read);
        QCOMPARE(_server.courseCalls, 2);
        QCOMPARE(_server.lessonCalls, 2);

        // When the server refuses, the caller gets the exception and neither provider is
        // refreshed: both counts stay at 2.
        _server.failMarkRead = true;
        auto failed = test::probe(_container->read(learnActionsProvider)->markRead(QStringLiteral("macd")));
        _clock->advance(0);
        QVERIFY(failed->errorAs<ApiException>());
        QCOMPARE(_server.courseCalls, 2);
        QCOMPARE(_server.lessonCalls, 2);
    }

    // Nothing listens to a lesson here, so the 0 at the end says that the command does not fetch
    // one by itself. The 4 is the fixed answer of the fake server.
    void reviewAnswerRefreshesTheCourseOnly() {
        const Subscription course = _container->listen(learnCourseProvider, [](const AsyncValue<LearnCourse>&) {}, true);
        _clock->advance(0);
        auto result = test::probe(_container->read(learnActionsProvider)->submitReview(QStringLiteral("macd"), 0, 1));
        _clock->advance(0);
        QCOMPARE(result->value->left, 4);
        QCOMPARE(_server.courseCalls, 2);
        QCOMPARE(_server.lessonCalls, 0);
    }

    // --- locations ---

    void lessonLocation_data() {
        // A key outside the lesson key pattern gives no location; it is not escaped into a path.
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("location");
        QTest::newRow("plain") << "kdj-rsi" << std::optional<QString>(QStringLiteral("/learn/kdj-rsi"));
        QTest::newRow("upper case") << "ABC" << std::optional<QString>();
        QTest::newRow("dot segment") << ".." << std::optional<QString>();
        QTest::newRow("slash") << "a/b" << std::optional<QString>();
        QTest::newRow("empty") << "" << std::optional<QString>();
    }
    void lessonLocation() {
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, location);
        QCOMPARE(learnLessonLocation(key), location);
    }

    // The rows fix the order of the query: mode, new=1, lesson, the indicator or period, then the
    // year. Some lessons bring a preset: "macd" adds sub=macd and replaces the action's own sub,
    // "period" adds period=week, while "gaps" has none and lets the action's sub through. A
    // backtest route drops mode and lesson. A null route counts as absent and leads to training,
    // but an unknown or non-text route gives no location.
    void practiceLocation_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<std::optional<QString>>("location");
        const auto some = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
        QTest::newRow("mode, year as text and the lesson's indicator") << R"({"mode":"blind_a","year_from":"2015"})" << "macd"
                                      << some("/training?mode=blind_a&new=1&lesson=macd&sub=macd&from=2015");
        QTest::newRow("backtest route") << R"({"route":"backtest","mode":"blind_a"})" << "x" << some("/backtest");
        QTest::newRow("unknown route") << R"({"route":"lobby"})" << "x" << std::optional<QString>();
        QTest::newRow("route not text") << R"({"route":3})" << "x" << std::optional<QString>();
        QTest::newRow("null route is absent") << R"({"route":null,"mode":"minute"})" << "" << some("/training?mode=minute&new=1");
        QTest::newRow("period preset") << R"({"mode":"blind_a"})" << "period" << some("/training?mode=blind_a&new=1&lesson=period&period=week");
        QTest::newRow("own sub without preset") << R"({"sub":"rsi"})" << "gaps" << some("/training?new=1&lesson=gaps&sub=rsi");
        QTest::newRow("preset replaces sub") << R"({"sub":"rsi"})" << "macd" << some("/training?new=1&lesson=macd&sub=macd");
        // A year may come as text or as a real number, which is cut: 2015.9 gives 2015. One that
        // cannot be read is left out without spoiling the rest.
        QTest::newRow("real year truncated") << R"({"year_from":2015.9,"year_to":"x"})" << "" << some("/training?new=1&from=2015");
        // An ampersand or equals sign inside a value has to be encoded, or it would start a new
        // parameter.
        QTest::newRow("value encoded") << R"({"mode":"a&b=c"})" << "" << some("/training?mode=a%26b%3Dc&new=1");
    }
    void practiceLocation() {
        QFETCH(QString, action);
        QFETCH(QString, lesson);
        QFETCH(std::optional<QString>, location);
        QCOMPARE(learnPracticeLocation(Json::parse(action.toStdString()), lesson), location);
    }

    // --- texts ---

    void signedFigures_data() {
        // Each row feeds one number to both functions. The sign comes from the value before
        // rounding, so -0.004 reads as minus 0.00 and 0.001 as plus 0.00. The t figure has one
        // decimal and shows a minus but no plus. The minus is U+2212, not the ASCII hyphen.
        QTest::addColumn<double>("edge");
        QTest::addColumn<QString>("edgeText");
        QTest::addColumn<QString>("tText");
        QTest::newRow("positive") << 1.234 << "+1.23 个百分点" << "t = 1.2";
        QTest::newRow("negative") << -0.5 << "\u22120.50 个百分点" << "t = \u22120.5";
        QTest::newRow("zero") << 0.0 << "0.00 个百分点" << "t = 0.0";
        QTest::newRow("rounds to zero below") << -0.004 << "\u22120.00 个百分点" << "t = \u22120.0";
        QTest::newRow("t rounds to zero below") << -0.04 << "\u22120.04 个百分点" << "t = \u22120.0";
        QTest::newRow("rounds to zero above") << 0.001 << "+0.00 个百分点" << "t = 0.0";
    }
    void signedFigures() {
        QFETCH(double, edge);
        QFETCH(QString, edgeText);
        QFETCH(QString, tText);
        QCOMPARE(learnEdgeText(edge), edgeText);
        QCOMPARE(learnTText(edge), tText);
    }

    // Number 0 means the stage has none, so the title stands alone. A title marked 选修： stays
    // without its number even when one is given.
    void stageName_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("numbered") << 2 << "看懂K线" << "第 2 阶段 · 看懂K线";
        QTest::newRow("unnumbered") << 0 << "看懂K线" << "看懂K线";
        QTest::newRow("elective") << 3 << "选修：量价" << "选修：量价";
    }
    void stageName() {
        QFETCH(int, n);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(learnStageName(n, title), name);
    }

    // The server's stamps carry no zone and are UTC; they are shown in local time.
    void lastAttemptStamp() {
        // The C library reads TZ again only on tzset(), so setting the variable alone might not
        // take effect. It stays set for the rest of the process. Shanghai is 8 hours ahead of UTC:
        // 01:02 becomes 09:02 on the same local day as `now` and reads 今天, while 15:30 on 4 March
        // becomes 23:30 that day and is shown with its date.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc());
        QCOMPARE(learnLastAttemptLabel(QStringLiteral("2026-03-05T01:02:00"), now), QStringLiteral("上一次交卷 · 今天 09:02"));
        QCOMPARE(learnLastAttemptLabel(QStringLiteral("2026-03-04T15:30:00Z"), now), QStringLiteral("上一次交卷 · 03-04 23:30"));
        QCOMPARE(learnLastAttemptLabel(QStringLiteral("昨天"), now), QStringLiteral("上一次交卷"));
        QCOMPARE(learnLastAttemptLabel(std::nullopt, now), QStringLiteral("上一次交卷"));
    }

    // Three parts make the video one of a series, so the heading names the part, 第 2 集, between
    // the series and the title.
    void videoTexts() {
        LearnVideo video;
        video.title = QStringLiteral("均线");
        video.series = QStringLiteral("入门");
        video.up = QString();
        video.parts = 3;
        video.p = 2;
        video.duration = 75;
        video.start = 0;
        QCOMPARE(learnVideoHead(video), QStringLiteral("入门 · 第 2 集 均线"));
    }

    // The line under a video: without an uploader it read "B 站 ·  · 1:15 …", an empty item
    // between two dots; now it goes on to the length.
    void videoMetaLine_data() {
        // 75 seconds are shown as 1:15 and a start of 3600 as 60:00, since minutes are not carried
        // into hours. A start of 0 leaves its item out, and an uploader made of blanks counts as
        // none.
        QTest::addColumn<QString>("up");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no uploader") << QString() << 0 << QStringLiteral("B 站 · 1:15 · 版权归原作者");
        QTest::newRow("blank uploader") << QStringLiteral("  ") << 0 << QStringLiteral("B 站 · 1:15 · 版权归原作者");
        QTest::newRow("uploader") << QStringLiteral("小林") << 0 << QStringLiteral("B 站 · 小林 · 1:15 · 版权归原作者");
        QTest::newRow("no uploader, a start")
            << QString() << 3600 << QStringLiteral("B 站 · 1:15 · 从 60:00 看起 · 版权归原作者");
    }
    void videoMetaLine() {
        QFETCH(QString, up);
        QFETCH(int, start);
        QFETCH(QString, expected);
        LearnVideo video;
        video.up = up;
        video.duration = 75;
        video.start = start;
        QCOMPARE(learnVideoMeta(video), expected);
    }
};

// Nothing here creates a widget, so the tests run on a core application.
QTEST_GUILESS_MAIN(LearnState)
#include "test_learn_state.moc"
