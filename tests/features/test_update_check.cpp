// The server release check: when the start-up check runs, what it offers (skips, required
// releases, builds), one check at a time, the update dialog's buttons and closing rules, and one
// dialog however many checks find the release.

#include "core/network/api_providers.h"
#include "core/storage/storage_providers.h"
#include "design/controls/vl_card.h"
#include "design/controls/vl_text_label.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_theme.h"
#include "features/update/model/release_platform.h"
#include "features/update/state/update_controller.h"
#include "features/update/state/desktop_updater_provider.h"
#include "features/update/ui/check_for_updates.h"
#include "features/update/ui/update_dialog.h"
#include "features/update/ui/update_gate.h"
#include "fake_api_wiring.h"
#include "support/fake_scheduler.h"
#include "support/fake_secure_store.h"
#include "support/fake_transport.h"
#include "support/find_by_key.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"

#include <QPushButton>
#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

// Drives the update controller, and the dialog and gate built on it, over a fake transport, a fake
// clock and temporary preferences. Harness wires these into a provider container; manifest builds
// the server's answer, which a test scripts before it starts a check. startUp and manual run the
// two kinds of check to their end, after which tests read the controller's state, the stored
// preferences and the number of requests. The dialog tests show real widgets and find them by key.
// The rows are built around a running version of 0.3.24 with build 30.
const QString kRelease = QStringLiteral("/api/app/release");
// A fixed time in milliseconds: stored check times are written as offsets from it, and a check
// that succeeds must store exactly this value.
constexpr qint64 kNow = 1'800'000'000'000;

// The one platform entry is windows, matching the key that Harness overrides. The default minimum
// of 0.3.0 lies below the running 0.3.24, so a release is optional unless a row raises it.
Json manifest(const char* version, int build, const char* minSupported = "0.3.0") {
    return Json{{"latest", {{"version", version}, {"build", build}}},
                {"min_supported", minSupported},
                {"platforms", {{"windows", {{"kind", "download"}, {"url", "https://dl.test/setup.exe"}, {"note", "64 位"}}}}}};
}

// Members are built from top to bottom and destroyed in reverse, so the order matters: the fake
// clock is in place before anything can schedule work and goes last, and the scope, which refers
// to the container, goes before it.
struct Harness {
    ScopedFakeScheduler clock;
    TempPrefs temp;
    std::shared_ptr<PrefsStore> prefs = temp.open();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<TokenStore> tokens = std::make_shared<TokenStore>(std::make_shared<FakeSecureStore>());
    ProviderContainer container;
    AppContainerScope scope{container};

