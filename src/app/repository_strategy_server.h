#pragma once
// The strategies feature's server calls, made by the training repository.

#include "features/strategy/state/strategy_server.h"

#include <memory>

namespace vl {

class TrainRepository;

std::shared_ptr<StrategyServer> makeRepositoryStrategyServer(std::shared_ptr<TrainRepository> repository);

}  // namespace vl
