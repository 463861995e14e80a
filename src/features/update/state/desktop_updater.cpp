/*
 * Drives a self-update from check to install as a chain of coroutines around one UpdaterState. A
 * check fetches the index, selects an item, verifies its signed descriptor and keeps it in
 * _selected; a download then fetches, hashes and stages the artifact that descriptor names, and an
 * install hands the staged result over. The phase in _state decides which of these may start. The
 * updater can be destroyed while a coroutine is suspended, so each one holds its own copy of the
 * cancel token and must look at it after a wait before touching members.
 */
#include "features/update/state/desktop_updater.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "features/update/data/fetch_deadline.h"
#include "features/update/data/install_plan.h"
#include "features/update/data/off_thread.h"
#include "features/update/data/release_signing.h"
#include "features/update/model/update_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>

namespace vl {

namespace {

bool isLoopbackHttp(const QUrl& url) {
    const QHostAddress host(url.host());
    return url.scheme() == u"http" && (url.host() == u"localhost" || host.isLoopback());
}

// Index, descriptor and artifact travel over https only; loopback http only where tests allow it.
void checkAddress(const QUrl& url, bool allowLoopbackHttp) {
    const bool secure = url.scheme() == u"https" && !url.host().isEmpty();
    if (secure || (allowLoopbackHttp && isLoopbackHttp(url))) return;
    // User info and query are cut from the address because this text reaches the update dialog.
    throw UpdateError(QStringLiteral("Update files are fetched over https only: ") +
                      url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
}

UpdateError stopped() { return UpdateError(QStringLiteral("Preparing the update was stopped.")); }

// Runs off the UI thread.
QString sha256Of(QFile& file, const OffThreadReporter& reporter) {
    if (!file.open(QIODevice::ReadOnly)) throw UpdateError(QStringLiteral("Cannot read the downloaded update."));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // One 1 MiB block is reused for the whole file, so memory use does not grow with the artifact,
    // and a stop request is noticed between blocks.
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (reporter.stopped()) throw stopped();
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0) throw UpdateError(QStringLiteral("Cannot read the downloaded update."));
        if (read == 0) break;
        hash.addData(QByteArrayView(block.constData(), read));
        done += read;
        reporter.report(done);
    }
    // Lowercase hex; verifyDigest compares it as exact text, so the expected digest must be
    // lowercase too.
    return QString::fromLatin1(hash.result().toHex());
}

// Every other field falls back to its default, so the error, policy and progress of the previous
// phase do not leak into the next one.
UpdaterState phaseOnly(UpdaterPhase phase) {
    UpdaterState state;
    state.phase = phase;
    return state;
}

}  // namespace

