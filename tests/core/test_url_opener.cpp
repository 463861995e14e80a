// The desktop's opener as the program calls it: a sign-in address carries its ticket, so nothing
// the desktop's opener prints may reach the console, and the log names the host only.

#include "core/platform/links.h"
#include "support/log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace vl;

namespace {

const QString kTicket = QStringLiteral("tk-7f3a91c2");
const QUrl kAuthorizePage(QStringLiteral("https://auth.example.test/connect?ticket=") + kTicket);

// Sends this process's standard error to a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const QString& path) {
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StderrToFile() {
        std::fflush(stderr);
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
    }

private:
    int _saved = -1;
};

// PATH for the test: only `dir`, which may hold a stand-in for the desktop's opener.
class PathOf {
public:
    explicit PathOf(const QString& dir) : _saved(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(dir)); }
    ~PathOf() { qputenv("PATH", _saved); }

private:
    QByteArray _saved;
};

}  // namespace

class UrlOpenerTest : public QObject {
    Q_OBJECT

private slots:
    // A desktop opener that complains with the whole address, as one without a browser does.
    void theOpenersWordsStayOffTheConsole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString done = dir.filePath(QStringLiteral("done"));
        QFile script(dir.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"no browser for $1\" >&2\necho \"$1\"\n: > '%1'\nexit 3\n").arg(done).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        const QString console = dir.filePath(QStringLiteral("console"));
        test::LogCapture log;
        {
            PathOf path(dir.path() + QStringLiteral(":/bin:/usr/bin"));
            StderrToFile stderrFile(console);
            QVERIFY(UrlOpener::current().open(kAuthorizePage));
            // Generous: a loaded machine may take long to start a process; the wait ends with the file.
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(done); }, 120'000));
        }
        QFile printed(console);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY2(!printed.readAll().contains(kTicket.toUtf8()), "the ticket reached the console");
        QVERIFY(!log.contains(kTicket));
        QVERIFY(log.contains(QStringLiteral("auth.example.test")));
    }

    // No opener on the machine: the answer is false at once, and nothing names the ticket.
    void noOpenerAnswersFalse() {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        test::LogCapture log;
        PathOf path(empty.path());
        QVERIFY(!UrlOpener::current().open(kAuthorizePage));
        QVERIFY(!log.contains(kTicket));
    }
};

QTEST_GUILESS_MAIN(UrlOpenerTest)
#include "test_url_opener.moc"
