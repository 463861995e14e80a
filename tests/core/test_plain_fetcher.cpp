// PlainFetcher over the fake transport: what it refuses before sending, the size cap (announced and
// counted), status and truncation failures, progress, cancel, and downloads that leave no partial
// file behind.

#include "core/network/plain_fetcher.h"
#include "support/fake_scheduler.h"
#include "support/fake_transport.h"
#include "support/task_probe.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

// Answers are registered under the path of this address alone, so a change to the path here must
// be repeated in the on() calls.
const QUrl kImage(QStringLiteral("https://cdn.test/img/qr.png"));

// Member order matters. The fetcher's initializer reads transport, so transport must be declared
// first, and the fake clock is in place before both and outlives them. Each test builds its own
// harness, so answers, recorded requests and time start fresh.
struct Harness {
    ScopedFakeScheduler clock;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>(QString());
    PlainFetcher fetcher{transport};
};

QByteArray bytes(int n) { return QByteArray(n, 'x'); }

}  // namespace

// Lets the enum serve as a column type in a test table and be read back with QFETCH. The macro has
// to stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(FetchError::Kind)

class TestPlainFetcher : public QObject {
    Q_OBJECT

private slots:
    void fetchesTheBodyWithoutCredentials() {
        Harness h;
        h.transport->on("GET", "/img/qr.png", FakeAnswer::raw(200, bytes(10)).inChunks(4));
        QList<std::pair<qint64, qint64>> progress;
        FetchOptions options;
        options.onProgress = [&progress](qint64 received, qint64 total) { progress.append({received, total}); };

        // The helper is named in full because the new variable probe already hides it inside its
        // own initializer. The outcome is read from the probe after advance(0), which lets work
        // that is due now run without any time passing.
        auto probe = vl::test::probe(h.fetcher.fetch(kImage, options));
        h.clock.advance(0);
        QVERIFY(probe->done);
        probe->rethrow();
        QCOMPARE(*probe->value, bytes(10));
        // Ten bytes in pieces of four arrive as 4, 4 and 2, so the running count goes 4, 8, 10
        // after a first report of 0. The answer has no Content-Length, so the total stays -1
        // throughout.
        const QList<std::pair<qint64, qint64>> expected{{0, -1}, {4, -1}, {8, -1}, {10, -1}};
        QCOMPARE(progress, expected);
        // The request must carry no headers at all, which is stricter than looking for particular
        // credential headers.
        QVERIFY(h.transport->requests().last().headers.isEmpty());
    }

