/*
 * Checks which addresses the link helpers let through and how the theme mode is read from and
 * written to the preferences. The link tests put a recording opener in place of the current one,
 * run the coroutine through `probe`, then compare both its answer and what reached the opener. The
 * theme tests give a fresh `ProviderContainer` its own preference store by overriding
 * `prefsProvider`, and work only through `themeModeProvider`. The overrides come before the first
 * read, so the mode under test comes from that store.
 */
#include <QtTest>

// External links (only web addresses are opened; instrument pages stay on the site) and the
// theme mode kept in the preferences.

#include "design/theme/theme_mode.h"
#include "core/platform/links.h"
#include "core/storage/storage_providers.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"

using namespace vl;
using namespace vl::test;

namespace {

// Takes the place of the desktop. With `throws` set it fails before recording, so `opened` lists
// only calls that returned an answer.
class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool answer = true;
    bool throws = false;
    bool open(const QUrl& url) override {
        if (throws) throw std::runtime_error("no desktop");
        opened.append(url);
        return answer;
    }
};

// Swaps the current opener for one scope and puts the earlier one back, also when a failed
// QCOMPARE returns early. It doesn't own the opener: declare it after the opener, so that it is
// destroyed first and the current pointer never dangles.
class ScopedOpener {
public:
    explicit ScopedOpener(UrlOpener* opener) : _previous(UrlOpener::setCurrent(opener)) {}
    ~ScopedOpener() { UrlOpener::setCurrent(_previous); }

private:
    UrlOpener* _previous;
};

// A preference backend that fails every write, to show a failed theme write is swallowed.
class ReadOnlyBackend : public PrefsBackend {
public:
    QHash<QString, QVariant> values;
    QCoro::Task<QHash<QString, QVariant>> load(QStringList) override { co_return values; }
    QCoro::Task<void> write(QString, QVariant) override {
        throw PrefsWriteError("read-only");
        // Never reached, but it makes this function a coroutine: the error is then stored in the
        // task and surfaces when awaited, instead of being thrown at the call.
        co_return;
    }
};

}  // namespace

