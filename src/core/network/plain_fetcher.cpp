#include "core/network/plain_fetcher.h"

#include <QSaveFile>

namespace vl {

namespace {

std::optional<QByteArray> headerOf(const HttpHeaders& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

// The announced length of the body as it will be read, or -1. A compressed answer announces the
// compressed size, not what comes out.
qint64 announcedLength(const HttpHeaders& headers) {
    if (headerOf(headers, "Content-Encoding")) return -1;
    bool ok = false;
    const qint64 length = headerOf(headers, "Content-Length").value_or(QByteArray()).trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

FetchError tooLarge() { return FetchError(FetchError::Kind::tooLarge, QStringLiteral("文件太大")); }
FetchError writeFailed() { return FetchError(FetchError::Kind::writeFailed, QStringLiteral("无法写入文件")); }

// Checks the answer against the options and hands the body on, piece by piece.
class CappedSink : public ResponseSink {
public:
    CappedSink(const FetchOptions& options, std::function<bool(QByteArrayView)> keep)
        : _options(options), _keep(std::move(keep)) {}

    bool begin(int status, const HttpHeaders& headers) override {
        if (status >= 300 && status <= 399) {
            if (const std::optional<QByteArray> location = headerOf(headers, "Location")) {
                _redirect = QUrl(QString::fromUtf8(location->trimmed()));
                _status = status;
                return false;
            }
        }
        if (status < 200 || status > 299) {
            return refuse(FetchError(FetchError::Kind::badStatus,
                                     QStringLiteral("下载失败（HTTP %1）").arg(status), status));
        }
        _total = announcedLength(headers);
        if (_total > _options.maxBytes) return refuse(tooLarge());
        report();
        return true;
    }

    bool write(QByteArrayView chunk) override {
        _received += chunk.size();
        if (_received > _options.maxBytes) return refuse(tooLarge());
        if (!_keep(chunk)) return refuse(writeFailed());
        report();
        return true;
    }

    // Raises what went wrong, if anything; the transport's own failures have been raised already.
    void check() const {
        if (_failure) throw *_failure;
        if (_total >= 0 && _received != _total)
            throw FetchError(FetchError::Kind::incomplete, QStringLiteral("下载不完整"));
    }

    qint64 received() const { return _received; }
    // The address the answer redirected to, when it is a redirect.
    const std::optional<QUrl>& redirect() const { return _redirect; }
    int status() const { return _status; }

private:
    bool refuse(FetchError failure) {
        _failure = std::move(failure);
        return false;
    }
    void report() const {
        if (_options.onProgress) _options.onProgress(_received, _total);
    }

    const FetchOptions& _options;
    std::function<bool(QByteArrayView)> _keep;
    qint64 _total = -1;
    qint64 _received = 0;
    std::optional<FetchError> _failure;
    std::optional<QUrl> _redirect;
    int _status = 0;
};

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& url) { return url.port(url.scheme() == u"https" ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

// The next address of a redirect to follow: within the origin, or from https to https on another
// host where the options allow it, and within the hop limit; else the redirect fails the fetch as
// the answer it is.
QUrl nextHop(const QUrl& from, const CappedSink& sink, int hops, const FetchOptions& options) {
    const QUrl to = from.resolved(*sink.redirect());
    const bool toMirror = options.followHttpsRedirects && from.scheme() == u"https" &&
                          to.scheme() == u"https" && !to.host().isEmpty();
    if (hops >= PlainFetcher::kMaxRedirects || !(sameOrigin(from, to) || toMirror))
        throw FetchError(FetchError::Kind::badStatus, QStringLiteral("下载失败（HTTP %1）").arg(sink.status()), sink.status());
    return to;
}

HttpRequest plainGet(const QUrl& url, const FetchOptions& options) {
    if (!PlainFetcher::isFetchable(url, options.httpsOnly))
        throw FetchError(FetchError::Kind::refusedAddress, QStringLiteral("不支持的下载地址"));
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeouts = options.timeouts;
    request.followRedirects = false;  // each hop is counted here
    return request;
}

}  // namespace

PlainFetcher::PlainFetcher(std::shared_ptr<HttpTransport> transport) : _transport(std::move(transport)) {}

bool PlainFetcher::isFetchable(const QUrl& url, bool httpsOnly) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (!httpsOnly && scheme == u"http");
}

QCoro::Task<QByteArray> PlainFetcher::fetch(QUrl url, FetchOptions options) const {
    QByteArray body;
    std::function<bool(QByteArrayView)> keep = [&body](QByteArrayView chunk) {
        body.append(chunk);
        return true;
    };
    // Named local: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<qint64> streaming = stream(std::move(url), std::move(keep), std::move(options));
    co_await std::move(streaming);
    co_return body;
}

QCoro::Task<qint64> PlainFetcher::download(QUrl url, QString filePath, FetchOptions options) const {
    plainGet(url, options);  // an address it refuses fails before the file is touched
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailed();
    std::function<bool(QByteArrayView)> keep = [&file](QByteArrayView chunk) {
        return file.write(chunk.data(), chunk.size()) == chunk.size();
    };
    QCoro::Task<qint64> streaming = stream(std::move(url), std::move(keep), std::move(options));
    const qint64 size = co_await std::move(streaming);
    if (!file.commit()) throw writeFailed();
    co_return size;
}

QCoro::Task<qint64> PlainFetcher::stream(QUrl url, std::function<bool(QByteArrayView)> keep,
                                         FetchOptions options) const {
    const std::shared_ptr<HttpTransport> transport = _transport;  // the fetcher may go while this runs
    for (int hops = 0;; ++hops) {
        HttpRequest request = plainGet(url, options);
        CappedSink sink(options, keep);
        co_await transport->stream(std::move(request), sink, options.cancel);
        if (sink.redirect()) {
            url = nextHop(url, sink, hops, options);
            continue;
        }
        sink.check();
        co_return sink.received();
    }
}

}  // namespace vl