    void refusesAddressesBeforeSending_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("httpsOnly");
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://cdn.test/a.zip" << false;
        QTest::newRow("data") << "data:text/plain,hi" << false;
        QTest::newRow("no host") << "http:///a.png" << false;
        QTest::newRow("relative") << "/img/qr.png" << false;
        // The one row that depends on the option: the rows above are refused with httpsOnly off.
        QTest::newRow("http when https only") << "http://cdn.test/a.zip" << true;
    }
    void refusesAddressesBeforeSending() {
        QFETCH(QString, url);
        QFETCH(bool, httpsOnly);
        Harness h;
        FetchOptions options;
        options.httpsOnly = httpsOnly;
        auto probe = vl::test::probe(h.fetcher.fetch(QUrl(url), options));
        h.clock.advance(0);
        QCOMPARE(probe->errorAs<FetchError>()->kind(), FetchError::Kind::refusedAddress);
        QVERIFY(h.transport->requests().isEmpty());
    }

    // Every row runs with a cap of 25 bytes and pieces of 10. The chunksTaken column shows where
    // the fetch gave up: 0 means that the status or the announced length settled it before any of
    // the body was taken.
    void failsOnWhatTheAnswerBreaks_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("length");  // the Content-Length header, none when empty
        QTest::addColumn<FetchError::Kind>("kind");
        QTest::addColumn<int>("chunksTaken");
        QTest::newRow("not found") << 404 << bytes(10) << QByteArray() << FetchError::Kind::badStatus << 0;
        QTest::newRow("redirect not followed") << 302 << QByteArray() << QByteArray() << FetchError::Kind::badStatus << 0;
        QTest::newRow("announced over the cap") << 200 << bytes(40) << QByteArray("40") << FetchError::Kind::tooLarge << 0;
        // Stops at the piece that crosses the cap (the third of 10 bytes), not at the end.
        QTest::newRow("counted over the cap") << 200 << bytes(100) << QByteArray() << FetchError::Kind::tooLarge << 3;
        // The announced 25 equals the cap and passes, and the 20 bytes received stay under it. The
        // shortfall can show only once the body ends, after both pieces.
        QTest::newRow("shorter than announced") << 200 << bytes(20) << QByteArray("25") << FetchError::Kind::incomplete << 2;
    }
    void failsOnWhatTheAnswerBreaks() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, length);
        QFETCH(FetchError::Kind, kind);
        QFETCH(int, chunksTaken);
        Harness h;
        FakeAnswer answer = FakeAnswer::raw(status, body).inChunks(10);
        if (!length.isEmpty()) answer = answer.withHeader("Content-Length", length);
        h.transport->on("GET", "/img/qr.png", answer);
        FetchOptions options;
        options.maxBytes = 25;

        auto probe = vl::test::probe(h.fetcher.fetch(kImage, options));
        h.clock.advance(0);
        QVERIFY(probe->failed());
        const auto error = probe->errorAs<FetchError>();
        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        QCOMPARE(h.transport->chunksStreamed(), chunksTaken);
        if (kind == FetchError::Kind::badStatus) QCOMPARE(error->statusCode(), std::optional<int>(status));
    }

    // Announced and counted length both equal maxBytes, so the cap must refuse only what is
    // greater than it. A check for "at or above" would reject this body.
    void exactlyTheCapIsAllowed() {
        Harness h;
        h.transport->on("GET", "/img/qr.png", FakeAnswer::raw(200, bytes(25)).withHeader("Content-Length", "25"));
        FetchOptions options;
        options.maxBytes = 25;
        auto probe = vl::test::probe(h.fetcher.fetch(kImage, options));
        h.clock.advance(0);
        probe->rethrow();
        QCOMPARE(probe->value->size(), 25);
    }

    void cancelStopsAWaitingFetch() {
        Harness h;
        h.transport->on("GET", "/img/qr.png", FakeAnswer::raw(200, bytes(10)).after(500));
        FetchOptions options;
        // The signal is shared, so the test can still trigger it after the options have been
        // handed to the fetch.
        options.cancel = std::make_shared<CancelSignal>();
        auto probe = vl::test::probe(h.fetcher.fetch(kImage, options));
        h.clock.advance(100);
        // The answer is due at 500 and the clock stands at 100, so the fetch is still waiting. The
        // clock is not advanced again before done is checked, so cancel() itself has to finish the
        // task. The error is a TransportError, not a FetchError.
        options.cancel->cancel();
        QVERIFY(probe->done);
        QCOMPARE(probe->errorAs<TransportError>()->kind(), TransportFailure::cancelled);
    }

    void downloadWritesTheFileWhenComplete() {
        Harness h;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.zip"));
        h.transport->on("GET", "/app.zip", FakeAnswer::raw(200, bytes(30)).withHeader("Content-Length", "30").inChunks(8));
        FetchOptions options;
        qint64 lastTotal = 0;
        options.onProgress = [&lastTotal](qint64, qint64 total) { lastTotal = total; };

        auto probe = vl::test::probe(h.fetcher.download(QUrl(QStringLiteral("https://cdn.test/app.zip")), path, options));
        h.clock.advance(0);
        probe->rethrow();
        // A download yields the number of bytes written, not the body. The 30 bytes come in pieces
        // of 8, 8, 8 and 6, and the total reported with them is taken from the announced length.
        QCOMPARE(*probe->value, 30);
        QCOMPARE(lastTotal, 30);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes(30));
    }

    // A failed download keeps the file that was there and leaves no half-written one.
    void failedDownloadLeavesTheOldFile() {
        Harness h;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.zip"));
        {
            // The inner scope closes the file, so "old" is flushed to disk before the download
            // deals with the same path.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        h.transport->on("GET", "/app.zip", FakeAnswer::raw(200, bytes(100)).inChunks(10));
        FetchOptions options;
        // No length is announced, so the cap is crossed while counting, at the sixth piece of ten
        // (60 over 50). The failure therefore comes after part of the body has already arrived.
        options.maxBytes = 50;

        auto probe = vl::test::probe(h.fetcher.download(QUrl(QStringLiteral("https://cdn.test/app.zip")), path, options));
        h.clock.advance(0);
        QCOMPARE(probe->errorAs<FetchError>()->kind(), FetchError::Kind::tooLarge);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        // Looks for a leftover beside the target, which the check of the old content above would
        // miss.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("app.zip")});
    }

    // The folder "missing" is never created, so the target cannot be opened for writing. The empty
    // request list shows that this is found out before anything goes to the transport, and so no
    // answer is registered here.
    void downloadToAnUnwritablePlaceFailsBeforeSending() {
        Harness h;
        QTemporaryDir dir;
        auto probe = vl::test::probe(
            h.fetcher.download(QUrl(QStringLiteral("https://cdn.test/app.zip")), dir.filePath("missing/app.zip")));
        h.clock.advance(0);
        QCOMPARE(probe->errorAs<FetchError>()->kind(), FetchError::Kind::writeFailed);
        QVERIFY(h.transport->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlainFetcher)
#include "test_plain_fetcher.moc"
