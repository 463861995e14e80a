#pragma once
// What the backtest page shows, as one value: the followed job, the last request, the error, the
// busy, stalled and re-query flags, and the state of saving the report.

#include "core/json/json_reader.h"
#include "features/backtest/model/backtest_job.h"

#include <QString>
#include <optional>

namespace vl {

enum class SaveRunStatus { idle, saving, saved, failed };

struct BacktestUiState {
    std::optional<BacktestJob> job;
    std::optional<Json> lastRequest;  // the form is seeded from it
    std::optional<QString> error;
    bool busy = false;        // a start or resume waits for its first answer
    bool stalled = false;     // polling gave up; a manual re-query is offered
    bool recovering = false;  // the re-query is out
    SaveRunStatus saveStatus = SaveRunStatus::idle;
    std::optional<QString> savedRunId;
    std::optional<QString> saveError;
    bool saveNeedsLogin = false;

    QString jobId() const { return job ? job->jobId : QString(); }
    bool running() const { return job && job->isRunning(); }
    bool canSave() const;
    bool canRecover() const { return stalled && !recovering && !jobId().isEmpty(); }
    bool hasReport() const { return job && job->result.has_value(); }
};

inline const QString kBacktestGone = QStringLiteral("这次回测已经不在了（服务可能重启过），重新发起一次");
inline const QString kBacktestStalled = QStringLiteral("进度暂时取不到，这次回测的状态还没确认");
inline const QString kBacktestStillUnknown = QStringLiteral("还是没查到进度，可以再试一次");

}  // namespace vl
