#pragma once
// Runs one backtest at a time for the backtest page: starts the job, polls it every second until it
// is done or failed, counts failed polls and offers a manual re-query after three, picks a job up
// again from its id, and saves a finished report.

#include "core/async/task_slot.h"
#include "core/state/providers.h"
#include "features/backtest/state/backtest_ui_state.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

namespace vl {

struct BacktestJobs;

class BacktestController : public Notifier<BacktestUiState> {
public:
    static constexpr int kPollMs = 1000;
    static constexpr int kMaxMisses = 3;

    BacktestUiState build(Ref& ref) override;

    QCoro::Task<void> start(Json request);
    QCoro::Task<void> resume(QString jobId);
    QCoro::Task<void> recover();
    void reset();
    // `told`, when given, gets the words for what the save came to (its report named), also once
    // this controller has gone with its page: the page tells a trainee who has left.
    QCoro::Task<void> saveCurrent(std::function<void(const QString&)> told = {});

    // The page that puts the followed job into the address marks the hand-over, so the page the
    // router builds for that address goes on with this state; any other page opened on the same
    // job follows it afresh.
    void expectAddress(const QString& jobId) { _expectedAddress = jobId; }
    bool takeExpectedAddress(const QString& jobId) { return std::exchange(_expectedAddress, QString()) == jobId; }

private:
    // Starts a new generation: stops polling and drops every answer of the one before.
    CancelToken renew();
    void absorb(const QString& jobId, const BacktestJob& job);
    void ensurePoller();
    QCoro::Task<void> poll();
    void miss(const QString& jobId);
    void recoverFailed(const QString& jobId, std::optional<int> status);
    std::shared_ptr<const BacktestJobs> jobs();
    // Marks a request as the one in flight (no timer poll runs beside it); its sequence number.
    int markInFlight();
    // Clears the mark when it is still this request's.
    void end(int seq);

    TaskSlot _generation;  // answers of a superseded start, resume or reset are dropped
    TaskSlot _timer;
    int _misses = 0;
    std::optional<int> _inFlight;
    int _seq = 0;
    QString _expectedAddress;
};

// Created by the backtest page and disposed with it, which stops polling.
extern const NotifierProvider<BacktestController> backtestControllerProvider;

}  // namespace vl