class TestLinksAndTheme : public QObject {
    Q_OBJECT

private slots:
    void openExternal_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.test/authorize?ticket=1" << true;
        QTest::newRow("http, upper-case scheme") << "HTTP://example.test/x" << true;
        QTest::newRow("not a URI") << "http://exa mple.test/%zz" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("local file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("custom scheme") << "weixin://dl/business/?t=1" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // A web scheme alone is not enough; the address also needs a host.
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("relative") << "/learn/abc" << false;
    }
    void openExternal() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        RecordingOpener opener;
        ScopedOpener scoped(&opener);
        // The `vl::` is needed: inside this class the plain name finds the slot itself.
        auto result = probe(vl::openExternal(url));
        QVERIFY(result->done);
        QCOMPARE(*result->value, opened);
        // A refused address must not reach the opener at all, besides answering false.
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
    }

    void openExternalAnswersWhatTheDesktopSays() {
        RecordingOpener opener;
        ScopedOpener scoped(&opener);
        opener.answer = false;
        QCOMPARE(*probe(vl::openExternal(QStringLiteral("https://example.test/")))->value, false);
        opener.throws = true;
        auto failed = probe(vl::openExternal(QStringLiteral("https://example.test/")));
        // The opener's exception has to end as a plain false, not as an error held by the task.
        QVERIFY(!failed->error);
        QCOMPARE(*failed->value, false);
    }

    void quantPage_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("page");  // "" = none
        const QString base = quantSiteBaseUrl();
        QTest::newRow("blind_a") << "blind_a" << "600519.SH" << base + "/s/600519.SH";
        QTest::newRow("limit_up") << "limit_up" << "000001.SZ" << base + "/s/000001.SZ";
        QTest::newRow("minute") << "minute" << "300750.SZ" << base + "/s/300750.SZ";
        QTest::newRow("index mode") << "index" << "000300.SH" << "";
        QTest::newRow("empty code") << "minute" << "" << "";
        // The slashes become %2F, so the whole code stays one path segment and the dots in it
        // can't climb out of `/s/`.
        QTest::newRow("slash stays in its segment") << "blind_a" << "../../evil" << base + "/s/..%2F..%2Fevil";
        // Here the code is a dot segment by itself, which URL resolution would remove, so the dots
        // are encoded too.
        QTest::newRow("dot segment") << "blind_a" << ".." << base + "/s/%2E%2E";
        QTest::newRow("host switch") << "blind_a" << "@evil.test" << base + "/s/%40evil.test";
    }
    void quantPage() {
        QFETCH(QString, mode);
        QFETCH(QString, code);
        QFETCH(QString, page);
        const std::optional<QString> address = quantPageFor(mode, code);
        // No address turns into a null QString, which compares equal to the "" of the rows without
        // a page.
        QCOMPARE(address.value_or(QString()), page);
        if (address) QCOMPARE(QUrl(*address).host(), QUrl(quantSiteBaseUrl()).host());
    }

    void themeModeReadsThePreference_data() {
        QTest::addColumn<QString>("stored");  // "<none>": nothing stored
        QTest::addColumn<int>("mode");
        QTest::newRow("dark") << "dark" << int(ThemeMode::dark);
        QTest::newRow("light") << "light" << int(ThemeMode::light);
        QTest::newRow("system") << "system" << int(ThemeMode::system);
        // Matching is case-sensitive: "Dark" counts as unknown and falls back to system.
        QTest::newRow("other case") << "Dark" << int(ThemeMode::system);
        QTest::newRow("unknown") << "sepia" << int(ThemeMode::system);
        QTest::newRow("absent") << "<none>" << int(ThemeMode::system);
    }
    void themeModeReadsThePreference() {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        TempPrefs temp;
        auto prefs = temp.open();
        if (stored != QLatin1String("<none>")) probe(prefs->setString(QStringLiteral("vl.theme_mode"), stored));
        ProviderContainer container;
        container.overrideWithValue(prefsProvider, prefs);
        QCOMPARE(int(container.read(themeModeProvider)), mode);
    }

    void themeModeSetIsImmediateAndRemembered() {
        TempPrefs temp;
        ProviderContainer container;
        container.overrideWithValue(prefsProvider, temp.open());
        QList<ThemeMode> seen;
        // `seen` collects changes only; the mode at the time of listening is not reported, as the
        // later comparison with a single `dark` shows.
        Subscription watch = container.listen(themeModeProvider, [&](ThemeMode mode) { seen.append(mode); });

        probe(container.notifier(themeModeProvider).set(ThemeMode::dark));
        QCOMPARE(container.read(themeModeProvider), ThemeMode::dark);
        // Reads through a newly opened store, so this checks what was saved and not the
        // container's own state.
        QCOMPARE(temp.open()->getString(QStringLiteral("vl.theme_mode")), QStringLiteral("dark"));

        // Setting the current mode again writes nothing.
        QFile::remove(temp.path());
        probe(container.notifier(themeModeProvider).set(ThemeMode::dark));
        // The file was deleted just before, so a write would have brought it back.
        QVERIFY(!QFile::exists(temp.path()));
        QCOMPARE(seen, QList<ThemeMode>{ThemeMode::dark});

        probe(container.notifier(themeModeProvider).set(ThemeMode::system));
        QCOMPARE(temp.open()->getString(QStringLiteral("vl.theme_mode")), QStringLiteral("system"));
    }

    void failedThemeWriteKeepsTheModeForThisRun() {
        auto backend = std::make_shared<ReadOnlyBackend>();
        // Filled before `create`, which loads it. Starting from light makes the later switch to
        // dark a real change that does attempt a write.
        backend->values.insert(QStringLiteral("vl.theme_mode"), QStringLiteral("light"));
        ProviderContainer container;
        container.overrideWithValue(prefsProvider, QCoro::waitFor(PrefsStore::create(backend)));
        QCOMPARE(container.read(themeModeProvider), ThemeMode::light);
        auto set = probe(container.notifier(themeModeProvider).set(ThemeMode::dark));
        // The failed write is swallowed: the task finishes without an error.
        QVERIFY(set->done && !set->error);
        // The mode is dark although the backend still holds "light", so the choice lives only in
        // this container.
        QCOMPARE(container.read(themeModeProvider), ThemeMode::dark);
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLinksAndTheme)
#include "test_links_and_theme.moc"
