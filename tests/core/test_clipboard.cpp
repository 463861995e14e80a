// The clipboard seam: the system clipboard holds what was written and says when it cannot; the
// fake installs itself for its lifetime, finishes on the fake clock and can fail.

#include "core/platform/clipboard.h"
#include "support/fake_clipboard.h"
#include "support/fake_scheduler.h"
#include "support/task_probe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace vl;
using namespace vl::test;

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void systemClipboardHoldsTheText() {
        QVERIFY(QCoro::waitFor(Clipboard::current().writeText(QStringLiteral("群号 123456"))));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("群号 123456"));
    }

    void fakeStandsInWhileItLives() {
        Clipboard* system = &Clipboard::current();
        {
            ScopedFakeScheduler clock;
            FakeClipboard fake;
            fake.delayMs = 50;
            QCOMPARE(&Clipboard::current(), static_cast<Clipboard*>(&fake));

            auto written = probe(Clipboard::current().writeText(QStringLiteral("a")));
            clock.advance(49);
            QVERIFY(!written->done);
            clock.advance(1);
            QCOMPARE(written->value, std::optional<bool>(true));

            fake.failing = true;
            auto refused = probe(Clipboard::current().writeText(QStringLiteral("b")));
            clock.advance(50);
            QCOMPARE(refused->value, std::optional<bool>(false));
            QCOMPARE(fake.writes(), QStringList{QStringLiteral("a")});
        }
        QCOMPARE(&Clipboard::current(), system);
    }
};

QTEST_MAIN(ClipboardTest)
#include "test_clipboard.moc"
