#pragma once
// The two stores made before the first page: start-up creates them and overrides these providers;
// reading one without that override fails with "<name> 必须在 main() 里 override".

#include "core/state/providers.h"
#include "core/storage/prefs_store.h"
#include "core/storage/token_store.h"

#include <memory>

namespace vl {

inline const auto prefsProvider = Provider<std::shared_ptr<PrefsStore>>::mustOverride(QStringLiteral("prefsProvider"));

inline const auto tokenStoreProvider =
    Provider<std::shared_ptr<TokenStore>>::mustOverride(QStringLiteral("tokenStoreProvider"));

}  // namespace vl
