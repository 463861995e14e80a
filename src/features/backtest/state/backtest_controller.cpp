/*
 * Runs one backtest job at a time for the screen: starting or resuming it, polling it, recovering
 * from lost contact and saving its report. start() and resume() open a new generation through
 * renew(), publish a busy state, wait for the server and hand the job to absorb(), which keeps the
 * poll timer going while the job runs. A request holds its generation's token and drops its answer
 * if that was cancelled during the wait. The in-flight mark keeps timer polls from overlapping
 * another request.
 */
#include "features/backtest/state/backtest_controller.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/identity_world.h"
#include "core/network/api_exception.h"
#include "core/network/write_outcome.h"
#include "features/backtest/data/backtest_runs_repository.h"
#include "features/backtest/state/backtest_hooks.h"

namespace vl {

const NotifierProvider<BacktestController> backtestControllerProvider =
    NotifierProvider<BacktestController>(QStringLiteral("backtestControllerProvider")).autoDispose();

namespace {

const QString kJobFailed = QStringLiteral("这次回测没能跑完，请调整参数后再试");
const QString kStartFailed = QStringLiteral("发起回测失败，请稍后再试");
const QString kSaveFailed = QStringLiteral("保存失败，请稍后再试");

// Rethrowing is how the stored exception's type is recovered. No error, or one that is not an
// ApiException, gives none, so comparing the result with 404 or 401 is simply false.
std::optional<int> statusOf(const std::exception_ptr& error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

// The server's words of an ApiException, else `fallback`.
QString messageOf(const std::exception_ptr& error, const QString& fallback) {
    // `error` must not be null, because rethrowing a null pointer is undefined. start() tests it
    // first, since its answer can be empty without an error.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.message();
    } catch (...) {
        return fallback;
    }
}

// What a request came back with: its value, or the failure it raised.
template <class T>
struct Answer {
    // settle() fills one of the two. start() and resume() may clear the value afterwards, which
    // leaves both empty.
    std::optional<T> value;
    std::exception_ptr error;
};

// Turns a throw into data, so callers can check their generation before looking at the outcome. It
// also lets saveCurrent() wait again after a failure, as C++ does not allow co_await inside a
// catch handler.
template <class T>
QCoro::Task<Answer<T>> settle(QCoro::Task<T> call) {
    Answer<T> answer;
    try {
        answer.value = co_await call;
    } catch (...) {
        answer.error = std::current_exception();
    }
    co_return answer;
}

BacktestUiState freshState(std::optional<Json> lastRequest = std::nullopt) {
    BacktestUiState s;
    s.lastRequest = std::move(lastRequest);
    return s;
}

}  // namespace

bool BacktestUiState::canSave() const {
    // A failed save may be tried again; one that is running or finished may not.
    if (saveStatus == SaveRunStatus::saving || saveStatus == SaveRunStatus::saved) return false;
    return job && job->isDone() && job->result && !job->jobId.isEmpty();
}

// The job, its report and its save belong to the identity's world: when it starts over they go,
// and an answer still on its way is dropped.
BacktestUiState BacktestController::build(Ref& ref) {
    joinIdentityWorld(ref);
    renew();
    _expectedAddress.clear();
    return BacktestUiState{};
}

// Clears the mark along with the timer and the misses, because a cancelled request returns before
// its own end(). _seq is not reset, so an old number cannot match a newer mark.
CancelToken BacktestController::renew() {
    _timer.cancel();
    _misses = 0;
    _inFlight.reset();
    return _generation.start();
}

std::shared_ptr<const BacktestJobs> BacktestController::jobs() { return ref().read(backtestJobsProvider); }

int BacktestController::markInFlight() {
    // Replaces an existing mark: recover() may take over while a poll is still out.
    _inFlight = ++_seq;
    return *_inFlight;
}

void BacktestController::end(int seq) {
    // Clears only the caller's own mark: if poll 6 finishes after recover() marked 7, end(6)
    // leaves 7 in place.
    if (_inFlight == seq) _inFlight.reset();
}

void BacktestController::absorb(const QString& jobId, const BacktestJob& job) {
    // An answer for a job that is no longer shown changes nothing, not even the miss count.
    if (state().jobId() != jobId) return;
    // A good answer resets the count, so only misses in a row lead to a stall.
    _misses = 0;
    BacktestUiState next = state();
    next.job = job;
    next.stalled = false;
    next.recovering = false;
    next.busy = false;
    next.error = job.isFailed() ? std::optional<QString>(kJobFailed) : std::nullopt;
    setState(std::move(next));
    // Comes after setState(), since poll() takes the job id from the state. This also restarts the
    // timer that a stall had stopped.
    if (job.isRunning()) ensurePoller();
    else _timer.cancel();
}

void BacktestController::ensurePoller() {
    // absorb() calls this for every running answer, so a pending timer is left to go on.
    if (_timer.pending()) return;
    _timer.startEvery(kPollMs, [this] { fireAndForget(poll(), QStringLiteral("查询回测进度")); });
}

QCoro::Task<void> BacktestController::start(Json request) {
    // Renewing comes first, so an earlier job's timer and mark are gone before the new request is
    // marked.
    const CancelToken generation = renew();
    setState([&] {
        BacktestUiState s = freshState(request);
        s.busy = true;
        return s;
    }());
    const int seq = markInFlight();
    QCoro::Task<Answer<BacktestJob>> asked = settle(jobs()->start(request, generation));
    Answer<BacktestJob> answer = co_await asked;
    // By now a newer start(), resume() or reset() may own the state and the mark, so a cancelled
    // request leaves both alone.
    if (generation->isCancelled()) co_return;
    // An answer without a job id could never be followed: it counts as a failed start.
    if (answer.value && answer.value->jobId.isEmpty()) answer.value.reset();
    if (answer.value) {
        BacktestUiState started = freshState(request);
        started.job = answer.value;
        // The job has to be in the state before absorb() runs, which ignores an id that the state
        // does not hold.
        setState(std::move(started));
        absorb(answer.value->jobId, *answer.value);
    } else {
        BacktestUiState failed = freshState(request);
        failed.error = answer.error ? messageOf(answer.error, kStartFailed) : kStartFailed;
        setState(std::move(failed));
    }
    end(seq);
}

QCoro::Task<void> BacktestController::poll() {
    // A tick that finds a request still out is skipped, not queued, so slow answers do not pile
    // up.
    if (_inFlight) co_return;
    const QString jobId = state().jobId();
    if (jobId.isEmpty()) {
        _timer.cancel();
        co_return;
    }
    // Borrows the current token instead of renewing: a poll continues the job's generation and
    // must not cancel it.
    const CancelToken generation = _generation.token();
    const int seq = markInFlight();
    QCoro::Task<Answer<BacktestJob>> asked = settle(jobs()->poll(jobId, generation));
    const Answer<BacktestJob> answer = co_await asked;
    if (generation->isCancelled()) co_return;
    if (answer.value) {
        absorb(jobId, *answer.value);
    } else if (statusOf(answer.error) == 404) {
        // A 404 is final and is not counted as a miss. The job is dropped, but the rest of the
        // state, the last request included, stays.
        _timer.cancel();
        BacktestUiState gone = state();
        gone.error = kBacktestGone;
        gone.job.reset();
        setState(std::move(gone));
    } else {
        miss(jobId);
    }
    end(seq);
}

void BacktestController::miss(const QString& jobId) {
    if (state().jobId() != jobId) return;
    // Earlier misses are silent and the timer goes on; the one that reaches kMaxMisses stops it.
    // The job stays in the state, so its id is still there for recover().
    if (++_misses < kMaxMisses) return;
    _timer.cancel();
    BacktestUiState stalled = state();
    stalled.error = kBacktestStalled;
    stalled.stalled = true;
    setState(std::move(stalled));
}

QCoro::Task<void> BacktestController::recover() {
    if (!state().canRecover()) co_return;
    const QString jobId = state().jobId();
    const CancelToken generation = _generation.token();
    BacktestUiState asking = state();
    asking.recovering = true;
    setState(std::move(asking));
    // The mark makes timer polls skip while this request is out.
    const int seq = markInFlight();
    QCoro::Task<Answer<BacktestJob>> asked = settle(jobs()->poll(jobId, generation));
    const Answer<BacktestJob> answer = co_await asked;
    if (generation->isCancelled()) co_return;
    if (answer.value) absorb(jobId, *answer.value);
    else recoverFailed(jobId, statusOf(answer.error));
    end(seq);
}

// A 404 ends the job and clears the stall. After any other failure the job and the stalled flag
// stay, which leaves the id for another attempt.
void BacktestController::recoverFailed(const QString& jobId, std::optional<int> status) {
    if (state().jobId() != jobId) return;
    BacktestUiState next = state();
    next.recovering = false;
    if (status == 404) {
        _timer.cancel();
        next.error = kBacktestGone;
        next.job.reset();
        next.stalled = false;
    } else {
        next.error = kBacktestStillUnknown;
        next.stalled = true;
    }
    setState(std::move(next));
}

QCoro::Task<void> BacktestController::resume(QString jobId) {
    if (jobId.isEmpty()) co_return;
    // The job already on screen is not reloaded: its report and save status stay, and at most a
    // recovery is tried.
    if (state().jobId() == jobId) {
        if (state().canRecover()) co_await recover();
        co_return;
    }
    const CancelToken generation = renew();
    // Starts from a default state, so the last request is dropped too: it belonged to another job.
    setState([] {
        BacktestUiState s;
        s.busy = true;
        return s;
    }());
    const int seq = markInFlight();
    QCoro::Task<Answer<BacktestJob>> asked = settle(jobs()->poll(jobId, generation));
    Answer<BacktestJob> answer = co_await asked;
    if (generation->isCancelled()) co_return;
    // An answer about another job cannot be followed under this id: the resume failed.
    if (answer.value && answer.value->jobId != jobId) answer.value.reset();
    if (answer.value) {
        BacktestUiState resumed;
        resumed.job = answer.value;
        setState(std::move(resumed));
        absorb(jobId, *answer.value);
    } else {
        BacktestUiState failed;
        // An answer about another job was cleared without an error, so statusOf() gives none and
        // the state is reported as unknown, not gone.
        failed.error = statusOf(answer.error) == 404 ? kBacktestGone : kBacktestStillUnknown;
        setState(std::move(failed));
    }
    end(seq);
}

void BacktestController::reset() {
    // Cancels the running work before the state is cleared, so a late answer cannot bring the job
    // back. The last request is kept.
    renew();
    setState(freshState(state().lastRequest));
}

namespace {

// Whether the newest saved reports hold one of `jobId`, kept in `found`; nothing while unread.
QCoro::Task<std::optional<bool>> savedFromJob(std::shared_ptr<BacktestRunsRepository> repository, QString jobId,
                                              std::shared_ptr<std::optional<SavedBacktestRunSummary>> found) {
    // Three results: true for a match, false when the page was read without one, and none when
    // reading failed. Only the page at offset 0 is searched.
    try {
        QCoro::Task<SavedBacktestRunPage> read = repository->list(0);
        const SavedBacktestRunPage newest = co_await std::move(read);
        for (const SavedBacktestRunSummary& run : newest.items)
            if (run.sourceJobId == jobId) *found = run;
        co_return found->has_value();
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<void> BacktestController::saveCurrent(std::function<void(const QString&)> told) {
    const QString jobId = state().jobId();
    if (!state().canSave() || jobId.isEmpty()) co_return;
    // The token guards the state update only. It is not passed to the save, which goes on if the
    // screen moves to another job.
    const CancelToken generation = _generation.token();
    BacktestUiState saving = state();
    saving.saveStatus = SaveRunStatus::saving;
    saving.saveError.reset();
    saving.saveNeedsLogin = false;
    setState(std::move(saving));
    // Timer polls are held back until the save has been settled.
    const int seq = markInFlight();
    std::shared_ptr<BacktestRunsRepository> repository = ref().read(backtestRunsRepositoryProvider);
    QCoro::Task<Answer<SavedBacktestRunSummary>> asked = settle(repository->save(jobId));
    Answer<SavedBacktestRunSummary> answer = co_await asked;
    const WriteAct act = writes::saveReport();
    QString outcome = answer.value ? writes::savedReport(answer.value->title()) : QString();
    bool unknown = false;
    if (!answer.value) {
        // A lost answer may hide a report the server saved: the newest reports say, by their job.
        auto found = std::make_shared<std::optional<SavedBacktestRunSummary>>();
        // Captures its own copies of the shared pointers and the id, and hands the matching row
        // back through `found`.
        WriteReadBack readBack = [repository, jobId, found] { return savedFromJob(repository, jobId, found); };
        QCoro::Task<WriteOutcome> settled = settleFailedWrite(act, answer.error, std::move(readBack));
        const WriteOutcome read = co_await std::move(settled);
        outcome = read.text;
        unknown = read.kind == WriteOutcome::Kind::unknown;
        // Both are needed: the outcome must count as done, and the read-back must have supplied
        // the row whose id and title are used below.
        if (read.done() && *found) {
            answer.value = **found;
            outcome = writes::savedReport(answer.value->title());
        }
    }
    // Reported before the generation check, so the caller hears how the save ended even when this
    // job is no longer shown.
    if (told) told(outcome);
    if (generation->isCancelled()) co_return;
    if (state().jobId() == jobId) {
        BacktestUiState next = state();
        if (answer.value) {
            next.saveStatus = SaveRunStatus::saved;
            next.savedRunId = answer.value->id;
            next.saveError.reset();
            next.saveNeedsLogin = false;
        } else {
            next.saveStatus = SaveRunStatus::failed;
            // Not known to have failed: the words say so rather than call it a failure.
            next.saveError = unknown ? outcome : messageOf(answer.error, kSaveFailed);
            // A 401 is singled out so that the state can ask for a login rather than just show an
            // error.
            next.saveNeedsLogin = statusOf(answer.error) == 401;
        }
        setState(std::move(next));
    }
    end(seq);
}

}  // namespace vl
