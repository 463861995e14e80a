// The stub server's reviews over loopback, read by the training repository: a review worked out from
// a played session (trips with reasons and exits, equal curves, rule actions, gaps with a repeat,
// waves, the after-quit stretch), its shapes (a short rule curve, a recipe that changed or is
// missing, too few usual games) and 404 for a session the server does not know.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "features/training/data/train_repository.h"
#include "support/stub_server.h"

#include <QtTest>
#include <qcoro/qcorotask.h>

using namespace vl;
using namespace vl::test;

namespace {

struct Reviewed {
    SessionReview review;
    DataRecipeView recipe;
};

QCoro::Task<Reviewed> playAndReview(TrainRepository& r) {
    QCoro::Task<SessionView> open = r.createSession(QStringLiteral("blind_a"), false, true);
    const SessionView opened = co_await open;
    const QString id = opened.sessionId;
    for (const auto& [steps, side] : QList<std::pair<int, FillSide>>{{6, FillSide::buy}, {9, FillSide::sell}, {8, FillSide::buy}}) {
        QCoro::Task<SessionView> step = r.step(id, steps);
        co_await step;
        QCoro::Task<SessionView> order = r.order(id, side, std::nullopt, side == FillSide::buy ? std::optional(0.5) : std::nullopt);
        co_await order;
    }
    QCoro::Task<SessionView> step = r.step(id, 5);
    co_await step;
    QCoro::Task<SessionView> finish = r.finish(id);
    co_await finish;
    QCoro::Task<SessionReview> review = r.review(id);
    Reviewed out;
    out.review = co_await review;
    QCoro::Task<DataRecipeView> recipe = r.dataRecipe(id);
    out.recipe = co_await recipe;
    co_return out;
}

QCoro::Task<std::optional<int>> statusOfUnknown(TrainRepository& r, bool recipe) {
    try {
        if (recipe) {
            QCoro::Task<DataRecipeView> fetch = r.dataRecipe(QStringLiteral("s-unknown"));
            co_await fetch;
        } else {
            QCoro::Task<SessionReview> fetch = r.review(QStringLiteral("s-unknown"));
            co_await fetch;
        }
    } catch (const ApiException& e) {
        co_return e.statusCode();
    }
    co_return std::nullopt;
}

}  // namespace

class TestReviewStub : public QObject {
    Q_OBJECT
    StubServer _stub;
    std::shared_ptr<ApiClient> _client;
    std::unique_ptr<TrainRepository> _repository;

    void shape(const Json& body) {
        QVERIFY(QCoro::waitFor([](std::shared_ptr<ApiClient> c, Json b) -> QCoro::Task<bool> {
            QCoro::Task<Json> post = c->post(QStringLiteral("/api/stub/review/shape"), b);
            co_await post;
            co_return true;
        }(_client, body)));
    }

private slots:
    void initTestCase() {
        QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString()));
        _client = std::make_shared<ApiClient>(ApiClient::Setup{
            ApiConfig{_stub.baseUrl()},
            [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
            [] { return std::optional<QString>(); },
            [] { return 1; },
            []() -> QCoro::Task<bool> { co_return false; },
            []() -> QCoro::Task<void> { co_return; },
            std::make_shared<QtHttpTransport>(),
        });
        _repository = std::make_unique<TrainRepository>(_client);
    }
    void init() { QVERIFY(_stub.reset()); }
    void cleanupTestCase() {
        _repository.reset();
        _client->close();
    }

    void reviewOfAPlayedGame() {
        const Reviewed got = QCoro::waitFor(playAndReview(*_repository));
        const SessionReview& r = got.review;
        QCOMPARE(r.trips.size(), 1);
        QCOMPARE(r.openLots.size(), 1);
        QVERIFY(r.trips[0].openReason && r.trips[0].causeLabel && r.trips[0].why);
        QVERIFY(r.hasCurves() && r.hasRule());
        QVERIFY(!r.ruleActions.isEmpty());
        QVERIFY(!r.gaps.isEmpty());
        QVERIFY(r.gaps[0].repeat.has_value());
        QVERIFY(r.bestWave && r.worstWave);
        QVERIFY(!r.tailBars.isEmpty() && r.afterQuitPct);
        QVERIFY(r.vsUsual && r.vsUsual->enough() && r.vsUsual->drill);
        QVERIFY(r.byRule && r.goal && r.lesson);
        QCOMPARE(got.recipe.consistent, std::optional(true));
        QVERIFY(got.recipe.dataRecipe.has_value());
    }

    void shapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasRule");
        QTest::addColumn<std::optional<bool>>("consistent");
        QTest::addColumn<bool>("recipe");
        QTest::addColumn<bool>("enough");
        QTest::newRow("short rule curve") << QByteArray(R"({"rule_curve":"short"})") << false << std::optional(true) << true << true;
        QTest::newRow("recipe changed") << QByteArray(R"({"recipe":"changed"})") << true << std::optional(false) << true << true;
        QTest::newRow("recipe absent") << QByteArray(R"({"recipe":"absent"})") << true << std::optional<bool>() << false << true;
        QTest::newRow("few usual games") << QByteArray(R"({"usual":"thin"})") << true << std::optional(true) << true << false;
    }
    void shapes() {
        QFETCH(QByteArray, body);
        shape(Json::parse(body.constData()));
        const Reviewed got = QCoro::waitFor(playAndReview(*_repository));
        QTEST(got.review.hasRule(), "hasRule");
        QVERIFY(got.review.hasCurves());
        QTEST(got.recipe.consistent, "consistent");
        QTEST(got.recipe.dataRecipe.has_value(), "recipe");
        QTEST(got.review.vsUsual->enough(), "enough");
    }

    void unknownSessionIsNotFound() {
        QCOMPARE(QCoro::waitFor(statusOfUnknown(*_repository, false)), std::optional(404));
        QCOMPARE(QCoro::waitFor(statusOfUnknown(*_repository, true)), std::optional(404));
    }
};

QTEST_GUILESS_MAIN(TestReviewStub)
#include "test_review_stub.moc"
