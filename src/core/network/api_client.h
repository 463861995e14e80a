#pragma once
// The one road to the API server. Every call hands over a path under the base URL and gets back
// the "data" object of the server's envelope, or fails with ApiException (StaleSessionException
// when the signed-in identity changed while the call was in flight).
//
//   QCoro::Task<Json> data = client.get(QStringLiteral("/api/train/modes"));
//   co_await client.post(QStringLiteral("/api/train/sessions/") + pathSegment(id) + "/step",
//                        Json{{"n", 1}});
//
// On the way it adds the guest identity and the bearer token, renews an expiring token before
// sending, answers a 401 with one shared renewal and one resend, and calls the unauthorised hook
// when that does not help.

#include "core/json/json_reader.h"
#include "core/network/api_config.h"
#include "core/network/http_transport.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vl {

// Query parameters in the order they are written.
using ApiQuery = QList<std::pair<QString, QString>>;

// What a call's answer can hold, which bounds how much of it is read: a record (a home card, a list
// page, the profile) or a bar series (a session, its review, minute bars, a backtest's curve).
enum class AnswerSize { record, series };

// The longest answer of each size, several times the longest real one: records stay within tens of
// KB, a session of 50,000 bars is about 9 MB. A longer answer fails as one that does not read.
struct AnswerLimits {
    qint64 record = 2 * 1024 * 1024;
    qint64 series = 32 * 1024 * 1024;

    qint64 of(AnswerSize size) const { return size == AnswerSize::series ? series : record; }
};

// Reads the body of an answer with a status below 400 in place of parseJson, failing as it does:
// for a caller that can skip what it has read before.
using BodyReader = std::function<Json(const QByteArray& body)>;

class ApiClient {
public:
    // Each pause limited as the server's contract asks; an answer that crawls below the floor rate
    // is cut, one that keeps coming faster is never cut however long it is.
    static constexpr HttpTimeouts kTimeouts{8000, 8000, 12000, kApiMinBytesPerSecond};
    static constexpr double kRenewBeforeSeconds = 600;
    static constexpr double kRenewTicketBeforeSeconds = 7 * 24 * 3600;

    struct Setup {
        ApiConfig config;
        std::function<QString()> guestId;
        std::function<std::optional<QString>()> token;
        std::function<int()> revision;
        // Asynchronous; true when a new token was stored.
        std::function<QCoro::Task<bool>()> renew;
        // Called, not awaited, when a 401 cannot be cured.
        std::function<QCoro::Task<void>()> onUnauthorized;
        // The replacement transport; the network when absent.
        std::shared_ptr<HttpTransport> transport;
        HttpTimeouts timeouts = kTimeouts;
        AnswerLimits answerLimits = {};
    };

    explicit ApiClient(Setup setup);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // `path` is relative to the base URL ("/api/…"); an absolute or scheme-relative one is refused
    // with std::invalid_argument. Ids inside it must come through pathSegment(). When `cancel`
    // fires, the request is aborted and the call fails with "请求已取消". `size` says what the
    // answer can hold; only calls whose answers carry bar series pass AnswerSize::series.
    QCoro::Task<Json> get(const QString& path, const ApiQuery& query = {}, CancelToken cancel = {},
                          AnswerSize size = AnswerSize::record);
    QCoro::Task<Json> post(const QString& path, const std::optional<Json>& body = std::nullopt,
                           CancelToken cancel = {}, AnswerSize size = AnswerSize::record);
    QCoro::Task<Json> put(const QString& path, const std::optional<Json>& body = std::nullopt,
                          CancelToken cancel = {});
    QCoro::Task<Json> patch(const QString& path, const Json& body, CancelToken cancel = {});
    QCoro::Task<Json> del(const QString& path, CancelToken cancel = {});
    QCoro::Task<Json> getReading(const QString& path, BodyReader reader, AnswerSize size);
    QCoro::Task<Json> postReading(const QString& path, const std::optional<Json>& body, BodyReader reader,
                                  AnswerSize size);

    // Cancels every call in flight ("请求已取消") and every later one.
    void close();

    const ApiConfig& config() const;

    static QString networkMessageFor(TransportFailure kind, const QString& baseUrl, const QString& message);

    struct Shared;  // what a call in flight keeps alive

private:
    QCoro::Task<Json> call(QByteArray method, const QString& path, const ApiQuery& query,
                           std::optional<Json> body, CancelToken cancel, AnswerSize size, BodyReader reader = {});
    std::shared_ptr<Shared> _shared;
};

}  // namespace vl
