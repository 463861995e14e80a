/*
 * Turns the server's JSON for a job into a BacktestJob, mapping the status word through a small
 * table.
 */
#include "features/backtest/model/backtest_job.h"

#include <array>

namespace vl {

namespace {

constexpr std::array<jr::EnumWord<BacktestStatus>, 4> kStatusWords{{
    {"queued", BacktestStatus::queued},
    {"running", BacktestStatus::running},
    {"done", BacktestStatus::done},
    {"failed", BacktestStatus::failed},
}};

}  // namespace

BacktestJob BacktestJob::fromJson(const Json& json) {
    BacktestJob job;
    job.jobId = jr::str(json, "job_id");
    // A missing status reads as queued, so isRunning() holds; an unfamiliar word becomes `other`,
    // for which isRunning(), isDone() and isFailed() are all false.
    job.status = jr::enumFromWord(jr::str(json, "status", QStringLiteral("queued")), kStatusWords, BacktestStatus::other);
    job.phase = jr::str(json, "phase");
    job.progress = jr::num(json, "progress", 0.0);
    // A result that is not an object, null included, is passed over; an error while reading the
    // report fails the whole job.
    if (const Json* result = jr::member(json, "result"); result && result->is_object())
        job.result = BacktestReport::fromJson(*result);
    jr::optStr(json, "error");  // checked for its type; the client words a failed job itself
    return job;
}

}  // namespace vl
