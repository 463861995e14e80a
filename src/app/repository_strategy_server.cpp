#include "app/repository_strategy_server.h"

#include "features/training/data/train_repository.h"

namespace vl {
namespace {

// Each call hands the repository's own task back; the repository copies its client first thing,
// so nothing here has to outlive the call.
class RepositoryStrategyServer final : public StrategyServer {
public:
    explicit RepositoryStrategyServer(std::shared_ptr<TrainRepository> repository) : _repo(std::move(repository)) {}

    QCoro::Task<TrainStrategy> createStrategy(StrategyDraft draft) override { return _repo->createStrategy(draft); }
    QCoro::Task<TrainStrategy> updateStrategy(QString id, StrategyDraft draft) override {
        return _repo->updateStrategy(id, draft.memo, draft.name, draft.spec);
    }
    QCoro::Task<void> archiveStrategy(QString id) override { return archive(_repo, id); }

private:
    static QCoro::Task<void> archive(std::shared_ptr<TrainRepository> repository, QString id) {
        co_await repository->archiveStrategy(id);
    }

    std::shared_ptr<TrainRepository> _repo;
};

}  // namespace

std::shared_ptr<StrategyServer> makeRepositoryStrategyServer(std::shared_ptr<TrainRepository> repository) {
    return std::make_shared<RepositoryStrategyServer>(std::move(repository));
}

}  // namespace vl
