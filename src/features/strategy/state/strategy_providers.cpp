/*
 * Fetches the strategy book, examples, rule blocks, modes and patterns through the strategy server
 * as asynchronous providers. Dependencies are watched before the first co_await, so a changed
 * server or sign-in state runs the fetch again, except for the blocks.
 */
#include "features/strategy/state/strategy_providers.h"

#include "core/auth/auth_controller.h"

namespace vl {

bool watchSignedIn(Ref& ref) {
    // The select narrows the watch to one bool: an auth change that leaves it equal causes no
    // refetch.
    return ref.watch(authControllerProvider.select(
        [](const AuthState& s) { return s.status == AuthStatus::authenticated; }));
}

const FutureProvider<StrategyBook> strategyBookProvider(
    QStringLiteral("strategyBookProvider"), [](Ref& ref) -> QCoro::Task<StrategyBook> {
        if (!watchSignedIn(ref)) co_return StrategyBook::empty();
        auto server = ref.watch(strategyServerProvider);
        co_return co_await server->listStrategies();
    });

const FutureProviderFamily<StrategyExamples, QString> strategyExamplesProvider(
    QStringLiteral("strategyExamplesProvider"), [](Ref& ref, const QString& id) -> QCoro::Task<StrategyExamples> {
        // The result is dropped on purpose: the call registers the dependency, and the request
        // goes out signed in or not.
        watchSignedIn(ref);
        auto server = ref.watch(strategyServerProvider);
        co_return co_await server->strategyExamples(id);
    });

const FutureProvider<StrategyBlocks> strategyBlocksProvider(
    QStringLiteral("strategyBlocksProvider"), [](Ref& ref) -> QCoro::Task<StrategyBlocks> {
        // read, unlike watch, registers no dependency, so a replaced server does not refetch the
        // blocks.
        auto server = ref.read(strategyServerProvider);
        co_return co_await server->strategyBlocks();
    });

const FutureProvider<QList<TrainMode>> trainModesProvider(
    QStringLiteral("trainModesProvider"), [](Ref& ref) -> QCoro::Task<QList<TrainMode>> {
        watchSignedIn(ref);
        auto server = ref.watch(strategyServerProvider);
        co_return co_await server->listModes();
    });

const FutureProvider<QList<TrainPattern>> trainPatternsProvider(
    QStringLiteral("trainPatternsProvider"), [](Ref& ref) -> QCoro::Task<QList<TrainPattern>> {
        watchSignedIn(ref);
        auto server = ref.watch(strategyServerProvider);
        co_return co_await server->listPatterns();
    });

}  // namespace vl
