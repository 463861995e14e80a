// Saved backtest reports: the strict readers, the refusals before any request, the list controller
// (pages, duplicates, failures, a refresh asked for during a load, a sign-in change during a load)
// and the detail that follows the signed-in identity.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/network/failure_policy.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/backtest/model/saved_backtest_run.h"
#include "features/backtest/state/saved_runs.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/task_probe.h"

using namespace vl;
using test::FakeAnswer;

namespace {

const QString kRuns = QStringLiteral("/api/train/backtest-runs");
// Has the form the readers ask of a job id, 32 lower-case hex digits. It is a plain C string so
// that it can go straight into Json.
const char* kJobId = "0123456789abcdef0123456789abcdef";

Json js(const char* text) { return parseJson(QByteArray(text)); }

// Pads n with zeros to the last twelve digits, so uuid(7) ends in 000000000007. The digits are
// decimal, so no letter appears and the id is always in the lower-case form the reader demands.
QString uuid(int n) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// Holds just the members a summary cannot do without. Tests replace one of them or add optional
// ones, so a failure can be traced to that change.
Json row(int n) {
    return Json{{"id", uuid(n).toStdString()}, {"source_job_id", kJobId}, {"saved_at_utc", "2026-03-01T08:30:00Z"}};
}

// Gives rows from up to from + count - 1, so page(20, 5, false) holds rows 20 to 24. The offset in
// the answer is 0 for later pages too; the tests check the offset that was asked for in the
// request.
Json page(int from, int count, bool more) {
    Json items = Json::array();
    for (int i = from; i < from + count; ++i) items.push_back(row(i));
    return Json{{"items", items}, {"limit", 20}, {"offset", 0}, {"has_more", more}};
}

// The field and message of the read's failure, or none when it read.
std::optional<std::pair<QString, QString>> parseFailure(const std::function<void()>& read) {
    // Only the saved-run exception is caught. Any other, such as one from JSON text that does not
    // parse, goes through and fails the test.
    try {
        read();
    } catch (const SavedRunParseException& e) {
        return std::pair(e.field(), e.message());
    }
    return std::nullopt;
}

// Signed in from the start, at revision 1. becomeAnother() keeps the status and raises the
// revision alone, so a provider has to follow the revision to notice that the identity changed.
class FakeAuth : public AuthController {
public:
    AuthState build(Ref&) override { return {AuthStatus::authenticated, std::nullopt, 1}; }
    void becomeAnother() { setState({AuthStatus::authenticated, std::nullopt, state().revision + 1}); }
};

}  // namespace

// Each test scripts the transport's answers, starts work on a repository or provider, and moves
// the fake clock to let answers arrive. Nothing arrives unless the clock is advanced, so the
// states in between can be checked.
class BacktestSavedRunsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::shared_ptr<test::FakeTransport> _transport;
    // Keeps the list controller listened to from open() until cleanup().
    Subscription _keep;

    SavedRunsState state() { return _container->read(savedRunsControllerProvider); }
    SavedRunsController& controller() { return _container->notifier(savedRunsControllerProvider); }
    // Listening builds the controller, which begins loading its first page. The advance delivers
    // an answer that has no delay, while a delayed one leaves the list loading. Answers must
    // therefore be scripted before this call.
    void open() {
        _keep = _container->listen(savedRunsControllerProvider, [](const SavedRunsState&) {});
        _clock->advance(0);
    }
    // The offsets of the list requests in the order they were sent. The path must match exactly,
    // so requests for a single report are left out.
    QStringList offsets() {
        QStringList out;
        for (const auto& r : _transport->requests())
            if (r.method == "GET" && r.path == kRuns) out << QUrlQuery(r.url).queryItemValue(QStringLiteral("offset"));
        return out;
    }

