/*
 * Answers requests from lists of scripted answers kept by method and path. send() and stream()
 * both go through arrive(), which records the request, picks its answer, waits on the current
 * scheduler and throws on a cancel, a timeout or a scripted failure; what it returns is then
 * handed over whole or in pieces. The answer is picked on arrival, so scripting done during the
 * wait affects later requests only.
 */
#include "support/fake_transport.h"

#include "core/async/scheduler.h"

#include <algorithm>

namespace vl::test {

namespace {

QString keyOf(const QByteArray& method, const QString& path) {
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

}  // namespace

FakeAnswer FakeAnswer::data(const Json& data) { return json(200, Json{{"success", true}, {"data", data}}); }

FakeAnswer FakeAnswer::json(int status, const Json& body) { return raw(status, dumpJson(body)); }

FakeAnswer FakeAnswer::raw(int status, QByteArray body) {
    FakeAnswer answer;
    answer.statusCode = status;
    answer.body = std::move(body);
    return answer;
}

FakeAnswer FakeAnswer::fail(TransportFailure kind) {
    FakeAnswer answer;
    answer.failure = kind;
    return answer;
}

FakeAnswer FakeAnswer::hang() {
    FakeAnswer answer;
    answer.hangs = true;
    return answer;
}

// Returns the first match. A missing header and one with an empty value both give an empty result;
// hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

Json RecordedRequest::json() const { return body ? parseJson(*body) : Json(); }

FakeTransport::FakeTransport(QString basePath) : _basePath(std::move(basePath)) {}

void FakeTransport::on(const QByteArray& method, const QString& path, FakeAnswer answer) {
    _script[keyOf(method, path)].append(std::move(answer));
}

void FakeTransport::replace(const QByteArray& method, const QString& path, FakeAnswer answer) {
    _script[keyOf(method, path)] = {std::move(answer)};
}

int FakeTransport::count(const QByteArray& method, const QString& path) const {
    int n = 0;
    for (const RecordedRequest& request : _requests)
        if (request.method == method && request.path == path) ++n;
    return n;
}

FakeAnswer FakeTransport::answerFor(const QByteArray& method, const QString& path) {
    auto found = _script.find(keyOf(method, path));
    if (found == _script.end() || found->isEmpty())
        return FakeAnswer::json(404, Json{{"detail", toStd(QStringLiteral("unscripted ") + keyOf(method, path))}});
    // With A and then B scripted, three requests get A, B and B: the list is never emptied here.
    return found->size() > 1 ? found->takeFirst() : found->first();
}

QCoro::Task<FakeAnswer> FakeTransport::arrive(HttpRequest request, CancelToken cancel) {
    // A request cancelled beforehand ends here, so it is neither recorded nor uses up an answer.
    if (cancel && cancel->isCancelled()) throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));

    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.url = request.url;
    // The path stays percent-encoded, so scripts and counts must spell escaped characters the same
    // way.
    recorded.path = request.url.path(QUrl::FullyEncoded);
    if (!_basePath.isEmpty() && recorded.path.startsWith(_basePath)) recorded.path.remove(0, _basePath.size());
    recorded.headers = request.headers;
    recorded.body = request.body;
    recorded.timeouts = request.timeouts;
    _requests.append(recorded);
    // An index rather than a reference, since requests arriving during the wait append to the list
    // and may move its elements.
    const qsizetype index = _requests.size() - 1;
    if (onRequest) onRequest(recorded);
    FakeAnswer answer = answerFor(request.method, recorded.path);

    // The answer comes whole after its delay: a wait longer than the receive limit ends the request.
    const int limit = request.timeouts.receiveMs;
    // With a limit of 1000, a delay of 1500 waits 1000 and then times out, while a delay of
    // exactly 1000 still gets its answer. A limit of 0 cuts nothing, so a hanging answer then
    // waits with -1.
    const bool cut = limit > 0 && (answer.hangs || answer.delayMs > limit);
    const int wait = cut ? limit : (answer.hangs ? -1 : answer.delayMs);

    ++_pending;
    const bool cancelled = co_await Scheduler::current().delay(wait, cancel);
    --_pending;
    if (cancelled) {
        _requests[index].aborted = true;
        throw TransportError(TransportFailure::cancelled, QStringLiteral("cancelled"));
    }
    // Checked before the scripted failure: one delayed past the limit surfaces as receiveTimeout
    // instead.
    if (cut) throw TransportError(TransportFailure::receiveTimeout, QStringLiteral("receiveTimeout"));
    if (answer.failure) throw TransportError(*answer.failure, QString::fromLatin1(transportFailureName(*answer.failure)));
    // Goes ahead of the scripted headers, so a first-match lookup finds this value even when the
    // test added its own Content-Type.
    answer.headers.prepend(std::pair(QByteArray("Content-Type"), QByteArray("application/json")));
    co_return answer;
}

QCoro::Task<HttpResponse> FakeTransport::send(HttpRequest request, CancelToken cancel) {
    // Read now because the request is moved into arrive() on the next line.
    const qint64 limit = request.maxBodyBytes;
    const FakeAnswer answer = co_await arrive(std::move(request), std::move(cancel));
    // A body over the limit is dropped whole, leaving status and headers; one exactly at the limit
    // passes.
    if (limit > 0 && answer.body.size() > limit) co_return HttpResponse{answer.statusCode, {}, answer.headers, true};
    co_return HttpResponse{answer.statusCode, answer.body, answer.headers};
}

// `sink` is held by reference across the wait, so it must outlive the task.
QCoro::Task<void> FakeTransport::stream(HttpRequest request, ResponseSink& sink, CancelToken cancel) {
    const FakeAnswer answer = co_await arrive(std::move(request), std::move(cancel));
    if (!sink.begin(answer.statusCode, answer.headers)) co_return;
    // Ten bytes with chunkBytes 4 go out as 4, 4 and 2. An empty body writes nothing after
    // begin().
    const qsizetype step = answer.chunkBytes > 0 ? answer.chunkBytes : std::max<qsizetype>(answer.body.size(), 1);
    for (qsizetype at = 0; at < answer.body.size(); at += step) {
        // Counted before the write, so the piece at which a sink stops is included.
        ++_chunksStreamed;
        if (!sink.write(QByteArrayView(answer.body).sliced(at, std::min(step, answer.body.size() - at)))) co_return;
    }
}

}  // namespace vl::test
