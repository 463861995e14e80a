#pragma once
// The system's answers for every layer.
//
//   if (ref.watch(platformFactsProvider)->canSelfUpdate()) ...

#include "core/platform/platform_facts.h"
#include "core/state/providers.h"

#include <memory>

namespace vl {

// The running system's answers unless start-up (with its platform adapter) or a test overrides them.
extern const Provider<std::shared_ptr<const PlatformFacts>> platformFactsProvider;

}  // namespace vl
