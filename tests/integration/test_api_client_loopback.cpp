#include <QtTest>

// The real ApiClient and transport over loopback against the stub server: the headers that reach
// the server, a receive limit that runs out (time driven by the fake scheduler once the request is
// out), a 401 renewed through the refresh endpoint and resent, and one QR sign-in round. Then the
// plain fetcher over the real transport: no credentials, streamed downloads, the cap, redirects.

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/plain_fetcher.h"
#include "core/network/qt_http_transport.h"
#include "core/network/token_refresh_client.h"
#include "core/storage/token_store.h"
#include "features/auth/data/wechat_login_repository.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <qcoro/qcoronetworkreply.h>
#include <variant>

using namespace vl;
using namespace vl::test;

namespace {

struct Client {
    std::shared_ptr<QtHttpTransport> transport = std::make_shared<QtHttpTransport>();
    std::shared_ptr<TokenStore> store = std::make_shared<TokenStore>(std::make_shared<FakeSecureStore>());
    std::shared_ptr<TokenRefreshClient> renewal;
    std::shared_ptr<ApiClient> api;
    int hookCalls = 0;

    explicit Client(const QString& baseUrl) {
        renewal = std::make_shared<TokenRefreshClient>(ApiConfig{baseUrl});
        api = std::make_shared<ApiClient>(ApiClient::Setup{
            ApiConfig{baseUrl},
            [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); },
            [store = store] { return store->accessToken(); },
            [store = store] { return store->revision(); },
            [store = store, renewal = renewal] { return renewOrRefresh(store, renewal); },
            [this] { return unauthorized(); },
            transport,
        });
    }
    ~Client() { api->close(); }

    QCoro::Task<void> unauthorized() {
        ++hookCalls;
        co_return;
    }
};

// Runs the event loop until `task` ends; real network events only, no fixed waits.
template <class T>
std::variant<T, QString> await(QCoro::Task<T> task) {
    return QCoro::waitFor([](QCoro::Task<T> inner) -> QCoro::Task<std::variant<T, QString>> {
        try {
            co_return co_await inner;
        } catch (const ApiException& e) {
            co_return e.message();
        }
    }(std::move(task)));
}

// Runs the event loop until `task` ends and tells how it ended.
template <class T>
std::shared_ptr<TaskProbe<T>> settle(QCoro::Task<T> task) {
    auto probe = std::make_shared<TaskProbe<T>>();
    QCoro::waitFor(vl::test::detail::watch(std::move(task), probe));
    return probe;
}

}  // namespace


