// The preference store (allow-list, cache, persistence over an INI file) and the guest identity.

#include "core/storage/guest_id.h"
#include "core/storage/prefs_store.h"
#include "core/storage/random_source.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"

#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

// Bytes 0, 1, 2, … so a new identity is predictable.
class CountingRandom : public RandomSource {
public:
    // The counter runs on between calls instead of starting again at 0: the first sixteen bytes
    // are 0 to 15, the next sixteen would begin at 16. An identity drawn twice from one source
    // would come out different, which lets a test tell a kept identity from a new one.
    QByteArray bytes(int count) override {
        QByteArray out;
        for (int i = 0; i < count; ++i) out.append(static_cast<char>(_next++));
        return out;
    }

private:
    int _next = 0;
};

// Puts a random source in place for one scope and the earlier one back at its end. It does not own
// the source, which must outlive it; declaring the source first ensures that, since locals are
// destroyed in reverse order.
class ScopedRandom {
public:
    explicit ScopedRandom(RandomSource* source) : _previous(RandomSource::setCurrent(source)) {}
    ~ScopedRandom() { RandomSource::setCurrent(_previous); }

private:
    RandomSource* _previous;
};

// A backend whose writes fail, to show the cache carries on.
class FailingBackend : public PrefsBackend {
public:
    QCoro::Task<QHash<QString, QVariant>> load(QStringList) override { co_return QHash<QString, QVariant>{}; }
    QCoro::Task<void> write(QString, QVariant) override {
        throw PrefsWriteError("disk full");
        // Not reached, but its presence makes the function a coroutine. Without it the throw would
        // leave write() itself instead of being kept in the task and raised where that is awaited.
        co_return;
    }
};

const QString kFirstNewId = QStringLiteral("000102030405060708090a0b0c0d0e0f");

}  // namespace

class TestPrefs : public QObject {
    Q_OBJECT

private slots:
    void allowListHoldsTheTwentyOneKeysInOrder() {
        const QStringList& keys = PrefsStore::allowList();
        QCOMPARE(keys.size(), 21);
        QCOMPARE(keys.first(), QStringLiteral("vl.theme_mode"));
        QCOMPARE(keys.at(3), QStringLiteral("vl.pending_login_ticket"));
        QCOMPARE(keys.at(15), QStringLiteral("vl.guest_id"));
        QCOMPARE(keys.last(), QStringLiteral("vl.how_to_play_seen"));
    }

    // Writes reach the cache at once and the file by the time their task completes; the next
    // start reads them back with their types.
    void writesPersistAcrossStarts() {
        TempPrefs temp;
        auto prefs = temp.open();
        auto text = probe(prefs->setString(QStringLiteral("vl.theme_mode"), QStringLiteral("dark")));
        auto flag = probe(prefs->setBool(QStringLiteral("vl.how_to_play_seen"), true));
        auto number = probe(prefs->setInt(QStringLiteral("vl.update_last_check"), 1767225600000));
        auto fraction = probe(prefs->setDouble(QStringLiteral("vl.order_pct"), 0.25));
        QCOMPARE(prefs->getString(QStringLiteral("vl.theme_mode")), QStringLiteral("dark"));
        QVERIFY(text->done && flag->done && number->done && fraction->done);
        QVERIFY(!text->error && !flag->error);

        probe(prefs->setString(QStringLiteral("vl.chart_sub"), QStringLiteral("macd")));
        // The key is set first, so its absence below shows that remove() took effect and not
        // merely that nothing was ever stored. The next start checks the same key against the
        // file.
        probe(prefs->remove(QStringLiteral("vl.chart_sub")));
        QVERIFY(!prefs->contains(QStringLiteral("vl.chart_sub")));

        auto next = temp.open();
        QCOMPARE(next->getString(QStringLiteral("vl.theme_mode")), QStringLiteral("dark"));
        QCOMPARE(next->getBool(QStringLiteral("vl.how_to_play_seen")), std::optional<bool>(true));
        QCOMPARE(next->getInt(QStringLiteral("vl.update_last_check")), std::optional<qint64>(1767225600000));
        QCOMPARE(next->getDouble(QStringLiteral("vl.order_pct")), std::optional<double>(0.25));
        QVERIFY(!next->contains(QStringLiteral("vl.chart_sub")));
        QVERIFY(!next->getString(QStringLiteral("vl.last_mode")));
    }

