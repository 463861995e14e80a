/*
 * Runs the release check and turns its result into the state the dialogs show. The start-up and
 * the manual entry both go through check(), which shares one flight of runCheck(); that fetches
 * the manifest and lets decide() choose the state. Two preferences outlive the program: the time
 * of the last successful fetch and the tag of the skipped release. After an await, the dispose
 * token is tested before state is touched.
 */
#include "features/update/state/update_controller.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "core/storage/storage_providers.h"
#include "features/update/data/release_repository.h"
#include "features/update/model/release_platform.h"
#include "features/update/model/running_version.h"



namespace vl {

const NotifierProvider<UpdateController> updateControllerProvider(QStringLiteral("updateControllerProvider"));

// The names under which the values are stored: renaming one loses what was saved before.
const QString UpdateController::kLastCheckKey = QStringLiteral("vl.update_last_check");
const QString UpdateController::kSkippedKey = QStringLiteral("vl.update_skipped");

namespace {

// A preference write whose failure changes nothing: the state is already set.
QCoro::Task<void> writeQuietly(QCoro::Task<void> write) {
    try {
        co_await std::move(write);
    } catch (...) {
    }
}

}  // namespace

UpdateState UpdateController::build(Ref&) { return UpdateIdle{}; }

QCoro::Task<void> UpdateController::checkOnStart() {
    // With nothing stored the time is 0, so the first start checks. A fetch five hours ago gives
    // 18,000,000 ms, below the limit of 21,600,000, and no check runs.
    const qint64 last = ref().read(prefsProvider)->getInt(kLastCheckKey).value_or(0);
    // A time in the future (the clock was set back since) holds the check until six hours after it.
    if (Scheduler::current().nowMs() - last < kCheckIntervalMs) co_return;
    co_await check(false);
}

QCoro::Task<UpdateState> UpdateController::checkManually() {
    // Taken before the await, since this notifier may be disposed by the time the check ends.
    const CancelToken task = disposeToken();
    co_await check(true);
    if (task->isCancelled()) co_return UpdateIdle{true};
    co_return state();
}

QCoro::Task<void> UpdateController::check(bool manual) {
    const CancelToken task = disposeToken();
    // Read before run(), which starts a flight itself when there is none.
    const bool joined = _flight.inFlight();
    // Whoever joins gets a result decided with the running check's flag, not their own.
    const bool joinedAutomatic = joined && !_runningManual;
    co_await _flight.run([this, manual] { return runCheck(manual); });
    if (task->isCancelled()) co_return;
    // A start-up check may have held back a skipped release that the user now asks for.
    if (manual && joinedAutomatic && std::holds_alternative<UpdateIdle>(state()) && !std::get<UpdateIdle>(state()).failed)
        co_await _flight.run([this] { return runCheck(true); });
}

QCoro::Task<bool> UpdateController::runCheck(bool manual) {
    const CancelToken task = disposeToken();
    _runningManual = manual;
    setState(UpdateChecking{});
    std::optional<AppRelease> release;
    try {
        std::shared_ptr<ReleaseRepository> repository = ref().read(releaseRepositoryProvider);
        release = co_await repository->release();
    } catch (...) {
    }
    // Disposed during the fetch: neither the state nor ref() may be used any more.
    if (task->isCancelled()) co_return false;
    // An exception during the fetch also ends here, because it leaves the release empty.
    if (!release) {
        setState(UpdateIdle{true});
        co_return false;
    }
    // Stamped only after a successful fetch, so a failed one does not hold back the next start-up
    // check.
    fireAndForget(writeQuietly(ref().read(prefsProvider)->setInt(kLastCheckKey, Scheduler::current().nowMs())),
                  QStringLiteral("remember the release check"));
    setState(decide(*release, manual));
    co_return true;
}

UpdateState UpdateController::decide(const AppRelease& release, bool manual) const {
    if (compareVersion(runningVersion(), release.version, runningBuild(), release.build) >= 0) return UpdateIdle{};
    // Judged by version alone, without build numbers: running 1.2.0 with 1.3.0 as the oldest
    // supported version makes the update required.
    const bool required = compareVersion(runningVersion(), release.minSupported) < 0;
    const std::optional<QString> skipped = ref().read(prefsProvider)->getString(kSkippedKey);
    // A skip silences automatic checks only, and never a required release.
    if (!manual && !required && skipped == skipTagOf(release)) return UpdateIdle{};
    return UpdateAvailable{release, release.forPlatform(ref().read(releasePlatformKeyProvider)), required};
}

void UpdateController::skip(const AppRelease& release) {
    setState(UpdateIdle{});
    fireAndForget(writeQuietly(ref().read(prefsProvider)->setString(kSkippedKey, skipTagOf(release))),
                  QStringLiteral("skip a release"));
}

// Nothing is stored, so a later check offers the same release again.
void UpdateController::dismiss() { setState(UpdateIdle{}); }

}  // namespace vl