    Harness() {
        clock.setNow(kNow);
        wireFeaturesOverFakeApi(container, prefs, tokens, transport);
        // Pins the platform, so that the windows entry of the manifest is picked whatever system
        // the test runs on.
        container.overrideWithValue(releasePlatformKeyProvider, QStringLiteral("windows"));
    }
    UpdateController& controller() { return container.notifier(updateControllerProvider); }
    UpdateState state() { return container.read(updateControllerProvider); }
    // Moves no time. Several passes are made because work that has just finished can queue the
    // next step, which then needs a pass of its own.
    void settle() {
        for (int i = 0; i < 5; ++i) clock.advance(0);
    }
    void startUp() {
        probe(controller().checkOnStart());
        settle();
    }
    // A check that has not ended comes back as UpdateChecking, so a caller sees a plain mismatch
    // and no absent value is dereferenced.
    UpdateState manual() {
        auto p = probe(controller().checkManually());
        settle();
        return p->done ? *p->value : UpdateState(UpdateChecking{});
    }
};

}  // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void startUpCheckAge_data() {
        QTest::addColumn<qint64>("lastCheck");
        QTest::addColumn<bool>("runs");
        // -1 stands for no stored time: the test then writes no preference at all.
        QTest::newRow("never") << qint64(-1) << true;
        // Six hours are 6 x 60 x 60 x 1000 = 21,600,000 ms and the limit is inclusive: an age of
        // 21,599,999 does not run the check, the next millisecond does.
        QTest::newRow("just under six hours") << kNow - 21'599'999 << false;
        QTest::newRow("six hours") << kNow - 21'600'000 << true;
        // A stored time ahead of the clock gives a negative age, which counts as recent. The next
        // row shows that the distance alone does not matter: six hours ahead does not run either.
        QTest::newRow("in the future") << kNow + 1000 << false;
        QTest::newRow("six hours ahead") << kNow + 21'600'000 << false;
    }
    void startUpCheckAge() {
        QFETCH(qint64, lastCheck);
        QFETCH(bool, runs);
        Harness h;
        if (lastCheck >= 0) probe(h.prefs->setInt(UpdateController::kLastCheckKey, lastCheck));
        h.transport->on("GET", kRelease, FakeAnswer::data(manifest("0.3.24", 30)));
        h.startUp();
        QCOMPARE(h.transport->count("GET", kRelease), runs ? 1 : 0);
        // A check that ran stores the current time; one that did not run must leave the old value
        // as it was, or the six hours would start anew at each start.
        QCOMPARE(h.prefs->getInt(UpdateController::kLastCheckKey).value_or(-1), runs ? kNow : lastCheck);
    }

    void offers_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("build");
        QTest::addColumn<QByteArray>("minSupported");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("manually");
        QTest::addColumn<bool>("required");
        QTest::newRow("same version, next build") << QByteArray("0.3.24") << 31 << QByteArray("0.3.0") << "" << true << true << false;
        QTest::newRow("same version and build") << QByteArray("0.3.24") << 30 << QByteArray("0.3.0") << "" << false << false << false;
        // The version is compared before the build, so build 99 does not lift 0.3.23 over the
        // running 0.3.24.
        QTest::newRow("older version, higher build") << QByteArray("0.3.23") << 99 << QByteArray("0.3.0") << "" << false << false << false;
        QTest::newRow("skipped") << QByteArray("0.3.25") << 31 << QByteArray("0.3.0") << "0.3.25+31" << false << true << false;
        // The skipped tag holds version and build. A new build of the same version, 32 against the
        // skipped 31, is offered again.
        QTest::newRow("skipped, newer build") << QByteArray("0.3.25") << 32 << QByteArray("0.3.0") << "0.3.25+31" << true << true << false;
        // The minimum of 0.3.25 is above the running 0.3.24, which makes the release required and
        // overrides the skip.
        QTest::newRow("skipped but required") << QByteArray("0.3.25") << 31 << QByteArray("0.3.25") << "0.3.25+31" << true << true << true;
        // Running exactly the minimum version is still supported, so the release stays optional.
        QTest::newRow("min supported equals running") << QByteArray("0.3.25") << 31 << QByteArray("0.3.24") << "" << true << true << false;
    }
    void offers() {
        QFETCH(QByteArray, version);
        QFETCH(int, build);
        QFETCH(QByteArray, minSupported);
        QFETCH(QString, skipped);
        QFETCH(bool, atStart);
        QFETCH(bool, manually);
        QFETCH(bool, required);
        Harness h;
        if (!skipped.isEmpty()) probe(h.prefs->setString(UpdateController::kSkippedKey, skipped));
        h.transport->on("GET", kRelease, FakeAnswer::data(manifest(version.constData(), build, minSupported.constData())));
        h.startUp();
        QCOMPARE(std::holds_alternative<UpdateAvailable>(h.state()), atStart);
        // Runs on the same harness after the start-up check, so it also shows that a result
        // withheld at start, such as a skipped release, is still found when the user asks.
        const UpdateState state = h.manual();
        QCOMPARE(std::holds_alternative<UpdateAvailable>(state), manually);
        // std::get throws when the state holds another alternative, so the details are read just
        // for rows that expect an offer.
        if (manually) {
            QCOMPARE(std::get<UpdateAvailable>(state).required, required);
            QCOMPARE(std::get<UpdateAvailable>(state).platform->note, QStringLiteral("64 位"));
        }
    }

    void failedCheckWritesNothing() {
        Harness h;
        h.transport->on("GET", kRelease, FakeAnswer::json(500, Json{{"detail", "boom"}}));
        h.startUp();
        QCOMPARE(h.state(), UpdateState(UpdateIdle{true}));
        // With no time stored, the next start counts as never checked and asks again, instead of
        // waiting six hours after a failure.
        QVERIFY(!h.prefs->getInt(UpdateController::kLastCheckKey));
    }

    void oneCheckAtATime() {
        Harness h;
        // The delay of 100 ms keeps the first check in flight while the second one is asked for.
        h.transport->on("GET", kRelease, FakeAnswer::data(manifest("0.3.25", 31)).after(100));
        auto first = probe(h.controller().checkManually());
        auto second = probe(h.controller().checkManually());
        h.clock.advance(100);
        h.settle();
        QVERIFY(first->done && second->done);
        // Both callers end with a result although one request went out: the second call joined the
        // running check.
        QCOMPARE(h.transport->count("GET", kRelease), 1);
        QVERIFY(std::holds_alternative<UpdateAvailable>(*second->value));
    }

    void skipStoresTheTag() {
        Harness h;
        h.transport->on("GET", kRelease, FakeAnswer::data(manifest("0.3.25", 31)));
        const UpdateState state = h.manual();
        h.controller().skip(std::get<UpdateAvailable>(state).release);
        h.settle();
        QCOMPARE(h.state(), UpdateState(UpdateIdle{}));
        // The tag has the same form that the skipped rows of offers put into the preferences,
        // version+build.
        QCOMPARE(h.prefs->getString(UpdateController::kSkippedKey), std::optional<QString>("0.3.25+31"));
    }

    void dialogButtons_data() {
        QTest::addColumn<bool>("required");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("primary");
        QTest::newRow("optional download") << false << QByteArray("download") << QStringList{"update-skip", "update-later", "update-primary"} << "去下载";
        // The empty kind leaves the platform unset, so there is nothing to download. The single
        // button then just acknowledges, and it is the sole way to close a required dialog.
        QTest::newRow("required, no entry") << true << QByteArray() << QStringList{"update-primary"} << "知道了";
        QTest::newRow("script") << false << QByteArray("script") << QStringList{"update-skip", "update-later", "update-primary"} << "打开下载页";
    }
    void dialogButtons() {
        QFETCH(bool, required);
        QFETCH(QByteArray, kind);
        QFETCH(QStringList, buttons);
        QFETCH(QString, primary);
        Harness h;
        QWidget window;
        window.resize(1000, 700);
        window.show();
        UpdateAvailable available{AppRelease::fromJson(manifest("0.3.25", 31)), std::nullopt, required};
        if (!kind.isEmpty())
            available.platform = PlatformRelease::fromJson(Json{{"kind", kind.toStdString()}, {"url", "https://dl.test/install.sh"}});
        auto closed = probe(showUpdateDialog(&window, available));
        // findChild is used because a button may rightly be absent. The presence is compared both
        // ways, so an extra button fails as well as a missing one.
        for (const QString& key : QStringList{"update-skip", "update-later", "update-primary"})
            QCOMPARE(window.findChild<QWidget*>(key) != nullptr, buttons.contains(key));
        QCOMPARE(findByKey<QPushButton>(&window, "update-primary")->text(), primary);
        QCOMPARE(window.findChild<QWidget*>("update-command") != nullptr, kind == "script");
        QCOMPARE(findByKey<VlTextLabel>(&window, "update-title")->text(),
                 required ? QStringLiteral("需要更新后才能继续") : QStringLiteral("发现新版本"));

        // The key goes to the sheet that holds the dialog. Escape closes an optional dialog but
        // must leave a required one open until its primary button is clicked.
        QTest::keyClick(VlSheetRoute::of(findByKey(&window, "update-primary")), Qt::Key_Escape);
        QCOMPARE(closed->done, !required);
        if (required) {
            QTest::mouseClick(findByKey<QPushButton>(&window, "update-primary"), Qt::LeftButton);
            QVERIFY(closed->done);
        }
    }

    // The start-up check's dialog is still open when a manual check finds the same release: the
    // open dialog stays the only one, so one "稍后再说" closes it and the next click reaches the page.
    void oneDialogForBothChecks() {
        Harness h;
        // With a null desktop updater no self-update client takes part, so the dialogs counted
        // here come from the server release check.
        h.container.overrideWithValue(desktopUpdaterProvider, std::shared_ptr<DesktopUpdater>());
        h.transport->on("GET", kRelease, FakeAnswer::data(manifest("0.3.25", 31)));
        QWidget window;
        window.resize(1000, 700);
        auto* layout = new QVBoxLayout(&window);
        // Nothing in this test starts the first check by hand: the gate does it, and the settle
        // below lets its dialog open.
        layout->addWidget(new UpdateGate(new QWidget));
        window.show();
        h.settle();
        // Counts visible sheets that hold an update dialog, so a closed sheet still waiting to be
        // deleted does not count.
        const auto openDialogs = [&] {
            int open = 0;
            for (VlSheetRoute* route : window.findChildren<VlSheetRoute*>())
                if (route->isVisible() && route->findChild<QWidget*>(QStringLiteral("update-dialog"))) ++open;
            return open;
        };
        QCOMPARE(openDialogs(), 1);
        auto manual = probe(checkForUpdatesInteractive(&window));
        h.settle();
        QCOMPARE(openDialogs(), 1);
        QTest::mouseClick(findByKey<QPushButton>(&window, "update-later"), Qt::LeftButton);
        h.settle();
        QCOMPARE(openDialogs(), 0);
        // Closing the one dialog must also end the manual check's task, or its caller would wait
        // for ever.
        QVERIFY(manual->done);
    }

    // The content's gaps: 12 px before the notes, 4 px between them, 12 px before the platform's note,
    // then the command box right under that note and "复制命令" right under the box; in the dialog of a
    // wide window and in the bottom sheet of a narrow one.
    void contentGaps_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog, 1360") << 1360;
        QTest::newRow("dialog, 700") << 700;
        QTest::newRow("bottom sheet") << 500;
    }
    void contentGaps() {
        QFETCH(int, width);
        Harness h;
        QWidget window;
        window.resize(width, 900);
        window.show();
        Json json = manifest("0.3.25", 31);
        json["notes"] = Json::array({"更快", "更稳"});
        UpdateAvailable available{AppRelease::fromJson(json), std::nullopt, false};
        available.platform = PlatformRelease::fromJson(Json{{"kind", "script"}, {"url", "https://dl.test/install.sh"}, {"note", "终端里运行"}});
        probe(showUpdateDialog(&window, available));
        // Lets the pending layout run, since the positions measured below are not final before it.
        QCoreApplication::processEvents();
        // The notes are looked up by their shown text, with the bullet that the dialog puts before
        // each. A missing one gives null, which the loop below reports by its index.
        const auto text = [&](const QString& line) -> QWidget* {
            for (VlTextLabel* label : window.findChildren<VlTextLabel*>())
                if (label->text() == line) return label;
            return nullptr;
        };
        QWidget* command = findByKey(&window, "update-command");
        QList<QWidget*> column{findByKey(&window, "update-version"), text(QStringLiteral("· 更快")), text(QStringLiteral("· 更稳")),
                               findByKey(&window, "update-platform-note"), command->findChild<VlCard*>(),
                               findByKey(&window, "update-copy")};
        // Six widgets from top to bottom have five gaps: gaps[i] lies between column[i] and
        // column[i + 1].
        const QList<int> gaps{12, 4, 12, 0, 0};
        for (int i = 0; i < gaps.size(); ++i) {
            QVERIFY2(column[i] && column[i + 1], qPrintable(QString::number(i)));
            // The widgets may have different parents, so both edges are mapped to the window
            // first. A label at y 100 with height 20 ends at 120; for a gap of 12 the next has to
            // start at 132.
            const int bottom = column[i]->mapTo(&window, QPoint(0, column[i]->height())).y();
            QCOMPARE(column[i + 1]->mapTo(&window, QPoint()).y() - bottom, gaps[i]);
        }
        // Screenshots are saved only when the variable names a folder; otherwise the test ends
        // with the measurements.
        if (const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            VlThemeController& theme = VlThemeController::instance();
            // The theme controller is shared by the whole process, so the brightness is remembered
            // and put back for the tests that follow.
            const VlBrightness before = theme.brightness();
            for (const VlBrightness brightness : {VlBrightness::light, VlBrightness::dark}) {
                theme.setBrightness(brightness);
                QCoreApplication::processEvents();
                QVERIFY(window.grab().save(QStringLiteral("%1/update-dialog-%2-%3.png")
                                               .arg(dir, brightness == VlBrightness::light ? QStringLiteral("light") : QStringLiteral("dark"))
                                               .arg(width)));
            }
            theme.setBrightness(before);
        }
    }

    void versionLine() {
        Harness h;
        QWidget window;
        window.resize(1000, 700);
        window.show();
        Json json = manifest("0.3.25", 31);
        json["published_at"] = "2026-12-10";
        probe(showUpdateDialog(&window, UpdateAvailable{AppRelease::fromJson(json), std::nullopt, false}));
        QCOMPARE(findByKey<VlTextLabel>(&window, "update-version")->text(),
                 QStringLiteral("当前 0.3.24+30　→　最新 0.3.25+31（2026-12-10）"));
    }
};

// Needs the full GUI application because the dialog tests show and click widgets.
QTEST_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
