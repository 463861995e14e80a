#pragma once
// Fetches images and downloads from plain addresses (QR codes, release archives). It sends no
// bearer token, no guest id and no cookie, goes to http and https addresses only, follows
// same-origin redirects only (unless the options allow https ones to other hosts), at most
// kMaxRedirects of them in all, and stops at the first byte over the size cap.
//
//   PlainFetcher fetcher(transport);
//   QByteArray png = co_await fetcher.fetch(url, {.maxBytes = 2 << 20});
//   co_await fetcher.download(url, path, {.maxBytes = size, .httpsOnly = true,
//                                         .onProgress = show, .cancel = token});
//
// Failures: FetchError for what the fetcher refuses, TransportError for the network's own
// (timeouts, no connection, TransportFailure::cancelled when `cancel` fires).

#include "core/network/http_transport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace vl {

struct FetchOptions {
    qint64 maxBytes = 8 * 1024 * 1024;
    bool httpsOnly = false;
    // The receive limit bounds the pauses of a slow download, not its whole length.
    HttpTimeouts timeouts{8000, 8000, 15000};
    // Also follows redirects from https to https on another host: for a download whose content is
    // pinned some other way, such as a signed digest. Never to http.
    bool followHttpsRedirects = false;
    // Bytes received so far and the announced total (-1 when the server gives none).
    std::function<void(qint64 received, qint64 total)> onProgress;
    CancelToken cancel;
};

class FetchError : public std::runtime_error {
public:
    enum class Kind {
        refusedAddress,  // not http(s), or not https when only that is allowed
        badStatus,       // an answer other than 2xx
        tooLarge,        // over the size cap
        incomplete,      // the connection ended before the announced length
        writeFailed,     // the download's file could not be written
    };

    FetchError(Kind kind, QString message, std::optional<int> statusCode = std::nullopt)
        : std::runtime_error(message.toStdString()), _kind(kind), _message(std::move(message)),
          _statusCode(statusCode) {}

    Kind kind() const { return _kind; }
    // Ready to show; never carries the address.
    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _statusCode; }

private:
    Kind _kind;
    QString _message;
    std::optional<int> _statusCode;
};

class PlainFetcher {
public:
    static constexpr int kMaxRedirects = 5;

    explicit PlainFetcher(std::shared_ptr<HttpTransport> transport);

    // The whole body of `url`.
    QCoro::Task<QByteArray> fetch(QUrl url, FetchOptions options = {}) const;
    // Streams the body of `url` into `filePath` and completes with its size. The file appears only
    // when the download is complete; a failed or cancelled one leaves what was there before.
    QCoro::Task<qint64> download(QUrl url, QString filePath, FetchOptions options = {}) const;
    // Hands the body of `url` to `keep` piece by piece, as it arrives, and completes with its size;
    // `keep` answering false fails the fetch with FetchError::Kind::writeFailed.
    QCoro::Task<qint64> stream(QUrl url, std::function<bool(QByteArrayView)> keep,
                               FetchOptions options = {}) const;

    // True for an http or https address with a host (https only when `httpsOnly`).
    static bool isFetchable(const QUrl& url, bool httpsOnly);

private:
    std::shared_ptr<HttpTransport> _transport;
};

}  // namespace vl
