#pragma once
// The card of the training modes that are ready, each with its pool size; a tap starts a new game
// in that mode.

#include "core/state/async_value.h"
#include "features/lobby/model/mode_pool.h"
#include "features/training/model/train_mode.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace vl {

// "—" when absent; plain digits below 10000; else in units of 10000 with one decimal and " 万".
QString homePoolText(const std::optional<int>& size);

// Nothing (nullptr) when loaded without a ready mode; the failure view (retry calls `retry`)
// when it failed; a skeleton while loading.
// A mode's row shows its pool's count label when `pools` has facts for it, else its own pool size.
QWidget* homeModesCard(const AsyncValue<QList<TrainMode>>& modes, const ModePools& pools, bool narrow, std::function<void()> retry);

}  // namespace vl
