/*
 * Wraps the calls on saved reports, each a coroutine that checks its argument, sends one request
 * and parses the answer where one is wanted. A refused argument throws inside the coroutine, so
 * the caller meets it on awaiting the task.
 */
#include "features/backtest/data/backtest_runs_repository.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/api_providers.h"
#include "core/network/path_segment.h"

namespace vl {

namespace {

const QString kRuns = QStringLiteral("/api/train/backtest-runs");

// Shared by detail() and remove(), which both build the path before they use the client, so a
// malformed id never reaches the network.
QString runPath(const QString& id) {
    if (!isCanonicalUuid(id)) throw ApiException(QStringLiteral("报告编号格式不正确"), 422);
    return kRuns + u'/' + pathSegment(id);
}

}  // namespace

const Provider<std::shared_ptr<BacktestRunsRepository>> backtestRunsRepositoryProvider(
    QStringLiteral("backtestRunsRepositoryProvider"),
    [](Ref& ref) { return std::make_shared<BacktestRunsRepository>(ref.watch(apiClientProvider)); });

BacktestRunsRepository::BacktestRunsRepository(std::shared_ptr<ApiClient> client) : _client(std::move(client)) {}

QCoro::Task<SavedBacktestRunPage> BacktestRunsRepository::list(int offset) {
    // The local copy keeps the client alive while the request is suspended, even if this
    // repository is destroyed in the meantime.
    auto client = _client;
    // Both ends are allowed: with 20 a page, offset 10000 asks for rows 10000 to 10019, counted
    // from 0.
    if (offset < 0 || offset > 10000) throw ApiException(QStringLiteral("翻页位置超出范围"), 422);
    const ApiQuery query{{QStringLiteral("limit"), QString::number(kPageSize)}, {QStringLiteral("offset"), QString::number(offset)}};
    co_return SavedBacktestRunPage::fromJson(co_await client->get(kRuns, query));
}

QCoro::Task<SavedBacktestRunSummary> BacktestRunsRepository::save(QString jobId) {
    auto client = _client;
    if (!isLowerHex32(jobId)) throw ApiException(QStringLiteral("作业编号格式不正确"), 422);
    Json body = Json::object();
    body["job_id"] = toStd(jobId);
    co_return SavedBacktestRunSummary::fromJson(co_await client->post(kRuns, body));
}

QCoro::Task<SavedBacktestRunDetail> BacktestRunsRepository::detail(QString id) {
    auto client = _client;
    const QString path = runPath(id);
    co_return SavedBacktestRunDetail::fromJson(co_await client->get(path, {}, {}, AnswerSize::series));
}

QCoro::Task<void> BacktestRunsRepository::remove(QString id) {
    auto client = _client;
    const QString path = runPath(id);
    co_await client->del(path);
}

}  // namespace vl
