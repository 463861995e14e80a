/*
 * Supplies the training pages with data fetched through the training repository and with small
 * pieces of shared state such as the order fraction and the picked reasons. What a fetching
 * provider watches decides when its figures are fetched again: the sign-in, the sessions revision,
 * both or neither. Bumping the revision therefore refreshes the figures that depend on games
 * without the caller knowing who shows them. The action objects write to the server first and then
 * invalidate the matching provider, so the next read brings the server's figures. Their held()
 * methods read the server again to tell whether a change is in place.
 */
#include "features/training/state/train_providers.h"

#include "core/auth/auth_controller.h"
#include "core/network/failure_kind.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vl {

namespace {

const QString kOrderPctKey = QStringLiteral("vl.order_pct");

// Watches the repository instead of reading it, so a provider using this is rebuilt when the
// repository is replaced.
std::shared_ptr<TrainRepository> repositoryOf(Ref& ref) { return ref.watch(trainRepositoryProvider); }

// Every change of the sign-in state, the message included; true while signed in.
bool watchWholeSignIn(Ref& ref) { return ref.watch(authControllerProvider).status == AuthStatus::authenticated; }

// Figures that count the trainee's games are fetched again for another identity and after every
// game started, finished, replayed or merged into the account.
void watchPlayedGames(Ref& ref) {
    watchSignedIn(ref);
    ref.watch(sessionsRevisionProvider);
}

}  // namespace

// --- catalogue ---------------------------------------------------------------------------------

