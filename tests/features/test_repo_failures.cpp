// TrainRepository's own rules on top of the client: the three calls that degrade to none or empty,
// the guards that fail before any request (lesson keys, dot-segment ids, backtest job ids), and the
// answers it reads itself (adopted count, focus, stored note, strategy item, read progress).

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/api_providers.h"
#include "features/training/data/train_repository.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"

#include <QtTest>
#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

// Turns a literal into Json for canned answers. The source text is UTF-8, so labels such as 突破
// reach the parser as the bytes a server would send.
Json js(const char* text) { return parseJson(QByteArray(text)); }

// The members build on one another in declaration order: the fake scheduler exists before anything
// that could schedule work, the client takes the transport, and the repository takes the client.
// Destruction runs in reverse, so the clock goes last. Reordering the fields would hand a null
// transport or client to the next one.
struct Harness {
    ScopedFakeScheduler clock;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // The callbacks are matched to Setup by position. The two coroutines return at once, so they
    // leave nothing pending that would need more time than run() gives.
    std::shared_ptr<ApiClient> client = std::make_shared<ApiClient>(ApiClient::Setup{
        ApiConfig{QStringLiteral("http://api.test/vl")},
        [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
        [] { return std::optional<QString>(QStringLiteral("token")); },
        [] { return 1; },
        []() -> QCoro::Task<bool> { co_return false; },
        []() -> QCoro::Task<void> { co_return; },
        transport,
    });
    TrainRepository repository{client};

    // Starts a repository call and lets the work that is due now run, without moving the fake time
    // on. The fake transport answers within that step, which is why callers read value or error
    // straight from the returned probe. A call that waited for a later moment would come back with
    // done still false.
    template <class T>
    std::shared_ptr<TaskProbe<T>> run(QCoro::Task<T> task) {
        auto p = probe(std::move(task));
        clock.advance(0);
        return p;
    }
};

// The first four kinds arrive as ordinary answers with unusable data, while the last two fail
// before there is any data to read.
enum class Answer { missingMember, nullMember, wrongKind, badItem, serverError, networkError };

// Builds the fake answer for one kind, placing the damage under member. Only badItem uses good: it
// sends [good, 3], so a reader that stopped after the first item, or kept the items it could read,
// would return one entry where the tests expect an empty list.
FakeAnswer answerOf(Answer kind, const char* member, const Json& good) {
    Json data = Json::object();
    switch (kind) {
    case Answer::missingMember: return FakeAnswer::data(data);
    case Answer::nullMember: data[member] = nullptr; return FakeAnswer::data(data);
    case Answer::wrongKind: data[member] = "x"; return FakeAnswer::data(data);
    case Answer::badItem: data[member] = Json::array({good, 3}); return FakeAnswer::data(data);
    case Answer::serverError: return FakeAnswer::json(500, Json{{"detail", "服务忙"}});
    case Answer::networkError: return FakeAnswer::fail(TransportFailure::connectionError);
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enum.
    return {};
}

using GuardedCall = std::function<std::shared_ptr<TaskProbe<void>>(Harness&, const QString&)>;

// Drops the value of a finished call so that calls with different result types fit the one
// GuardedCall signature. It copies done and error once, after run() returns. A call still pending
// at that point would never show its later outcome here.
template <class T>
std::shared_ptr<TaskProbe<void>> asVoid(Harness& h, QCoro::Task<T> task) {
    auto p = h.run(std::move(task));
    auto out = std::make_shared<TaskProbe<void>>();
    out->done = p->done;
    out->error = p->error;
    return out;
}

}  // namespace

// Lets QVariant carry the enum, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Answer)

class TestRepoFailures : public QObject {
    Q_OBJECT
private slots:
    void degradingCallsNeverFail_data() {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("member missing") << Answer::missingMember;
        QTest::newRow("member null") << Answer::nullMember;
        QTest::newRow("member of the wrong kind") << Answer::wrongKind;
        QTest::newRow("item not an object") << Answer::badItem;
        QTest::newRow("server error") << Answer::serverError;
        QTest::newRow("network error") << Answer::networkError;
    }
    // One kind of bad answer is given to all three calls in a row. Each must finish without an
    // error, with an empty optional or an empty list in place of its result.
    void degradingCallsNeverFail() {
        QFETCH(Answer, answer);
        Harness h;
        h.transport->on("GET", "/api/train/active-session", answerOf(answer, "session", Json::object()));
        h.transport->on("GET", "/api/train/reasons", answerOf(answer, "items", js(R"({"id": "breakout", "label": "突破"})")));
        // A suggestion is the data object itself, not a member of it, so answerOf can only serve
        // the two failures here. The wrongKind row sends a number as kind, and the other three
        // rows send a readable suggestion.
        const Json suggestion = answer == Answer::wrongKind ? js(R"({"kind": 3})") : Json::object();
        h.transport->on("GET", "/api/train/suggestion",
                        answer == Answer::serverError || answer == Answer::networkError ? answerOf(answer, "", {})
                        : answer == Answer::wrongKind ? FakeAnswer::data(suggestion)
                                                      : FakeAnswer::data(js(R"({"kind": "resume", "title": "接着练"})")));

        const auto pointer = h.run(h.repository.activePointer());
        QVERIFY(pointer->done && !pointer->error);
        // The outer value is the probe's result and the inner optional is the pointer: the call
        // succeeded and reported that there is none.
        QVERIFY(!pointer->value->has_value());

        const auto reasons = h.run(h.repository.listReasons(false));
        QVERIFY(reasons->done && !reasons->error);
        QVERIFY(reasons->value->isEmpty());

        const auto tip = h.run(h.repository.suggestion());
        QVERIFY(tip->done && !tip->error);
        // True for missingMember, nullMember and badItem, the rows whose suggestion was sent
        // intact; the other three must give none.
        const bool readable = answer != Answer::serverError && answer != Answer::networkError && answer != Answer::wrongKind;
        QCOMPARE(tip->value->has_value(), readable);
    }

