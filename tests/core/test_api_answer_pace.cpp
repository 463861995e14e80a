#include <QtTest>

// How long a page waits for an answer that comes slowly, through the real client on a scripted
// transport whose answers trickle in on the fake clock. A byte every 5 s never lets the 12 s pause
// limit run out, but it is far below the floor rate: each try ends 12 s after its answer began,
// and the retries stop within the call's 40 s, so the page's failure shows after the third try
// (36.9 s) instead of the fourth. A 9.2 MB session at 256 KiB a second keeps coming for 35 s and is
// taken whole.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/failure_policy.h"
#include "core/state/providers.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/task_probe.h"
#include "support/trickling_transport.h"

using namespace vl;
using namespace vl::test;

namespace {

const QString kPath = QStringLiteral("/api/train/history");

inline const auto pageClientProvider =
    Provider<std::shared_ptr<ApiClient>>::mustOverride("pageClientProvider");
// A page's data, loaded as every page loads it.
inline const auto pageDataProvider =
    FutureProvider<Json>("pageDataProvider", [](Ref& ref) -> QCoro::Task<Json> {
        const std::shared_ptr<ApiClient> client = ref.watch(pageClientProvider);
        co_return co_await client->get(kPath, {}, ref.cancelToken());
    });

const QByteArray kOpen(R"({"success":true,"data":{"pad":")"), kClose("\"}}");

// {"success": true, "data": {"pad": "xx…"}}, `size` bytes in all.
FakeAnswer paddedAnswer(qsizetype size) {
    return FakeAnswer::raw(200, kOpen + QByteArray(size - kOpen.size() - kClose.size(), 'x') + kClose);
}

}  // namespace

class ApiAnswerPace : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakeScheduler> _clock;
    std::shared_ptr<FakeTransport> _transport;
    std::shared_ptr<TricklingTransport> _slow;

private slots:
    void init() {
        _clock = std::make_unique<ScopedFakeScheduler>();
        _transport = std::make_shared<FakeTransport>();
        _slow = std::make_shared<TricklingTransport>(_transport);
    }
    void cleanup() {
        _slow.reset();
        _transport.reset();
        _clock.reset();
    }

    void aCrawlingAnswerFailsThePageWithinTheCallsDeadline() {
        _transport->on("GET", kPath, paddedAnswer(2000));
        _slow->trickle(QStringLiteral("/vl") + kPath, 1, 5000);
        ProviderContainer container;
        container.setRetryPolicy(vlRetryPolicy);
        container.overrideWithValue(pageClientProvider, testApiClient(_slow));
        const Subscription page = container.listen(pageDataProvider, [](const AsyncValue<Json>&) {});

        _clock->advance(36'899);
        QVERIFY(container.read(pageDataProvider).isLoading());
        QCOMPARE(_transport->count("GET", kPath), 3);  // at 0, 12.3 and 24.9 s
        _clock->advance(1);
        const AsyncValue<Json> failed = container.read(pageDataProvider);
        QVERIFY(failed.hasError() && !failed.isLoading());
        try {
            std::rethrow_exception(failed.error());
        } catch (const ApiException& e) {
            QCOMPARE(e.message(), QStringLiteral("网络超时，请重试（http://api.test/vl）"));
            QCOMPARE(e.statusCode(), std::nullopt);
        }
        _clock->advance(60'000);
        QCOMPARE(_transport->count("GET", kPath), 3);
    }

    void aSteadyLongAnswerIsTakenWhole() {
        constexpr qsizetype kSize = 9'200'000;
        constexpr int kPiece = 256 * 1024;
        _transport->on("GET", kPath, paddedAnswer(kSize));
        _slow->trickle(QStringLiteral("/vl") + kPath, kPiece, 1000);
        const std::shared_ptr<ApiClient> client = testApiClient(_slow);
        // A session carries bar series: its call reads up to the larger limit.
        auto call = probe(client->get(kPath, {}, {}, AnswerSize::series));

        const int lastPieceMs = int((kSize + kPiece - 1) / kPiece - 1) * 1000;  // 35 s
        _clock->advance(lastPieceMs - 1);
        QVERIFY(!call->done);
        _clock->advance(1);
        QVERIFY(call->done);
        call->rethrow();
        QCOMPARE(qsizetype(call->value->at("pad").get_ref<const std::string&>().size()),
                 kSize - kOpen.size() - kClose.size());
        QCOMPARE(_transport->count("GET", kPath), 1);
    }
};

QTEST_GUILESS_MAIN(ApiAnswerPace)
#include "test_api_answer_pace.moc"