class TestApiClientLoopback : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY2(_stub.isRunning(), qPrintable(_stub.errorString())); QVERIFY(_stub.reset()); }

    void headersReachTheServer() {
        Client client(_stub.baseUrl());
        probeSignIn(client, QStringLiteral("token-a"));
        const auto answer = await(client.api->get(QStringLiteral("/api/stub/echo"), {{"q", "1 2"}}));
        QVERIFY2(std::holds_alternative<Json>(answer), qPrintable(std::get_if<QString>(&answer) ? std::get<QString>(answer) : QString()));
        QCOMPARE(QString::fromStdString(std::get<Json>(answer)["query"]["q"].get<std::string>()), QStringLiteral("1 2"));

        const StubRequest seen = _stub.requests().last();
        QCOMPARE(seen.header(QStringLiteral("authorization")), QStringLiteral("Bearer token-a"));
        QCOMPARE(seen.header(QStringLiteral("x-vl-guest")), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(seen.header(QStringLiteral("accept")), QStringLiteral("application/json"));
    }

    // Once the request is out, the receive limit runs on the fake clock: 12 s without an answer
    // is a timeout, whatever the server does later.
    void receiveLimitRunsOut() {
        ScopedFakeScheduler clock;
        Client client(_stub.baseUrl());
        QVERIFY(_stub.delayNext(60000, QStringLiteral("/api/stub/echo")));
        QSignalSpy sent(client.transport.get(), &QtHttpTransport::requestSent);
        std::optional<QString> failure;
        auto call = [](Client& c, std::optional<QString>& out) -> QCoro::Task<void> {
            try {
                co_await c.api->get(QStringLiteral("/api/stub/echo"));
            } catch (const ApiException& e) {
                out = e.message();
            }
        }(client, failure);
        QVERIFY(sent.wait(10000));
        // Taken by the server before the client gives up, so it does not turn up in the next test's log.
        QTRY_VERIFY_WITH_TIMEOUT(!_stub.requests().isEmpty(), 10000);
        clock.advance(11999);
        QCoreApplication::processEvents();
        QVERIFY(!failure);
        clock.advance(1);
        QCoro::waitFor(call);
        QCOMPARE(*failure, QStringLiteral("网络超时，请重试（%1）").arg(_stub.baseUrl()));
    }

    void unauthorizedIsRenewedThroughRefreshAndResent() {
        Client client(_stub.baseUrl());
        probeSignIn(client, QStringLiteral("expired-token"), QStringLiteral("stub-refresh-1"));
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/adopt"), 401, "登录过期"));
        const auto answer = await(client.api->post(QStringLiteral("/api/train/adopt")));
        QVERIFY(std::holds_alternative<Json>(answer));
        QCOMPARE(std::get<Json>(answer)["moved"].get<int>(), 0);

        // The network stack may resend a request on a dropped keep-alive connection, so the log
        // is read as a sequence: the expired call, one refresh, then calls with the new token only.
        const QList<StubRequest> seen = _stub.requests();
        QVERIFY(seen.size() >= 3);
        QCOMPARE(seen.first().path, QStringLiteral("/api/train/adopt"));
        QCOMPARE(seen.first().header(QStringLiteral("authorization")), QStringLiteral("Bearer expired-token"));
        qsizetype refreshAt = -1;
        for (qsizetype i = 0; i < seen.size(); ++i) {
            if (seen[i].path != QLatin1String("/api/auth/wechat/refresh")) continue;
            QCOMPARE(refreshAt, qsizetype(-1));  // renewed once
            refreshAt = i;
        }
        QVERIFY(refreshAt > 0);
        const StubRequest& refresh = seen[refreshAt];
        QCOMPARE(refresh.json()["refresh_token"].get<std::string>(), std::string("stub-refresh-1"));
        QVERIFY(refresh.header(QStringLiteral("x-vl-guest")).isEmpty());
        QVERIFY(refreshAt + 1 < seen.size());
        for (qsizetype i = refreshAt + 1; i < seen.size(); ++i) {
            QCOMPARE(seen[i].path, QStringLiteral("/api/train/adopt"));
            QCOMPARE(seen[i].header(QStringLiteral("authorization")), QStringLiteral("Bearer ") + *client.store->accessToken());
        }
        QVERIFY(*client.store->accessToken() != QLatin1String("expired-token"));
        QVERIFY(client.store->refreshToken() != QStringLiteral("stub-refresh-1"));
        QCOMPARE(client.hookCalls, 0);
    }

    // The refresh endpoint fails with 503: nothing was refused, so the call fails with that failure
    // and the sign-in stays; the next 401 renews again.
    void unansweredRenewalKeepsTheSignIn() {
        Client client(_stub.baseUrl());
        probeSignIn(client, QStringLiteral("expired-token"), QStringLiteral("stub-refresh-1"));
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/adopt"), 401, "登录过期"));
        QVERIFY(_stub.failNext(QStringLiteral("/api/auth/wechat/refresh"), 503, "维护中"));
        const auto failed = await(client.api->post(QStringLiteral("/api/train/adopt")));
        QVERIFY(std::holds_alternative<QString>(failed));
        QCOMPARE(std::get<QString>(failed), QStringLiteral("网络异常：服务器暂时不可用（503）"));
        QCOMPARE(client.hookCalls, 0);
        QCOMPARE(client.store->accessToken(), QStringLiteral("expired-token"));
        QCOMPARE(client.store->refreshToken(), QStringLiteral("stub-refresh-1"));

        QVERIFY(_stub.failNext(QStringLiteral("/api/train/adopt"), 401, "登录过期"));
        const auto answer = await(client.api->post(QStringLiteral("/api/train/adopt")));
        QVERIFY(std::holds_alternative<Json>(answer));
        QVERIFY(client.store->accessToken() != QStringLiteral("expired-token"));
        QCOMPARE(refreshes(), 2);
        QCOMPARE(client.hookCalls, 0);
    }

    // Five calls meet 401; the answer of one comes 800 ms late, after the renewal has finished. That
    // call went out with the old token, so it is resent with the new one: one refresh in all.
    void aLateRefusalIsResentWithoutASecondRenewal() {
        Client client(_stub.baseUrl());
        probeSignIn(client, QStringLiteral("expired-token"), QStringLiteral("stub-refresh-1"));
        QVERIFY(_stub.failNext(QStringLiteral("/api/train/adopt"), 401, "登录过期", 4));
        QVERIFY(_stub.failNext(QStringLiteral("/api/stub/echo"), 401, "登录过期"));
        QVERIFY(_stub.delayNext(800, QStringLiteral("/api/stub/echo")));
        std::vector<QCoro::Task<Json>> calls;
        for (int i = 0; i < 4; ++i) calls.push_back(client.api->post(QStringLiteral("/api/train/adopt")));
        calls.push_back(client.api->get(QStringLiteral("/api/stub/echo")));
        for (QCoro::Task<Json>& call : calls) {
            const auto answer = await(std::move(call));
            QVERIFY2(std::holds_alternative<Json>(answer), qPrintable(std::get_if<QString>(&answer) ? std::get<QString>(answer) : QString()));
        }
        QCOMPARE(refreshes(), 1);
        QCOMPARE(_stub.requests().last().header(QStringLiteral("authorization")),
                 QStringLiteral("Bearer ") + *client.store->accessToken());
        QCOMPARE(client.hookCalls, 0);
    }

    // The stub's sign-in round: a ticket, its authorisation page confirms it, the poll signs in.
    void qrTicketConfirmedThroughItsPage() {
        Client client(_stub.baseUrl());
        WechatLoginRepository repository(client.api);
        const WechatQr qr = QCoro::waitFor(repository.createQr(false));
        QCOMPARE(qr.lifetime.count(), 300);
        QCOMPARE(QCoro::waitFor(repository.pollStatus(qr.ticket)).status, WechatQrStatus::pending);

        QNetworkAccessManager browser;
        browser.setProxy(QNetworkProxy::NoProxy);
        std::unique_ptr<QNetworkReply> page(browser.get(QNetworkRequest(QUrl(qr.authorizeUrl))));
        QCoro::waitFor(qCoro(page.get()).waitForFinished());
        QCOMPARE(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        const WechatQrResult result = QCoro::waitFor(repository.pollStatus(qr.ticket));
        QCOMPARE(result.status, WechatQrStatus::confirmed);
        QVERIFY(result.token && !result.token->isEmpty());
        QVERIFY(result.vlToken && !result.vlToken->isEmpty());
        QVERIFY(result.refreshToken);
    }

    // Strict proxies answer 411 to a POST or PUT that does not say its length.
    void bodylessWritesSayTheirLength_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
    }
    void bodylessWritesSayTheirLength() {
        QFETCH(QByteArray, method);
        Client client(_stub.baseUrl());
        const QString path = QStringLiteral("/api/stub/echo");
        const auto answer = await(method == "POST" ? client.api->post(path) : client.api->put(path));
        QVERIFY(std::holds_alternative<Json>(answer));
        QCOMPARE(_stub.requests().last().header(QStringLiteral("content-length")), QStringLiteral("0"));
    }

    void fetcherStreamsADownloadWithoutCredentials() {
        Client client(_stub.baseUrl());
        probeSignIn(client, QStringLiteral("token-a"));
        PlainFetcher fetcher(std::make_shared<QtHttpTransport>());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        int reports = 0;
        FetchOptions options;
        options.onProgress = [&reports](qint64, qint64 total) {
            QCOMPARE(total, 3000000);
            ++reports;
        };

        const auto done = settle(fetcher.download(bytesUrl(3000000), path, options));
        done->rethrow();
        QCOMPARE(*done->value, 3000000);
        QCOMPARE(QFileInfo(path).size(), 3000000);
        // How many pieces the body arrives in depends on the machine's load; one report at least.
        QVERIFY(reports >= 1);
        const StubRequest seen = _stub.requests().last();
        QCOMPARE(seen.path, QStringLiteral("/api/stub/bytes"));
        for (const char* name : {"authorization", "x-vl-guest", "cookie"})
            QVERIFY2(seen.header(QString::fromLatin1(name)).isEmpty(), name);
    }

    void fetcherRefusesAnAnnouncedOversizeBody() {
        PlainFetcher fetcher(std::make_shared<QtHttpTransport>());
        FetchOptions options;
        options.maxBytes = 1000;
        const auto done = settle(fetcher.fetch(bytesUrl(1001), options));
        QCOMPARE(done->errorAs<FetchError>()->kind(), FetchError::Kind::tooLarge);
    }

    // Same-origin redirects are followed; one to another origin (here the same server under
    // another host name) is not, so nothing reaches it.
    void fetcherFollowsSameOriginRedirectsOnly() {
        PlainFetcher fetcher(std::make_shared<QtHttpTransport>());
        const auto same = settle(fetcher.fetch(redirectTo(bytesUrl(5))));
        same->rethrow();
        QCOMPARE(*same->value, QByteArray("xxxxx"));

        QVERIFY(_stub.reset());
        QUrl elsewhere = bytesUrl(5);
        elsewhere.setHost(QStringLiteral("localhost"));
        const auto other = settle(fetcher.fetch(redirectTo(elsewhere)));
        QVERIFY(other->failed());
        QCOMPARE(_stub.requests().size(), 1);
    }

private:
    int refreshes() {
        int n = 0;
        for (const StubRequest& request : _stub.requests())
            if (request.path == QLatin1String("/api/auth/wechat/refresh")) ++n;
        return n;
    }
    QUrl bytesUrl(int n) const {
        QUrl url = _stub.url(QStringLiteral("/api/stub/bytes"));
        url.setQuery(QStringLiteral("n=%1").arg(n));
        return url;
    }
    QUrl redirectTo(const QUrl& target) const {
        QUrl url = _stub.url(QStringLiteral("/api/stub/redirect"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("to"), QString::fromUtf8(QUrl::toPercentEncoding(target.toString())));
        url.setQuery(query);
        return url;
    }

    void probeSignIn(Client& client, const QString& token, const std::optional<QString>& refresh = std::nullopt) {
        QCoro::waitFor(client.store->replaceIdentity(token, refresh));
    }

    StubServer _stub;
};

QTEST_GUILESS_MAIN(TestApiClientLoopback)
#include "test_api_client_loopback.moc"
