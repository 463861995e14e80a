#pragma once
// The card of the training modes that are ready, each with its pool size; a tap starts a new game
// in that mode.

#include "core/state/async_value.h"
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
QWidget* homeModesCard(const AsyncValue<QList<TrainMode>>& modes, bool narrow, std::function<void()> retry);

}  // namespace vl