    void keysOutsideTheAllowListAreRefused() {
        TempPrefs temp;
        auto prefs = temp.open();
        // Nobody awaits the task here, so the refusal has to be thrown by the call itself; an
        // exception kept inside a task would miss this catch and end in QFAIL.
        try {
            prefs->setString(QStringLiteral("vl.secret"), QStringLiteral("x"));
            QFAIL("a write outside the allow-list went through");
        } catch (const std::invalid_argument& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("vl.secret")));
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, prefs->getString(QStringLiteral("vl.secret")));
        // The allowed key carries the vl. prefix, so the bare name shows that keys are matched
        // whole.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, prefs->remove(QStringLiteral("theme_mode")));
        QVERIFY(!QFile(temp.path()).exists());  // nothing was written
    }

    // A failed write reaches its awaiting caller, but the cached value serves the rest of the run.
    void failedWriteKeepsTheCachedValue() {
        auto prefs = QCoro::waitFor(PrefsStore::create(std::make_shared<FailingBackend>()));
        auto write = probe(prefs->setString(QStringLiteral("vl.play_speed"), QStringLiteral("1000")));
        QVERIFY(write->failed());
        QCOMPARE(prefs->getString(QStringLiteral("vl.play_speed")), QStringLiteral("1000"));
    }

    // A kept row expects its own text back, a replaced one the first identity of the counting
    // source. The rows sit on both sides of each length limit: 15 is refused and 16 kept, 64 kept
    // and 65 refused.
    void guestIdentity_data() {
        QTest::addColumn<QString>("stored");  // "<none>": nothing stored
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored") << "<none>" << kFirstNewId;
        QTest::newRow("empty") << "" << kFirstNewId;
        QTest::newRow("32 hex kept") << "ffeeddccbbaa99887766554433221100" << "ffeeddccbbaa99887766554433221100";
        QTest::newRow("16 hex kept") << "0123456789abcdef" << "0123456789abcdef";
        QTest::newRow("64 hex kept") << QString(64, QLatin1Char('a')) << QString(64, QLatin1Char('a'));
        QTest::newRow("15 hex replaced") << "0123456789abcde" << kFirstNewId;
        QTest::newRow("65 hex replaced") << QString(65, QLatin1Char('a')) << kFirstNewId;
        QTest::newRow("upper case replaced") << "0123456789ABCDEF" << kFirstNewId;
        // Starts with sixteen valid digits, so a check that looked only at the beginning of the
        // text would let it through.
        QTest::newRow("header injection replaced") << "0123456789abcdef\r\nX-Evil: 1" << kFirstNewId;
    }
    void guestIdentity() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        CountingRandom random;
        ScopedRandom scoped(&random);
        TempPrefs temp;
        auto prefs = temp.open();
        if (stored != QLatin1String("<none>")) probe(prefs->setString(QStringLiteral("vl.guest_id"), stored));

        // Drawing again would give an identity starting with 10 instead of 00, so the equal
        // results show that the second call found the first one's identity.
        QCOMPARE(ensureGuestId(*prefs), expected);
        // A second call (before or after the disk) gives the same identity.
        QCOMPARE(ensureGuestId(*prefs), expected);
        // A fresh store over the same file: the identity, kept or new, must have been written and
        // not only cached.
        QCOMPARE(temp.open()->getString(QStringLiteral("vl.guest_id")), expected);
    }

    // No ScopedRandom here, so the bytes come from the default source. Each store has its own
    // file; with a shared one the second call would just find the first identity.
    void systemRandomIdentitiesDiffer() {
        TempPrefs first;
        TempPrefs second;
        const QString a = ensureGuestId(*first.open());
        const QString b = ensureGuestId(*second.open());
        QVERIFY(isValidGuestId(a));
        QCOMPARE(a.size(), 32);
        QVERIFY(a != b);
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "test_prefs.moc"
