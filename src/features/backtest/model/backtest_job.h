#pragma once
// A backtest job on the server: its status, what it is doing now, progress and, once done, the report.

#include "core/json/json_reader.h"
#include "features/backtest/model/backtest_report.h"

#include <QString>
#include <optional>

namespace vl {

// A status word the client does not know counts as none of the named ones (`other`).
enum class BacktestStatus { queued, running, done, failed, other };

struct BacktestJob {
    QString jobId;
    BacktestStatus status = BacktestStatus::queued;
    QString phase;  // the server's words for the current step
    double progress = 0;
    std::optional<BacktestReport> result;

    bool isRunning() const { return status == BacktestStatus::queued || status == BacktestStatus::running; }
    bool isDone() const { return status == BacktestStatus::done; }
    bool isFailed() const { return status == BacktestStatus::failed; }

    static BacktestJob fromJson(const Json& json);
};

}  // namespace vl
