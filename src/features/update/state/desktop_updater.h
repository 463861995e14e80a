#pragma once
// The self-update client: reads the release index, picks the release this installation may take,
// checks its signed descriptor, downloads and verifies the artifact into a private staging folder,
// unpacks it safely, and hands it to the platform installer. One operation at a time; every change
// of its state is announced with changed(). When created it removes the staging folders that
// earlier runs left behind.

#include "core/async/promise.h"
#include "core/async/task_slot.h"
#include "core/network/plain_fetcher.h"
#include "features/update/data/download_writer.h"
#include "features/update/data/fetch_deadline.h"
#include "features/update/data/safe_unpack.h"
#include "features/update/data/update_installer.h"
#include "features/update/data/update_staging.h"
#include "features/update/model/release_selection.h"

#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

namespace vl {

struct DesktopUpdaterConfig {
    QUrl indexUrl;
    std::string publicKey;  // the Ed25519 key that signs descriptors (32 bytes)
    InstalledVersion installed;
    QString updatesRoot;
    // Lets the client fetch over http from a loopback address; only tests set it.
    bool allowLoopbackHttp = false;
    UnpackLimits unpackLimits;  // its free-space source also decides whether a download may start
    qint64 maxManifestBytes = 1 << 20;
    FetchLimits fetchLimits;
    // The artifact's file, written and read back for its digest off the UI thread.
    DownloadFileOpener openDownload = plainDownloadFile;
};

enum class UpdaterPhase {
    idle,
    checking,
    available,
    downloading,
    preparing,  // the download is checked and unpacked, off the UI thread
    readyToInstall,
    installing,
    failed,
    blockedBySupportPolicy,
    freshInstallRequired,
};

// What preparing does at the moment.
enum class PrepareStep { verifying, unpacking };

struct UpdaterState {
    UpdaterPhase phase = UpdaterPhase::idle;
    qint64 received = 0;  // downloading: bytes received; preparing: bytes checked or unpacked
    qint64 total = 0;     // 0 or less: not known
    PrepareStep step = PrepareStep::verifying;
    QString error;
    bool mandatory = false;
    bool freshRequired = false;
    std::optional<SupportPolicy> policy;
    std::optional<FreshInstall> freshInstall;
    // idle after a check: what it found (up to date, or withheld from this installation)
    std::optional<UpdateCheckResult> outcome;
};

class DesktopUpdater : public QObject {
    Q_OBJECT
public:
    DesktopUpdater(DesktopUpdaterConfig config, std::shared_ptr<PlainFetcher> fetcher,
                   std::unique_ptr<UpdateInstaller> installer);
    ~DesktopUpdater() override;

    const UpdaterState& state() const { return _state; }
    const std::optional<ReleaseDescriptor>& selected() const { return _selected; }

    // The user-started check. While a download or install is under way it starts nothing and
    // answers available; while a check runs it waits for that one.
    QCoro::Task<UpdateCheckResult> checkForUpdates();
    // Downloads the selected release; only when one is available.
    void startDownload();
    // Installs the staged release; only when one is ready.
    void startInstall();

signals:
    void changed();
    void checkEnded(vl::UpdateCheckResult result);

private:
    QCoro::Task<UpdateCheckResult> runCheck();
    QCoro::Task<UpdateCheckResult> selectAndVerify();
    QCoro::Task<void> download();
    QCoro::Task<Json> fetchJson(QUrl url);
    QCoro::Task<QString> downloadArtifact(const StagingFolder& staging);
    void checkFreeSpace(const StagingFolder& staging) const;
    QCoro::Task<void> verifyDigest(QString artifactPath, QString expected);
    QCoro::Task<QString> stage(const StagingFolder& staging, QString artifactPath);
    QCoro::Task<void> unpack(QString artifactPath, QString folder);
    void showPreparing(PrepareStep step, qint64 done, qint64 total);
    void install();
    FetchOptions fetchOptions(const QUrl& url, qint64 maxBytes, CancelToken cancel) const;
    void setState(UpdaterState state);
    void fail(const QString& error);

    DesktopUpdaterConfig _config;
    std::shared_ptr<PlainFetcher> _fetcher;
    std::unique_ptr<UpdateInstaller> _installer;
    TaskSlot _work;  // every check and download: all end with the updater
    std::unique_ptr<Promise<std::optional<UpdateCheckResult>>> _checkDone;  // the running check's end
    UpdaterState _state;
    std::optional<ReleaseDescriptor> _selected;
    Json _selectedJson;
    std::unique_ptr<StagingFolder> _staging;
    QString _stagedPath;
};

// The text of a failure as the update dialog shows it.
QString updateFailureText(std::exception_ptr error);

}  // namespace vl