// Needs a non-null exception pointer. UpdateError is itself a std::exception, so the specific
// types have to be caught before the general one for their own message to be used.
QString updateFailureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const UpdateError& e) {
        return e.message();
    } catch (const FetchError& e) {
        return e.message();
    } catch (const TransportError& e) {
        return e.message().isEmpty() ? QStringLiteral("网络连接失败") : e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

DesktopUpdater::DesktopUpdater(DesktopUpdaterConfig config, std::shared_ptr<PlainFetcher> fetcher,
                               std::unique_ptr<UpdateInstaller> installer)
    : _config(std::move(config)),
      _fetcher(std::move(fetcher)),
      _installer(std::move(installer)) {
    removeLeftoverStaging(_config.updatesRoot);
}

// Cancelled first thing: the fetches abort, and the work that resumes on it finds its token
// cancelled and leaves the updater alone.
DesktopUpdater::~DesktopUpdater() { _work.cancel(); }

void DesktopUpdater::setState(UpdaterState state) {
    // Stored before the signal, so a slot that reads state() sees the new value.
    _state = std::move(state);
    emit changed();
}

// Gives up the staging folder along with the phase. As startDownload requires the available phase,
// trying again after a failure means running a new check first.
void DesktopUpdater::fail(const QString& error) {
    _staging.reset();
    UpdaterState state = phaseOnly(UpdaterPhase::failed);
    state.error = error;
    setState(std::move(state));
}

QCoro::Task<UpdateCheckResult> DesktopUpdater::checkForUpdates() {
    switch (_state.phase) {
        case UpdaterPhase::downloading:
        case UpdaterPhase::preparing:
        case UpdaterPhase::readyToInstall:
        case UpdaterPhase::installing:
            co_return UpdateCheckResult::available;
        case UpdaterPhase::checking: {
            // Awaited through a promise, not the checkEnded signal: a queued call to a deleted
            // updater would be dropped and this frame never resumed.
            const std::optional<UpdateCheckResult> result = co_await _checkDone->wait();
            // A wait that ends without a value counts as a failed check.
            co_return result.value_or(UpdateCheckResult::failed);
        }
        // Idle, failed and the phases that only show a finding all start afresh, which discards an
        // earlier selection.
        default:
            co_return co_await runCheck();
    }
}

QCoro::Task<UpdateCheckResult> DesktopUpdater::runCheck() {
    const CancelToken task = _work.token();
    // Must exist before the phase becomes checking: a changed() slot that calls checkForUpdates
    // again goes straight to waiting on this promise.
    _checkDone = std::make_unique<Promise<std::optional<UpdateCheckResult>>>();
    _selected.reset();
    _staging.reset();
    setState(phaseOnly(UpdaterPhase::checking));
    UpdateCheckResult result = UpdateCheckResult::failed;
    try {
        result = co_await selectAndVerify();
    } catch (...) {
        // After cancellation the members may be gone, so the frame leaves without recording the
        // error.
        if (task->isCancelled()) co_return UpdateCheckResult::failed;
        _selected.reset();
        fail(updateFailureText(std::current_exception()));
    }
    if (task->isCancelled()) co_return result;
    // selectAndVerify sets the phase itself when there is something to show. A phase still at
    // checking means upToDate or withheld, which becomes idle with that outcome.
    if (result != UpdateCheckResult::failed && _state.phase == UpdaterPhase::checking) {
        UpdaterState idle = phaseOnly(UpdaterPhase::idle);
        idle.outcome = result;
        setState(std::move(idle));
    }
    // The state is final by now, so both the signal's listeners and the callers waiting on the
    // promise find the result of this check in it.
    emit checkEnded(result);
    _checkDone->fulfil(result);
    co_return result;
}

// Does the work of a check and reports problems by throwing; runCheck turns them into the failed
// state. The result returned after a cancellation does not matter, since runCheck looks at the
// token again.
QCoro::Task<UpdateCheckResult> DesktopUpdater::selectAndVerify() {
    const CancelToken task = _work.token();
    const ReleaseIndex index = ReleaseIndex::fromJson(co_await fetchJson(_config.indexUrl));
    if (task->isCancelled()) co_return UpdateCheckResult::failed;
    const std::optional<ReleaseIndexItem> item = selectRelease(index, _config.installed);
    if (!item) co_return UpdateCheckResult::upToDate;

    const Json json = co_await fetchJson(item->release);
    if (task->isCancelled()) co_return UpdateCheckResult::failed;
    // Checked on the JSON as received, before any of its fields are read into a descriptor or
    // acted on.
    if (const std::optional<std::string> problem = release_signing::signatureProblem(json, _config.publicKey))
        throw UpdateError(QString::fromStdString(*problem));
    const ReleaseDescriptor descriptor = ReleaseDescriptor::fromJson(json);
    // fetchOptions checks this address again at download time; checking it here makes a refused
    // address fail the check instead of being offered as an update.
    checkAddress(descriptor.artifact.url, _config.allowLoopbackHttp);
    const ReleaseDecision decision =
        decideRelease(*item, descriptor, index.supportPolicy, _config.installed, Scheduler::current().now());
    UpdaterState state;
    switch (decision.result) {
        case UpdateCheckResult::available: state.phase = UpdaterPhase::available; break;
        case UpdateCheckResult::blockedBySupportPolicy: state.phase = UpdaterPhase::blockedBySupportPolicy; break;
        case UpdateCheckResult::freshInstallRequired: state.phase = UpdaterPhase::freshInstallRequired; break;
        // upToDate and withheld leave the phase at checking for runCheck to finish.
        default: co_return decision.result;
    }
    state.mandatory = decision.mandatory;
    state.freshRequired = decision.freshRequired;
    state.policy = index.supportPolicy;
    state.freshInstall = item->freshInstall;
    // Set before the state is announced, because a changed() slot may call startDownload at once
    // and that needs _selected.
    _selected = descriptor;
    _selectedJson = json;
    setState(std::move(state));
    co_return decision.result;
}

// Throws for a refused address, so no request is made for it.
FetchOptions DesktopUpdater::fetchOptions(const QUrl& url, qint64 maxBytes, CancelToken cancel) const {
    checkAddress(url, _config.allowLoopbackHttp);
    FetchOptions options;
    options.maxBytes = maxBytes;
    // Relaxed only when the setting and the address both allow it; an https address keeps the
    // restriction even with loopback http enabled.
    options.httpsOnly = !(_config.allowLoopbackHttp && isLoopbackHttp(url));
    options.cancel = std::move(cancel);
    return options;
}

// Takes the address by value, because the coroutine can outlive the caller's argument.
QCoro::Task<Json> DesktopUpdater::fetchJson(QUrl url) {
    FetchDeadline deadline(_config.fetchLimits.overallMs, _config.fetchLimits, _work.token());
    FetchOptions options = fetchOptions(url, _config.maxManifestBytes, deadline.token());
    options.onProgress = [&deadline](qint64 received, qint64) { deadline.received(received); };
    // This copy keeps the fetcher alive should the updater be destroyed during the fetch.
    const std::shared_ptr<PlainFetcher> fetcher = _fetcher;
    QByteArray body;
    try {
        body = co_await fetcher->fetch(url, options);
    } catch (...) {
        // The fetch runs on the deadline's token, so the deadline gets the first chance to throw;
        // otherwise the fetch's own error goes on.
        deadline.rethrowExpired();
        throw;
    }
    co_return parseJson(body);
}

void DesktopUpdater::startDownload() {
    if (_state.phase != UpdaterPhase::available || !_selected) return;
    // QCoro tasks start running at once, so the phase has left available when this returns and a
    // second call stops at the guard above.
    fireAndForget(download(), QStringLiteral("download the update"));
}

// Runs the steps in a fixed order: room, download, digest, staging. Nothing is unpacked before the
// digest matches. _selected stays the same throughout, because checkForUpdates starts no check
// while downloading or preparing.
QCoro::Task<void> DesktopUpdater::download() {
    const CancelToken task = _work.token();
    UpdaterState progress = phaseOnly(UpdaterPhase::downloading);
    progress.total = _selected->artifact.length;
    setState(progress);
    try {
        // Owned by this frame until the install takes it: the work off the UI thread writes into
        // it, and the frame outlives that work even when the updater goes.
        auto staging = std::make_unique<StagingFolder>(_config.updatesRoot);
        checkFreeSpace(*staging);
        const QString artifact = co_await downloadArtifact(*staging);
        if (task->isCancelled()) co_return;
        co_await verifyDigest(artifact, _selected->artifact.sha256);
        if (task->isCancelled()) co_return;
        const QString staged = co_await stage(*staging, artifact);
        if (task->isCancelled()) co_return;
        // Path and folder are in place before readyToInstall is announced, since startInstall does
        // nothing without _staging.
        _stagedPath = staged;
        _staging = std::move(staging);
        setState(phaseOnly(UpdaterPhase::readyToInstall));
    } catch (...) {
        if (!task->isCancelled()) fail(updateFailureText(std::current_exception()));
    }
}

void DesktopUpdater::showPreparing(PrepareStep step, qint64 done, qint64 total) {
    UpdaterState state = phaseOnly(UpdaterPhase::preparing);
    state.step = step;
    state.received = done;
    state.total = total;
    setState(std::move(state));
}

// The declared length must fit before the first byte arrives, so a release larger than the disk's
// room fails at once instead of filling it.
void DesktopUpdater::checkFreeSpace(const StagingFolder& staging) const {
    // An exact fit passes: 500 declared bytes with 500 free go ahead, 501 do not.
    if (_selected->artifact.length > _config.unpackLimits.freeBytes(staging.path()))
        throw UpdateError(QStringLiteral("Not enough free disk space to download the update."));
}

// Streams the artifact into the staging folder and checks its length. The blocks are written off
// the UI thread; once the last one is in, the client is preparing while they reach the disk.
QCoro::Task<QString> DesktopUpdater::downloadArtifact(const StagingFolder& staging) {
    const CancelToken task = _work.token();
    // Copied into the frame because _selected goes with the updater, while length and address are
    // needed after the wait.
    const ReleaseArtifact artifact = _selected->artifact;
    const QString path = staging.filePath(QStringLiteral("artifact.download"));
    FetchDeadline deadline(artifactOverallMs(_config.fetchLimits, artifact.length), _config.fetchLimits, task);
    // The declared length is also the fetch's byte limit, so an oversized artifact is cut off
    // rather than measured afterwards.
    FetchOptions options = fetchOptions(artifact.url, artifact.length, deadline.token());
    // The signed descriptor pins the artifact's digest and length, so a mirror on another https
    // host may serve it.
    options.followHttpsRedirects = true;
    options.onProgress = [this, task, &deadline, total = artifact.length](qint64 received, qint64) {
        deadline.received(received);
        // The deadline lives in this frame and may be told in any case; the updater's state only
        // while the task is not cancelled.
        if (task->isCancelled()) return;
        UpdaterState state = phaseOnly(UpdaterPhase::downloading);
        state.received = received;
        state.total = total;
        setState(std::move(state));
    };
    const std::shared_ptr<PlainFetcher> fetcher = _fetcher;
    DownloadWriter writer(path, _config.openDownload, task);
    std::function<bool(QByteArrayView)> keep = [&writer](QByteArrayView block) {
        return writer.append(block);
    };
    // Stays -1 if the stream throws, which matches no real size.
    qint64 size = -1;
    std::exception_ptr failure;
    try {
        // Named local: GCC 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<qint64> streaming = fetcher->stream(artifact.url, std::move(keep), options);
        size = co_await std::move(streaming);
    } catch (const FetchError& e) {
        // Exceeding the limit here means the artifact is longer than declared, so it is reported
        // as a length mismatch. The error is kept, not thrown, so that the writer is discarded
        // first.
        failure =
            e.kind() == FetchError::Kind::tooLarge
                ? std::make_exception_ptr(UpdateError(
                      QStringLiteral("Artifact length mismatch: expected %1, got more").arg(artifact.length)))
                : std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure || size != artifact.length || task->isCancelled()) {
        writer.discard();
    } else {
        showPreparing(PrepareStep::verifying, 0, artifact.length);
        QCoro::Task<void> written = writer.finish();
        // The path is returned only after this wait, so the digest is not read from a file still
        // being written.
        co_await std::move(written);
    }
    if (failure) {
        deadline.rethrowExpired();
        std::rethrow_exception(failure);
    }
    if (task->isCancelled()) co_return QString();
    // Catches a short artifact: 1000 bytes declared and 900 received ends here, after the partial
    // file was discarded.
    if (size != artifact.length)
        throw UpdateError(QStringLiteral("Artifact length mismatch: expected %1, got %2").arg(artifact.length).arg(size));
    co_return path;
}

// Nothing of the updater is touched after the wait: it may be gone.
QCoro::Task<void> DesktopUpdater::verifyDigest(QString artifactPath, QString expected) {
    const CancelToken task = _work.token();
    const qint64 total = QFileInfo(artifactPath).size();
    showPreparing(PrepareStep::verifying, 0, total);
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    std::function<QString(const OffThreadReporter&)> work =
        [artifactPath, open = _config.openDownload](const OffThreadReporter& reporter) {
            return sha256Of(*open(artifactPath), reporter);
        };
    std::function<void(qint64)> progress = [this, task, total](qint64 done) {
        if (!task->isCancelled()) showPreparing(PrepareStep::verifying, done, total);
    };
    QCoro::Task<QString> digesting = runOffUiThread<QString>(std::move(work), std::move(progress), task);
    const QString digest = co_await std::move(digesting);
    if (digest != expected)
        throw UpdateError(QStringLiteral("Artifact SHA-256 mismatch: expected %1, got %2").arg(expected, digest));
}

QCoro::Task<void> DesktopUpdater::unpack(QString artifactPath, QString folder) {
    const CancelToken task = _work.token();
    UnpackLimits limits = _config.unpackLimits;
    // The declared total is known once every entry has been checked, on the worker.
    auto declared = std::make_shared<std::atomic<qint64>>(0);
    // A total of 0 shows as not known until the unpacker reports one.
    showPreparing(PrepareStep::unpacking, 0, 0);
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    std::function<bool(const OffThreadReporter&)> work = [artifactPath, folder, limits, declared](const OffThreadReporter& reporter) {
        // The total is stored before the progress is reported, so the callback that reads it does
        // not pair new progress with an unset total. Returning false tells the unpacker that a
        // stop was requested.
        unpackZipSafely(artifactPath, folder, limits, [&reporter, declared](qint64 written, qint64 total) {
            *declared = total;
            reporter.report(written);
            return !reporter.stopped();
        });
        return true;
    };
    std::function<void(qint64)> progress = [this, task, declared](qint64 written) {
        if (!task->isCancelled()) showPreparing(PrepareStep::unpacking, written, *declared);
    };
    QCoro::Task<bool> unpacking = runOffUiThread<bool>(std::move(work), std::move(progress), task);
    co_await std::move(unpacking);
}

// Unpacks a zip into "app", or keeps an installer as "setup.exe" beside a copy of its descriptor.
QCoro::Task<QString> DesktopUpdater::stage(const StagingFolder& staging, QString artifactPath) {
    switch (_selected->artifact.kind) {
        case ArtifactKind::zip: {
            const QString folder = staging.filePath(QStringLiteral("app"));
            // mkdir fails when the folder already exists, so unpacking begins in a newly made one.
            if (!QDir().mkdir(folder)) throw UpdateError(QStringLiteral("Cannot create the update folder."));
            co_await unpack(artifactPath, folder);
            // The archive is no longer needed. The result is ignored, as a leftover would lie
            // beside "app" and not inside it.
            QFile::remove(artifactPath);
            co_return folder;
        }
        case ArtifactKind::innoInstaller: {
            const QString installer = staging.filePath(QStringLiteral("setup.exe"));
            QFile descriptor(staging.filePath(QStringLiteral("release.json")));
            // The short circuit keeps this order: the descriptor is opened and written only once
            // the installer has its final name.
            if (!QFile::rename(artifactPath, installer) || !descriptor.open(QIODevice::WriteOnly) ||
                descriptor.write(dumpJson(_selectedJson)) < 0)
                throw UpdateError(QStringLiteral("Cannot stage the update."));
            co_return installer;
        }
        default:
            throw UpdateError(QStringLiteral("This update cannot be installed on this system."));
    }
}

void DesktopUpdater::startInstall() {
    // Without an installer the update simply stays ready.
    if (_state.phase != UpdaterPhase::readyToInstall || !_staging || !_installer) return;
    setState(phaseOnly(UpdaterPhase::installing));
    try {
        install();
    } catch (...) {
        fail(updateFailureText(std::current_exception()));
    }
}

void DesktopUpdater::install() {
    const InstallRequest request = composeInstall(*_selected, _staging->path(), _stagedPath, _installer->installFolder());
    _installer->install(request);
    // Comes last: if composing or installing throws, the folder has not been handed over and
    // fail() releases it. After success the phase stays at installing.
    _staging->handOver();
}

}  // namespace vl
