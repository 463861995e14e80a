#pragma once
// A backtest job on the server: its status, what it is doing now, progress and, once done, the report.

#include "core/json/json_reader.h"
#include "features/backtest/model/backtest_report.h"

#include <QString>
#include <optional>

namespace vl {

struct BacktestJob {
    QString jobId;
    QString status = QStringLiteral("queued");  // "queued", "running", "done", "failed" or the server's own word
    QString phase;                              // the server's words for the current step
    double progress = 0;
    std::optional<BacktestReport> result;

    bool isRunning() const { return status == u"queued" || status == u"running"; }
    bool isDone() const { return status == u"done"; }
    bool isFailed() const { return status == u"failed"; }

    static BacktestJob fromJson(const Json& json);
};

}  // namespace vl
