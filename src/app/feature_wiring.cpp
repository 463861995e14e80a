/*
 * Connects features through overrides in the provider container, mostly closures that forward to
 * the training repository. A closure holds the repository by shared pointer, while the guest merge
 * also carries a plain pointer to the container, which must outlive that merge. The merge itself
 * returns only a count; how it ended reaches the user by a separate hook, which turns the outcome
 * into a snackbar over the window.
 */
#include "app/feature_wiring.h"

#include "core/state/providers.h"
#include "design/feedback/vl_snackbar.h"
#include "design/nav/vl_sign_in.h"
#include "features/auth/state/guest_session_merge.h"
#include "features/auth/ui/login_dialog.h"
#include "core/platform/platform_providers.h"
#include "features/community/state/community_provider.h"
#include "features/download/state/release_manifest.h"
#include "features/learn/state/learn_api.h"
#include "app/repository_strategy_server.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/update/model/release_platform.h"

#include <QPointer>
#include <memory>

namespace vl {
namespace {

// Games merged into the account change every figure that counts games, as a finished game does.
QCoro::Task<int> adoptGuestSessions(std::shared_ptr<TrainRepository> repository, ProviderContainer* container) {
    // Both arguments are parameters by value, so they live in the coroutine frame across this
    // wait: the shared pointer keeps the repository alive, the container pointer keeps nothing
    // alive.
    const int moved = co_await repository->adoptGuestSessions();
    // One bump covers the whole merge: 3 moved games bump the revision once and return 3, while 0
    // leaves it untouched.
    if (moved > 0) container->notifier(sessionsRevisionProvider).bump();
    co_return moved;
}

// Told over the window, as the sign-in page or dialog that started the merge has closed by then.
void tellGuestMerge(QWidget* window, const GuestMergeOutcome& outcome) {
    // The pointer is null once the window has been destroyed, and the outcome is then dropped.
    if (!window) return;
    VlSnackbarHost* host = VlSnackbarHost::of(window);
    // A present count means the merge succeeded, even when it is 0. In that case nothing is shown,
    // but the return below still keeps the failure notice from appearing.
    if (outcome.moved) {
        if (*outcome.moved > 0)
            host->show({.message = QStringLiteral("已把 %1 局游客练习并进账号").arg(*outcome.moved),
                        .durationMs = 4000,
                        .actionLabel = {},
                        .onAction = {},
                        .key = QStringLiteral("guest-merge-done")});
        return;
    }
    host->show({.message = QStringLiteral("游客练习没能并进账号：") + outcome.failure,
                .durationMs = 0,  // stays until retried or dismissed
                .actionLabel = QStringLiteral("重试"),
                .onAction = outcome.retry,
                .key = QStringLiteral("guest-merge-failed")});
}

}  // namespace

void wireGuestMergeNotice(ProviderContainer& container, QWidget* window) {
    // The hook is stored in the container and can be called after the window has gone, so it holds
    // a QPointer, which Qt clears on destruction, and not the bare pointer.
    container.overrideWithValue(guestMergeNoticeProvider, GuestMergeNotice([window = QPointer<QWidget>(window)](const GuestMergeOutcome& outcome) {
                                    tellGuestMerge(window, outcome);
                                }));
}

void wireSignInPrompts() {
    vlSetSignInPrompts({.show = showLoginDialog, .resume = maybeResumeLogin});
}

void wireFeatures(ProviderContainer& container) {
    wireSession(container);
    wireStrategy(container);
    wireBacktest(container);
    wireLobby(container);
    wireHome(container);
    wireProfile(container);
    container.overrideWith(guestSessionMergeProvider, [](Ref& ref) -> GuestSessionMerge {
        std::shared_ptr<TrainRepository> repository = ref.read(trainRepositoryProvider);
        ProviderContainer* container = &ref.container();
        // The lambda is no coroutine itself: it copies its captures into the parameters of
        // adoptGuestSessions, so a running merge does not depend on this closure still existing.
        return [repository, container] { return adoptGuestSessions(repository, container); };
    });
    container.overrideWith(releaseManifestFetchProvider, [](Ref& ref) -> ReleaseManifestFetch {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        // The repository's task is handed back without being awaited, so the captured pointer
        // holds the repository for as long as the hook lives, not for as long as the task runs.
        return [repository] { return repository->release(); };
    });
    container.overrideWith(communityFetchProvider, [](Ref& ref) -> CommunityFetch {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        return [repository] { return repository->community(); };
    });
    container.overrideWith(strategyServerProvider, [](Ref& ref) {
        return makeRepositoryStrategyServer(ref.watch(trainRepositoryProvider));
    });
    container.overrideWith(releasePlatformKeyProvider,
                           [](Ref& ref) { return ref.watch(platformFactsProvider)->platformKey(); });
    container.overrideWith(learnApiProvider, [](Ref& ref) -> std::shared_ptr<const LearnApi> {
        std::shared_ptr<TrainRepository> repository = ref.watch(trainRepositoryProvider);
        // Each closure keeps its own share of the repository. The designated initialisers have to
        // stay in the order in which LearnApi declares its members, or this does not compile.
        return std::make_shared<const LearnApi>(LearnApi{
            .course = [repository] { return repository->fetchLearnCourse(); },
            .lesson = [repository](QString key) { return repository->fetchLearnLesson(std::move(key)); },
            .markRead = [repository](QString key) { return repository->markLearnRead(std::move(key)); },
            .submitQuiz = [repository](QString key, QList<int> answers) {
                return repository->submitLearnQuiz(std::move(key), std::move(answers));
            },
            .review = [repository] { return repository->fetchLearnReview(); },
            .submitReview = [repository](QString lesson, int index, int answer) {
                // The question index goes before the answer; both are int, so swapping them would
                // still compile.
                return repository->submitLearnReview(std::move(lesson), index, answer);
            },
            .links = [repository] { return repository->fetchLearnLinks(); },
        });
    });
    wireReview(container);
}

}  // namespace vl