const FutureProvider<std::optional<ActivePointer>> activePointerProvider(
    QStringLiteral("activePointerProvider"), [](Ref& ref) -> QCoro::Task<std::optional<ActivePointer>> {
        // The dependencies are registered before the first await. The local shared pointer then
        // keeps the repository alive while the request is out, even if a rebuild has taken up
        // another one meanwhile.
        watchPlayedGames(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->activePointer();
    });

const FutureProvider<QList<TrainMode>> trainModesProvider(
    QStringLiteral("trainModesProvider"), [](Ref& ref) -> QCoro::Task<QList<TrainMode>> {
        // The sessions revision is left out on purpose of refetching: a finished game does not
        // reload this list, only a change watched here does.
        watchSignedIn(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->listModes();
    });

const FutureProvider<QList<TrainGoal>> trainGoalsProvider(
    QStringLiteral("trainGoalsProvider"), [](Ref& ref) -> QCoro::Task<QList<TrainGoal>> {
        watchPlayedGames(ref);  // a goal's progress moves with every game
        auto repository = repositoryOf(ref);
        co_return co_await repository->listGoals();
    });

const FutureProvider<QList<TrainPattern>> trainPatternsProvider(
    QStringLiteral("trainPatternsProvider"), [](Ref& ref) -> QCoro::Task<QList<TrainPattern>> {
        watchSignedIn(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->listPatterns();
    });

const FutureProvider<TrainProfile> trainProfileProvider(
    QStringLiteral("trainProfileProvider"), [](Ref& ref) -> QCoro::Task<TrainProfile> {
        watchPlayedGames(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->profile();
    });

const FutureProviderFamily<TrainProfile, QString> trainProfileOfProvider =
    FutureProviderFamily<TrainProfile, QString>(
        QStringLiteral("trainProfileOfProvider"),
        [](Ref& ref, const QString& family) -> QCoro::Task<TrainProfile> {
            // "all" shares the future of trainProfileProvider, so both views wait on one request
            // and show the same figures. It returns before the watches below because the shared
            // provider already has them and passes its changes on.
            if (family == QLatin1String("all")) co_return co_await ref.watchFuture(trainProfileProvider);
            watchPlayedGames(ref);
            auto repository = repositoryOf(ref);
            co_return co_await repository->profileOf(family);
        })
        .autoDispose();

const FutureProvider<QList<TrainNote>> trainNotesProvider(
    QStringLiteral("trainNotesProvider"), [](Ref& ref) -> QCoro::Task<QList<TrainNote>> {
        watchSignedIn(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->listNotes();
    });

const FutureProvider<TrainReport> trainReportProvider(
    QStringLiteral("trainReportProvider"), [](Ref& ref) -> QCoro::Task<TrainReport> {
        watchPlayedGames(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->fetchReport();
    });

// Keyed by the side, so the reasons for short trades and the others are fetched and kept as two
// separate lists.
const FutureProviderFamily<QList<TrainReason>, bool> reasonsProvider(
    QStringLiteral("reasonsProvider"), [](Ref& ref, const bool& shortSide) -> QCoro::Task<QList<TrainReason>> {
        watchSignedIn(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->listReasons(shortSide);
    });

const FutureProvider<std::optional<TrainFocus>> focusProvider(
    QStringLiteral("focusProvider"), [](Ref& ref) -> QCoro::Task<std::optional<TrainFocus>> {
        // Signed out, the answer is empty and no request is sent. The sign-in state has been
        // watched by then, so signing in later rebuilds this provider and fetches the focus.
        if (!watchWholeSignIn(ref)) co_return std::nullopt;
        auto repository = repositoryOf(ref);
        co_return co_await repository->focus();
    });

const FutureProvider<StandingGoalSettings> standingGoalProvider(
    QStringLiteral("standingGoalProvider"), [](Ref& ref) -> QCoro::Task<StandingGoalSettings> {
        // While signed out, default settings stand in for the server's, again without a request.
        if (!watchWholeSignIn(ref)) co_return StandingGoalSettings{};
        auto repository = repositoryOf(ref);
        co_return co_await repository->settings();
    });

const FutureProvider<std::optional<DailyQuestion>> dailyQuestionProvider =
    FutureProvider<std::optional<DailyQuestion>>(
        QStringLiteral("dailyQuestionProvider"),
        [](Ref& ref) -> QCoro::Task<std::optional<DailyQuestion>> {
            ref.watch(sessionsRevisionProvider);
            watchSignedIn(ref);
            auto repository = repositoryOf(ref);
            DailyQuestion question = co_await repository->daily();
            // An answer without a question becomes an empty optional, so listeners test one thing
            // instead of calling hasQuestion() themselves.
            if (!question.hasQuestion()) co_return std::nullopt;
            co_return question;
        })
        .autoDispose()
        .noRetry();

// Falls back to an empty list when there is no value to show, which spares callers a separate
// branch for it.
QList<TrainReason> reasonsOrEmpty(const AsyncValue<QList<TrainReason>>& value) {
    return value.valueOr(QList<TrainReason>{});
}

// --- strategies --------------------------------------------------------------------------------

const FutureProvider<StrategyBook> strategyBookProvider(
    QStringLiteral("strategyBookProvider"), [](Ref& ref) -> QCoro::Task<StrategyBook> {
        // Must stay above the sign-in check: the early return for a signed-out trainee would
        // otherwise skip this dependency.
        ref.watch(sessionsRevisionProvider);  // each strategy's own record moves with every game
        if (!watchWholeSignIn(ref)) co_return StrategyBook::empty();
        auto repository = repositoryOf(ref);
        // Aborted with the build, so a book nobody waits for any more does not keep the client alive.
        co_return co_await repository->listStrategies(ref.cancelToken());
    });

const FutureProviderFamily<StrategyExamples, QString> strategyExamplesProvider(
    QStringLiteral("strategyExamplesProvider"), [](Ref& ref, const QString& id) -> QCoro::Task<StrategyExamples> {
        watchSignedIn(ref);
        auto repository = repositoryOf(ref);
        co_return co_await repository->strategyExamples(id);
    });

const FutureProvider<StrategyBlocks> strategyBlocksProvider(
    QStringLiteral("strategyBlocksProvider"), [](Ref& ref) -> QCoro::Task<StrategyBlocks> {
        // Read, not watched: neither a sign-in change nor a finished game fetches the blocks
        // again.
        auto repository = ref.read(trainRepositoryProvider);
        co_return co_await repository->strategyBlocks();
    });

const FutureProviderFamily<StrategyPractice, PracticeKey> strategyPracticeProvider =
    FutureProviderFamily<StrategyPractice, PracticeKey>(
        QStringLiteral("strategyPracticeProvider"),
        [](Ref& ref, const PracticeKey& key) -> QCoro::Task<StrategyPractice> {
            watchSignedIn(ref);
            auto repository = repositoryOf(ref);
            // All three parts of the key go into the request, so a change of mode, pattern or
            // strategy gives a separate entry with its own result.
            co_return co_await repository->strategyPractice(key.mode, key.pattern, key.strategyId);
        })
        .autoDispose();

// --- shared state ------------------------------------------------------------------------------

double OrderPctController::build(Ref& ref) {
    const std::optional<double> stored = ref.watch(prefsProvider)->getDouble(kOrderPctKey);
    // The stored fraction is checked before use: zero, a negative number, NaN (which fails both
    // comparisons) or anything above kMax gives kDefault.
    if (stored && *stored > 0.0 && *stored <= kMax) return *stored;
    return kDefault;
}

QCoro::Task<void> OrderPctController::set(double fraction) {
    // std::clamp lets NaN through, since every comparison with it is false, so it has to be
    // stopped here before it reaches the state and the store. Infinities are dropped as well
    // instead of being clamped.
    if (!std::isfinite(fraction)) co_return;
    const double value = std::clamp(fraction, kMin, kMax);
    // Compared after clamping, so asking for more than kMax while already at kMax neither notifies
    // listeners nor writes.
    if (value == state()) co_return;
    // The state changes before the write, so listeners see the new fraction without waiting for
    // storage.
    setState(value);
    std::shared_ptr<PrefsStore> prefs = ref().read(prefsProvider);
    try {
        co_await prefs->setDouble(kOrderPctKey, value);
    } catch (...) {
        // A failed write is only logged: the chosen fraction stays in the state and the caller's
        // task completes normally.
        qDebug().noquote() << QStringLiteral("保存下单比例失败: ") + failureLabel(std::current_exception());
    }
}

const NotifierProvider<OrderPctController> orderPctProvider(QStringLiteral("orderPctProvider"));

ReasonPick ReasonPickNotifier::toggle(const TrainReason& reason) {
    ReasonPick next = state().withPick(reason);
    setState(next);
    return next;
}

const NotifierProvider<ReasonPickNotifier> reasonPickProvider(QStringLiteral("reasonPickProvider"));

// Only the change matters to the watchers, not the number: going from 4 to 5 rebuilds the
// providers that watch the revision.
int SessionsRevision::bump() {
    const int next = state() + 1;
    setState(next);
    return next;
}

const NotifierProvider<SessionsRevision> sessionsRevisionProvider(QStringLiteral("sessionsRevisionProvider"));

QCoro::Task<TrainFocus> FocusActions::pin(QString sessionId) {
    // Copied into the coroutine's own frame, so nothing after the await goes through `this`. The
    // container itself must outlive the call.
    ProviderContainer* container = _container;
    std::shared_ptr<TrainRepository> repository = container->read(trainRepositoryProvider);
    TrainFocus focus = co_await repository->pinNote(std::move(sessionId));
    // Reached only when the server took the pin; a failure leaves the cached focus alone and goes
    // to the caller.
    container->invalidate(focusProvider);
    co_return focus;
}

QCoro::Task<void> FocusActions::clear() {
    ProviderContainer* container = _container;
    std::shared_ptr<TrainRepository> repository = container->read(trainRepositoryProvider);
    co_await repository->clearFocus();
    container->invalidate(focusProvider);
}

// Tells whether the server's focus matches what a pin (true) or an unpin (false) of this session
// should have left. An empty result means the read failed and nothing is known, which callers must
// keep apart from false.
QCoro::Task<std::optional<bool>> FocusActions::held(bool pin, QString sessionId) {
    ProviderContainer* container = _container;
    std::shared_ptr<TrainRepository> repository = container->read(trainRepositoryProvider);
    try {
        QCoro::Task<std::optional<TrainFocus>> read = repository->focus();
        const std::optional<TrainFocus> focus = co_await std::move(read);
        // The read may have shown something other than the cached focus, so the cache is dropped
        // whichever way the comparison turns out.
        container->invalidate(focusProvider);
        // With the focus on session A, asking about A gives true for pin and false for unpin.
        // Asking about B gives the reverse, and so does having no focus at all.
        co_return (focus && focus->sessionId == sessionId) == pin;
    } catch (...) {
    }
    co_return std::nullopt;
}

const Provider<std::shared_ptr<FocusActions>> focusActionsProvider(
    QStringLiteral("focusActionsProvider"),
    [](Ref& ref) { return std::make_shared<FocusActions>(ref.container()); });

QCoro::Task<void> StandingGoalActions::set(std::optional<QString> goal) {
    ProviderContainer* container = _container;
    std::shared_ptr<TrainRepository> repository = container->read(trainRepositoryProvider);
    co_await repository->setStandingGoal(std::move(goal));
    container->invalidate(standingGoalProvider);
}

// Compares the goal the server holds with the one given. As with the focus, an empty result stands
// for a failed read, not for a mismatch.
QCoro::Task<std::optional<bool>> StandingGoalActions::held(std::optional<QString> goal) {
    ProviderContainer* container = _container;
    std::shared_ptr<TrainRepository> repository = container->read(trainRepositoryProvider);
    try {
        QCoro::Task<StandingGoalSettings> read = repository->settings();
        const StandingGoalSettings settings = co_await std::move(read);
        container->invalidate(standingGoalProvider);
        co_return settings.id == goal;
    } catch (...) {
    }
    co_return std::nullopt;
}

const Provider<std::shared_ptr<StandingGoalActions>> standingGoalActionsProvider(
    QStringLiteral("standingGoalActionsProvider"),
    [](Ref& ref) { return std::make_shared<StandingGoalActions>(ref.container()); });

// Choosing the open index again closes it: with 3 open, toggle(3) leaves nothing open and
// toggle(5) moves to 5. The return value is the new state.
std::optional<int> Hindsight::toggle(int index) {
    const std::optional<int> next = state() == index ? std::nullopt : std::optional<int>(index);
    setState(next);
    return next;
}

// Each key has a choice of its own, which is dropped once nobody listens any more.
const NotifierProviderFamily<Hindsight, QString> hindsightProvider =
    NotifierProviderFamily<Hindsight, QString>(QStringLiteral("hindsightProvider")).autoDispose();

// Gaps are matched with their equality operator, so what counts as the same gap, and closes it, is
// decided there.
std::optional<ReviewGap> FocusedGap::toggle(const ReviewGap& gap) {
    const std::optional<ReviewGap> next = state() == gap ? std::nullopt : std::optional<ReviewGap>(gap);
    setState(next);
    return next;
}

const NotifierProviderFamily<FocusedGap, QString> focusedGapProvider =
    NotifierProviderFamily<FocusedGap, QString>(QStringLiteral("focusedGapProvider")).autoDispose();

// Neither keyed nor disposed with its last listener, unlike the two selections above: one shared
// request for the whole container.
const NotifierProvider<IntradayRequest> intradayRequestProvider(QStringLiteral("intradayRequestProvider"));

}  // namespace vl