private slots:
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _transport = std::make_shared<test::FakeTransport>();
        _container->overrideWithValue(backtestRunsRepositoryProvider,
                                      std::make_shared<BacktestRunsRepository>(test::testApiClient(_transport)));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<FakeAuth>(); });
    }
    // The subscription ends before the container it belongs to, and the clock goes last because
    // work in the container may still hold timers on it.
    void cleanup() {
        _keep.reset();
        _container.reset();
        _clock.reset();
    }

    // An empty field marks the row that must read. Each other row has one fault, and the reader
    // must name its place, with list items counted from 0: the third item is items[2].
    void pageReader_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        const QString item = QString::fromStdString(row(1).dump());
        QTest::newRow("good") << QStringLiteral(R"({"items": [%1], "limit": 20, "offset": 0, "has_more": true})").arg(item) << "" << "";
        QTest::newRow("items missing") << R"({"limit": 20, "offset": 0, "has_more": true})" << "items" << "items 必须是数组";
        QTest::newRow("third item text") << QStringLiteral(R"({"items": [%1, %1, "x"], "limit": 20, "offset": 0, "has_more": true})").arg(item)
                                         << "items[2]" << "items[2] 必须是 JSON 对象";
        QTest::newRow("limit 0") << R"({"items": [], "limit": 0, "offset": 0, "has_more": true})" << "limit" << "limit 超出范围 1..50";
        QTest::newRow("limit 51") << R"({"items": [], "limit": 51, "offset": 0, "has_more": true})" << "limit" << "limit 超出范围 1..50";
        // The kind is checked as well as the value, so 20.0 is refused although it is a whole
        // number within the range.
        QTest::newRow("limit 20.0") << R"({"items": [], "limit": 20.0, "offset": 0, "has_more": true})" << "limit" << "limit 必须是整数";
        QTest::newRow("offset 10001") << R"({"items": [], "limit": 20, "offset": 10001, "has_more": true})" << "offset" << "offset 超出范围 0..10000";
        QTest::newRow("has_more text") << R"({"items": [], "limit": 20, "offset": 0, "has_more": "true"})" << "has_more" << "has_more 必须是布尔";
    }
    void pageReader() {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, message);
        const auto failure = parseFailure([&] { SavedBacktestRunPage::fromJson(parseJson(json.toUtf8())); });
        QCOMPARE(failure.has_value(), !field.isEmpty());
        if (failure) {
            QCOMPARE(failure->first, field);
            QCOMPARE(failure->second, message);
        }
    }

    void summaryReader_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON text
        QTest::addColumn<QString>("message");  // "" when it reads
        // Each row replaces one member of a sound summary. The id and the job id must be in their
        // exact form, while the time may be written in several ways as long as it exists and has a
        // zone.
        QTest::newRow("empty id") << "id" << R"("")" << "id 必须是非空字符串";
        QTest::newRow("upper-case id") << "id" << R"("00000000-0000-4000-8000-00000000000A")" << "id 必须是小写规范 UUID";
        QTest::newRow("short job id") << "source_job_id" << R"("0123456789abcdef0123456789abcde")" << "source_job_id 必须是 32 位小写 hex";
        QTest::newRow("leap day") << "saved_at_utc" << R"("2024-02-29T10:00:00Z")" << "";
        QTest::newRow("leap day 2000") << "saved_at_utc" << R"("2000-02-29T10:00:00Z")" << "";
        QTest::newRow("no leap day 2023") << "saved_at_utc" << R"("2023-02-29T10:00:00Z")" << "saved_at_utc 不是存在的日历时刻";
        // A century year has a leap day only if 400 divides it: 2000 does, 1900 does not.
        QTest::newRow("no leap day 1900") << "saved_at_utc" << R"("1900-02-29T10:00:00Z")" << "saved_at_utc 不是存在的日历时刻";
        QTest::newRow("hour 24") << "saved_at_utc" << R"("2024-03-01T24:00:00Z")" << "saved_at_utc 不是存在的日历时刻";
        QTest::newRow("no zone") << "saved_at_utc" << R"("2024-03-01T10:00:00")" << "saved_at_utc 必须是带时区的 UTC ISO8601";
        QTest::newRow("zone +24:00") << "saved_at_utc" << R"("2024-03-01T10:00:00+24:00")" << "saved_at_utc 的时区偏移不合法";
        QTest::newRow("zone +08:60") << "saved_at_utc" << R"("2024-03-01T10:00:00+08:60")" << "saved_at_utc 的时区偏移不合法";
        // A space for the T, an offset without its colon and missing seconds are all accepted.
        QTest::newRow("space, +0800, no seconds") << "saved_at_utc" << R"("2024-03-01 10:00+0800")" << "";
        QTest::newRow("fraction") << "saved_at_utc" << R"("2024-03-01T10:00:00.123-05:30")" << "";
        QTest::newRow("lower-case zone") << "saved_at_utc" << R"("2024-03-01T10:00:00z")" << "";
        QTest::newRow("long fraction") << "saved_at_utc" << R"("2024-03-01T10:00:00.123456789Z")" << "";
        // The fraction must not be rounded up: 59.9999 seconds would become second 60, which does
        // not exist.
        QTest::newRow("fraction at the end of a minute") << "saved_at_utc" << R"("2024-03-01T10:00:59.9999Z")" << "";
    }
    void summaryReader() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Json json = row(1);
        json[key.toStdString()] = parseJson(value.toUtf8());
        const auto failure = parseFailure([&] { SavedBacktestRunSummary::fromJson(json); });
        QCOMPARE(failure ? failure->second : QString(), message);
        if (failure) QCOMPARE(failure->first, key);
    }

    // Optional members never fail the summary. One that is blank, of the wrong kind or out of
    // range is simply absent, and a name that is not blank keeps its spaces.
    void summaryOptionalMembers() {
        Json json = row(1);
        json.update(js(R"({"entry_pattern": "  ", "entry_name": " 突破 ", "trade_count": 3.5, "market": 7})"));
        SavedBacktestRunSummary s = SavedBacktestRunSummary::fromJson(json);
        QVERIFY(!s.entryPattern);
        QCOMPARE(s.entryName, QStringLiteral(" 突破 "));
        // A trade count of 3.5 is dropped, not cut to 3 as the count in a report would be.
        QVERIFY(!s.tradeCount);
        QVERIFY(!s.market);
        json["trade_count"] = -1;
        QVERIFY(!SavedBacktestRunSummary::fromJson(json).tradeCount);
        // Zero is a real count, a run without trades, and must stay apart from an absent one.
        json["trade_count"] = 0;
        QCOMPARE(SavedBacktestRunSummary::fromJson(json).tradeCount, 0);
        json.erase("entry_name");
        // The name is gone and the pattern is still blank, so the title falls back to a fixed
        // text.
        QCOMPARE(SavedBacktestRunSummary::fromJson(json).title(), QStringLiteral("未记名的形态"));
    }

    void detailNeedsItsReportParts() {
        Json json = row(1);
        json["report"] = js(R"({"overall": {}, "scope": {}})");
        auto failure = parseFailure([&] { SavedBacktestRunDetail::fromJson(json); });
        QCOMPARE(failure->first, QStringLiteral("report.curve"));
        QCOMPARE(failure->second, QStringLiteral("report.curve 必须是 JSON 对象"));
        // Two parts are wrong here, overall missing and scope a list. The failure names overall,
        // so that part is checked first.
        json["report"] = js(R"({"scope": []})");
        QCOMPARE(parseFailure([&] { SavedBacktestRunDetail::fromJson(json); })->first, QStringLiteral("report.overall"));
        json["report"] = js(R"({"overall": {"n": 4}, "scope": {}, "curve": {}})");
        QCOMPARE(SavedBacktestRunDetail::fromJson(json).toReport().overall.n, 4);
    }

    // The call column picks the method: 0 lists, 1 saves, 2 reads a detail, 3 removes.
    void refusalsBeforeAnyRequest_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("offset -1") << 0 << "-1" << "翻页位置超出范围";
        QTest::newRow("offset 10001") << 0 << "10001" << "翻页位置超出范围";
        QTest::newRow("job id upper case") << 1 << "0123456789ABCDEF0123456789abcdef" << "作业编号格式不正确";
        QTest::newRow("job id 31 digits") << 1 << "0123456789abcdef0123456789abcde" << "作业编号格式不正确";
        QTest::newRow("detail upper case") << 2 << "00000000-0000-4000-8000-00000000000A" << "报告编号格式不正确";
        QTest::newRow("delete without hyphens") << 3 << "00000000000040008000000000000001" << "报告编号格式不正确";
        QTest::newRow("delete dot segment") << 3 << ".." << "报告编号格式不正确";
    }
    void refusalsBeforeAnyRequest() {
        QFETCH(int, call);
        QFETCH(QString, value);
        QFETCH(QString, message);
        BacktestRunsRepository repository(test::testApiClient(_transport));
        std::shared_ptr<test::TaskProbe<void>> result;
        // The methods return tasks of different types; this drops the value so that one probe type
        // can hold them all. The task is taken by value, so the coroutine owns it while it waits.
        auto asVoid = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
        if (call == 0) result = test::probe(asVoid(repository.list(value.toInt())));
        if (call == 1) result = test::probe(asVoid(repository.save(value)));
        if (call == 2) result = test::probe(asVoid(repository.detail(value)));
        if (call == 3) result = test::probe(repository.remove(value));
        _clock->advance(0);
        std::optional<ApiException> error;
        try {
            // The refusal is stored in the task and not thrown by the call itself, so it has to be
            // brought out here.
            result->rethrow();
        } catch (const ApiException& e) {
            error = e;
        }
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        // No request was sent, so the 422 is the repository's own. Callers can treat it like a
        // refusal from the server.
        QCOMPARE(error->statusCode(), 422);
        QCOMPARE(_transport->requests().size(), 0);
    }

    // Both ends of the range, 0 and 10000, are themselves allowed. The one scripted answer serves
    // both requests.
    void edgeOffsetsAreSent() {
        _transport->on("GET", kRuns, FakeAnswer::data(page(0, 0, false)));
        BacktestRunsRepository repository(test::testApiClient(_transport));
        auto first = test::probe(repository.list(0));
        auto last = test::probe(repository.list(10000));
        _clock->advance(0);
        QVERIFY(first->value && last->value);
        QCOMPARE(offsets(), (QStringList{"0", "10000"}));
        QCOMPARE(QUrlQuery(_transport->requests().first().url).queryItemValue("limit"), QStringLiteral("20"));
    }

    // The next page starts after the rows held; a row already listed is not shown twice.
    void loadMoreAppendsNewRowsOnly() {
        // The second page holds rows 19 to 38 and then row 19 once more. Row 19 is already listed,
        // so 19 new rows join the 20 held and make 39; a repeat within the same page is dropped as
        // well.
        Json second = page(19, 20, false);
        second["items"].push_back(row(19));
        _transport->on("GET", kRuns, FakeAnswer::data(page(0, 20, true)));
        _transport->on("GET", kRuns, FakeAnswer::data(second));
        open();
        QCOMPARE(state().items.size(), 20);
        QVERIFY(state().canLoadMore());
        controller().loadMore();
        // The flag is set by the call itself, before the clock moves, so a view can show the wait
        // at once.
        QVERIFY(state().loadingMore);
        _clock->advance(0);
        QCOMPARE(state().items.size(), 39);
        QVERIFY(!state().hasMore);
        QCOMPARE(offsets(), (QStringList{"0", "20"}));
        // The last page said there is no more, so this call must send nothing and the offsets stay
        // at two.
        controller().loadMore();
        _clock->advance(0);
        QCOMPARE(offsets().size(), 2);
    }

    void failures() {
        _transport->on("GET", kRuns, FakeAnswer::data(page(0, 20, true)));
        _transport->on("GET", kRuns, FakeAnswer::json(503, Json{{"detail", "忙"}}));
        open();
        controller().loadMore();
        _clock->advance(0);
        // A failed next page costs nothing already shown: the rows stay, the failure goes to
        // moreError, and hasMore stays true so the page can be asked for again.
        QCOMPARE(state().items.size(), 20);
        QVERIFY(state().moreError);
        QVERIFY(!state().error);
        QVERIFY(state().hasMore);
        controller().refresh();
        QVERIFY(state().loading);
        _clock->advance(0);
        // A failed refresh is different. The 503 answers this request too, the old rows are gone,
        // and the failure stands in error for the whole list.
        QVERIFY(state().items.isEmpty());
        QVERIFY(state().error);
        QVERIFY(!state().loading);
    }

    // "刷新" (or a delete's refresh) asked while a load runs does nothing: no request follows and
    // the rows that load brings stay, not replaced by a spinner afterwards.
    void refreshDuringALoadDoesNothing_data() {
        QTest::addColumn<bool>("more");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("rows");
        QTest::newRow("first page") << false << QStringList{"0"} << 20;
        QTest::newRow("next page") << true << QStringList{"0", "20"} << 25;
    }
    void refreshDuringALoadDoesNothing() {
        QFETCH(bool, more);
        QFETCH(QStringList, asked);
        QFETCH(int, rows);
        // The delay goes to the load the refresh must fall into: the first page, or the next page
        // when more is set. A refresh that did send a request would take the following answer, and
        // the offsets would show it.
        _transport->on("GET", kRuns, FakeAnswer::data(page(0, 20, true)).after(more ? 0 : 300));
        _transport->on("GET", kRuns, FakeAnswer::data(page(20, 5, false)).after(300));
        _transport->on("GET", kRuns, FakeAnswer::data(page(1, 19, false)));
        open();
        if (more) {
            controller().loadMore();
            _clock->advance(0);
        }
        controller().refresh();
        _clock->advance(300);
        // One more turn lets a refresh put off until the load's end send its request, so that it
        // would be caught here.
        _clock->advance(0);
        QCOMPARE(offsets(), asked);
        QCOMPARE(state().items.size(), rows);
        QVERIFY(!state().loading && !state().loadingMore);
    }

    // A sign-in change while the first page loads starts over; the list never stays loading.
    void signInChangeDuringALoadStartsOver() {
        // The first answer, rows 0 to 2, comes due only at 500, after the change of identity. The
        // second, rows 7 and 8, answers the new start at once.
        _transport->on("GET", kRuns, FakeAnswer::data(page(0, 3, false)).after(500));
        _transport->on("GET", kRuns, FakeAnswer::data(page(7, 2, false)));
        open();
        QVERIFY(state().loading);
        static_cast<FakeAuth&>(_container->notifier(authControllerProvider)).becomeAnother();
        _clock->advance(0);
        // Now the old answer comes due. It belongs to the former identity and must not replace the
        // two rows already shown.
        _clock->advance(500);
        QVERIFY(!state().loading);
        QCOMPARE(state().items.size(), 2);
        QCOMPARE(state().items.first().id, uuid(7));
    }

    // A malformed report is tried again, as a server failure is, and the sound answer of the next
    // try shows. It was given up at once.
    void aMalformedReportIsTriedAgain() {
        // The policy decides which failures are tried again and after what wait, so the test sets
        // it itself before the provider is first listened to.
        _container->setRetryPolicy(vlRetryPolicy);
        Json detail = row(1);
        detail["report"] = js(R"({"overall": {}, "scope": {}, "curve": {}})");
        _transport->on("GET", kRuns + u'/' + uuid(1), FakeAnswer::data(row(1)));  // no report
        _transport->on("GET", kRuns + u'/' + uuid(1), FakeAnswer::data(detail));
        Subscription watch = _container->listen(savedRunDetailProvider(uuid(1)), [](const AsyncValue<SavedBacktestRunDetail>&) {});
        _clock->advance(0);
        QVERIFY(!_container->read(savedRunDetailProvider(uuid(1))).hasValue());
        // The second try falls due within these 300 ms and takes the sound answer. The count of 2
        // shows there was one retry and none after the success.
        _clock->advance(300);
        QVERIFY(_container->read(savedRunDetailProvider(uuid(1))).hasValue());
        QCOMPARE(_transport->count("GET", kRuns + u'/' + uuid(1)), 2);
    }

    void detailFollowsTheIdentity() {
        Json detail = row(1);
        detail["report"] = js(R"({"overall": {}, "scope": {}, "curve": {}})");
        _transport->on("GET", kRuns + u'/' + uuid(1), FakeAnswer::data(detail));
        // The listener stays for the whole test and nothing reads the provider after the identity
        // changes, so the second request comes from the change alone. The same scripted answer
        // serves both.
        Subscription watch = _container->listen(savedRunDetailProvider(uuid(1)), [](const AsyncValue<SavedBacktestRunDetail>&) {});
        _clock->advance(0);
        QVERIFY(_container->read(savedRunDetailProvider(uuid(1))).hasValue());
        static_cast<FakeAuth&>(_container->notifier(authControllerProvider)).becomeAnother();
        _clock->advance(0);
        QCOMPARE(_transport->count("GET", kRuns + u'/' + uuid(1)), 2);
    }
};

QTEST_MAIN(BacktestSavedRunsTest)
#include "test_backtest_saved_runs.moc"