    // Guards against the degrading calls being empty whatever they are sent: with well-formed
    // answers the pointer and the one reason must come through.
    void degradingCallsReadGoodAnswers() {
        Harness h;
        h.transport->on("GET", "/api/train/active-session",
                        FakeAnswer::data(js(R"({"session": {"session_id": "s9", "mode": "etf", "cursor": 12, "total_bars": 60}})")));
        h.transport->on("GET", "/api/train/reasons", FakeAnswer::data(js(R"({"items": [{"id": "breakout", "label": "突破"}]})")));
        QCOMPARE(h.run(h.repository.activePointer())->value->value().sessionId, QStringLiteral("s9"));
        QCOMPARE(h.run(h.repository.listReasons(true))->value->size(), 1);
    }

    // The counterpart to the degrading calls. A 503 keeps its status and the server's detail as
    // message, a history item of 3 raises a read error instead of emptying the list, and a balance
    // of 1.5 is reported by field name. An absent mode list is still read as empty, not as a
    // failure.
    void otherCallsLetFailuresThrough() {
        Harness h;
        h.transport->on("GET", "/api/train/sessions/s1", FakeAnswer::json(503, Json{{"detail", "维护中"}}));
        h.transport->on("GET", "/api/train/history", FakeAnswer::data(js(R"({"items": [3]})")));
        h.transport->on("GET", "/api/train/wallet", FakeAnswer::data(js(R"({"balance": 1.5, "awards": 0})")));
        h.transport->on("GET", "/api/train/modes", FakeAnswer::data(Json::object()));

        const auto session = h.run(h.repository.getSession("s1"));
        QCOMPARE(session->errorAs<ApiException>()->statusCode(), 503);
        QCOMPARE(session->errorAs<ApiException>()->message(), QStringLiteral("维护中"));
        QVERIFY(h.run(h.repository.history())->errorAs<JsonReadError>());
        QCOMPARE(h.run(h.repository.wallet())->errorAs<WalletParseException>()->field(), QStringLiteral("balance"));
        QVERIFY(h.run(h.repository.listModes())->value->isEmpty());
    }

    // The call column is an index into the list built in guardsFailBeforeAnyRequest, so the
    // numbers 0 to 6 and the order of lessonCalls must change together with that list.
    void guardsFailBeforeAnyRequest_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The 33 letters are one more than longestLessonKeyPasses accepts. The trailing newline is
        // there because a pattern ending in $ would also match just before it.
        const QStringList badKeys = {"Candle", "k line", "k_line", "", QString(33, u'a'), "..", "kline\n"};
        const char* lessonCalls[] = {"fetchLearnLesson", "markLearnRead", "submitLearnQuiz", "submitLearnReview"};
        for (int call = 0; call < 4; ++call)
            for (const QString& key : badKeys)
                QTest::addRow("%s %s", lessonCalls[call], qPrintable(key.isEmpty() ? QStringLiteral("empty") : QString(key).replace(u'\n', QStringLiteral("\\n")).left(10))) << call << key << "没有这一课";
        // Dots are not changed by percent-encoding, and URL resolution removes dot segments:
        // sessions/../step would become /api/train/step, a different resource. An empty id would
        // leave an empty segment instead.
        for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
            QTest::addRow("session id '%s'", qPrintable(id)) << 4 << id << "没有这一局";
            QTest::addRow("strategy id '%s'", qPrintable(id)) << 5 << id << "没有这个战法";
            QTest::addRow("job id '%s'", qPrintable(id)) << 6 << id << "没有这个回测任务";
        }
    }
    void guardsFailBeforeAnyRequest() {
        QFETCH(int, call);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Harness h;
        // The other arguments are plausible ones, so the bad key or id is what makes the call
        // fail.
        const QList<GuardedCall> calls = {
            [](Harness& h, const QString& v) { return asVoid(h, h.repository.fetchLearnLesson(v)); },
            [](Harness& h, const QString& v) { return asVoid(h, h.repository.markLearnRead(v)); },
            [](Harness& h, const QString& v) { return asVoid(h, h.repository.submitLearnQuiz(v, {0})); },
            [](Harness& h, const QString& v) { return asVoid(h, h.repository.submitLearnReview(v, 0, 1)); },
            [](Harness& h, const QString& v) { return asVoid(h, h.repository.step(v, 1)); },
            [](Harness& h, const QString& v) { return asVoid(h, h.repository.strategyExamples(v)); },
            [](Harness& h, const QString& v) { return asVoid(h, h.repository.pollBacktest(v)); },
        };
        const auto result = calls[call](h, value);
        QVERIFY(result->failed());
        std::optional<ApiException> error;
        // An exception of another type leaves error empty, so the check below fails the row
        // instead of the exception escaping from the test.
        try {
            result->rethrow();
        } catch (const ApiException& e) {
            error = e;
        } catch (...) {
        }
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        // The 404 is made by the repository itself, as the empty request list below proves, so
        // callers handle a refused id like one the server does not know.
        QCOMPARE(error->statusCode(), 404);
        QVERIFY(!error->reason());
        QCOMPARE(h.transport->requests().size(), 0);
    }

    // Overriding only the client is enough to route the provider's repository to the fake
    // transport. Reading twice must give the same pointer, and the request for goals must be
    // counted on the harness's own transport; its answer does not matter.
    void providerBuildsTheRepositoryOverTheSharedClient() {
        Harness h;
        ProviderContainer container;
        container.overrideWithValue(apiClientProvider, h.client);
        const std::shared_ptr<TrainRepository> repository = container.read(trainRepositoryProvider);
        QVERIFY(repository);
        QCOMPARE(container.read(trainRepositoryProvider), repository);
        h.run(repository->listGoals());
        QCOMPARE(h.transport->count("GET", "/api/train/goals"), 1);
    }

    // The upper bound from the accepting side: 32 characters reach the network, 33 do not.
    void longestLessonKeyPasses() {
        Harness h;
        const QString key(32, u'z');
        h.run(h.repository.fetchLearnLesson(key));
        QCOMPARE(h.transport->count("GET", "/api/train/learn/lessons/" + key), 1);
    }

    // A missing count means that nothing was moved, and a whole number written as a real, 3.0, is
    // read as 3.
    void adoptedCount_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("moved");
        QTest::newRow("missing") << QByteArray("{}") << 0;
        QTest::newRow("real") << QByteArray(R"({"moved": 3.0})") << 3;
        QTest::newRow("integer") << QByteArray(R"({"moved": 5})") << 5;
    }
    void adoptedCount() {
        QFETCH(QByteArray, data);
        Harness h;
        h.transport->on("POST", "/api/train/adopt", FakeAnswer::data(parseJson(data)));
        QTEST(*h.run(h.repository.adoptGuestSessions())->value, "moved");
    }

    // The two answers to one route are served in the order they were added. The empty object gives
    // no focus, while an object holding just a note does give one, with an empty session id.
    void focusIsNoneForAnEmptyObject() {
        Harness h;
        h.transport->on("GET", "/api/train/focus", FakeAnswer::data(Json::object()));
        h.transport->on("GET", "/api/train/focus", FakeAnswer::data(js(R"({"note": "  先看量  "})")));
        QVERIFY(!h.run(h.repository.focus())->value->has_value());
        const auto focus = h.run(h.repository.focus())->value->value();
        QCOMPARE(focus.sessionId, QString());
    }

    // Answers are used in order: a string is returned as the stored note, an absent member means
    // no note, and a number is an error, because this call does not degrade.
    void storedNote() {
        Harness h;
        h.transport->on("PUT", "/api/train/sessions/s1/note", FakeAnswer::data(js(R"({"note": "追高了"})")));
        h.transport->on("PUT", "/api/train/sessions/s1/note", FakeAnswer::data(js(R"({})")));
        h.transport->on("PUT", "/api/train/sessions/s1/note", FakeAnswer::data(js(R"({"note": 3})")));
        QCOMPARE(h.run(h.repository.saveNote("s1", QStringLiteral("追高了")))->value->value(), QStringLiteral("追高了"));
        QVERIFY(!h.run(h.repository.saveNote("s1", std::nullopt))->value->has_value());
        QVERIFY(h.run(h.repository.saveNote("s1", QStringLiteral("x")))->errorAs<JsonReadError>());
    }

    // The strategy may come wrapped in an item member or as the data itself, and both shapes must
    // read alike. The id s-7 is not in the draft, so it can only come from the answer.
    void strategyAnswerShapes() {
        Harness h;
        const Json strategy = js(R"({"id": "s-7", "name": "放量突破", "source": "user"})");
        h.transport->on("POST", "/api/train/strategies", FakeAnswer::data(Json{{"item", strategy}}));
        h.transport->on("POST", "/api/train/strategies", FakeAnswer::data(strategy));
        const StrategyDraft draft{QStringLiteral("放量突破"), QString(), StrategySpec::fromJson(Json::object())};
        const TrainStrategy wrapped = *h.run(h.repository.createStrategy(draft))->value;
        const TrainStrategy bare = *h.run(h.repository.createStrategy(draft))->value;
        QCOMPARE(wrapped.id, QStringLiteral("s-7"));
        QCOMPARE(bare.id, wrapped.id);
        QCOMPARE(bare.name, wrapped.name);
    }

    // The second answer has read at the top level, outside progress, and must therefore yield a
    // default LearnProgress.
    void readProgressComesFromItsMember() {
        Harness h;
        h.transport->on("POST", "/api/train/learn/lessons/candle/read", FakeAnswer::data(js(R"({"progress": {"read": true, "quiz_best": 2}})")));
        h.transport->on("POST", "/api/train/learn/lessons/candle/read", FakeAnswer::data(js(R"({"read": true})")));
        const LearnProgress read = *h.run(h.repository.markLearnRead("candle"))->value;
        QVERIFY(read.read);
        QCOMPARE(read.quizBest.value(), 2);
        QCOMPARE(*h.run(h.repository.markLearnRead("candle"))->value, LearnProgress{});
    }
};

// Runs the tests on a core application without a GUI. The moc include has to come after the class
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRepoFailures)
#include "test_repo_failures.moc"
