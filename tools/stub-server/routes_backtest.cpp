// Backtests as a small store. A started job gets a 32-hex id and goes queued → running → done over
// its polls (or fails, after "backtest/fail-next-job"); a reset forgets every job, so a poll then
// answers 404. Saved reports are kept newest first and listed in pages; a report saved by a
// trainee is that trainee's alone, while seeded ones are everyone's; an account of its own world
// (account_world.h) starts with one saved report of its own.
//
// Domain verbs: "backtest/fail-next-job" (the next started job fails), "backtest/add-job"
// {"id", "status"} (a job under any id), "backtest/seed-runs" {"count"} (saved reports of done jobs).

#include "stub_routes.h"
#include "stub_sessions.h"

#include <QDateTime>
#include <QString>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <vector>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

namespace {

struct StubJob {
    std::string id;
    int polls = 0;
    bool fails = false;
    bool doneAtOnce = false;
    Json request = Json::object();
};

struct BacktestStore {
    std::map<std::string, StubJob> jobs;
    std::vector<Json> runs;  // newest first; each a detail object
    std::map<std::string, QString> runOwners;  // run id → whose it is; seeded runs have none
    std::set<QString> furnished;  // owners whose world's own saved report is in `runs`
    int jobCounter = 0;
    int runCounter = 0;
    bool failNextJob = false;
};

BacktestStore& store() {
    static BacktestStore s;
    return s;
}

std::string hex32(int n) {
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", 0x5eedb00u, 0u, 0xbacc7e57u, static_cast<unsigned>(n));
    return text;
}

std::string uuid(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", 0x5a7edu, static_cast<unsigned>(n));
    return text;
}

// Each sample's payoff (average win over average loss) from its own win rate and expectancy, with
// the average loss of all trades, which the overall figures give. A sample that won every trade
// (or none) has no ratio to send.
void addPayoffs(Json& report) {
    const Json& overall = report["overall"];
    const double p = overall.value("win_rate", 0.0) / 100, payoff = overall.value("payoff", 0.0);
    const double loss = overall.value("expectancy", 0.0) / (p * payoff - (1 - p));
    if (!(loss > 0)) return;
    for (const char* key : {"in_sample", "out_of_sample", "baseline", "baseline_local"}) {
        Json& sample = report[key];
        const double q = sample.value("win_rate", 0.0) / 100;
        if (sample.contains("payoff") || sample.value("n", 0) < 1 || q <= 0 || q >= 1) continue;
        const double ratio = (sample.value("expectancy", 0.0) / loss + 1 - q) / q;
        if (ratio > 0) sample["payoff"] = std::round(ratio * 100) / 100;
    }
}

// The report names the run that was asked for: its entry pattern (by the name the pattern list
// gives it), its exits and its slots, so that the run's conditions read as the form was filled in.
void followRequest(const vl::stub::Routes& server, Json& report, const Json& request) {
    Json& manifest = report["run_manifest"];
    manifest["request"] = request;
    Json& strategy = manifest["effective"]["strategy"];
    Json& exit = strategy["exit"];
    for (const char* key : {"hold_bars", "take_profit_pct", "stop_loss_pct", "exit_pattern"})
        if (request.contains(key)) exit[key] = request[key];
        else if (std::string_view(key) != "hold_bars") exit[key] = nullptr;
    if (request.contains("max_concurrent")) strategy["max_concurrent"] = request["max_concurrent"];
    if (!request.contains("entry_pattern")) return;
    const Json& pattern = request["entry_pattern"];
    report["strategy"]["entry_pattern"] = pattern;
    strategy["entry_pattern"] = pattern;
    Json& entry = manifest["strategy_definition"]["entry"];
    entry["id"] = pattern;
    for (const Json& known : server.loadFixture("train/patterns.json").value("items", Json::array()))
        if (known.value("id", Json()) == pattern) entry["name"] = known.value("name", "");
}

// A report whose curve is long enough to draw: a rise, a drawdown of about 12 %, and a recovery.
Json reportOf(const vl::stub::Routes& server, const StubJob& job) {
    Json report = server.loadFixture("train/backtest_report.json");
    addPayoffs(report);
    Json dates = Json::array(), nav = Json::array();
    for (int i = 0; i < 120; ++i) {
        const double drift = 1.0 + 0.004 * i;
        const double dip = i > 55 && i < 85 ? -0.16 * std::sin((i - 55) * M_PI / 30) : 0.0;
        char date[11];
        std::snprintf(date, sizeof date, "20%02d-%02d-01", 15 + i / 12, 1 + i % 12);
        dates.push_back(date);
        nav.push_back(std::round((drift + dip) * 1e4) / 1e4);
    }
    report["curve"]["dates"] = dates;
    report["curve"]["nav"] = nav;
    report["run_manifest"]["source_job_id"] = job.id;
    followRequest(server, report, job.request);
    return report;
}

Json jobAnswer(const vl::stub::Routes& server, const StubJob& job) {
    Json answer{{"job_id", job.id}, {"status", "queued"}, {"phase", "排队中"}, {"progress", 0.0}, {"error", nullptr}};
    const int step = job.doneAtOnce ? 99 : job.polls;
    if (step == 1) answer.update({{"status", "running"}, {"phase", "扫描信号"}, {"progress", 0.3}});
    if (step == 2 && job.fails) answer.update({{"status", "failed"}, {"phase", "出错"}, {"error", "引擎出错"}});
    else if (step == 2) answer.update({{"status", "running"}, {"phase", "统计收益"}, {"progress", 0.7}});
    if (step >= 3 && !job.fails) answer.update({{"status", "done"}, {"phase", "完成"}, {"progress", 1.0}, {"result", reportOf(server, job)}});
    if (step >= 3 && job.fails) answer.update({{"status", "failed"}, {"phase", "出错"}, {"error", "引擎出错"}});
    return answer;
}

Json summaryOf(const Json& run) {
    Json summary = run;
    summary.erase("report");
    return summary;
}

// A report saved at `at`, on the server's clock; its time goes out in UTC, as the pages label it.
Json saveRun(const vl::stub::Routes& server, const StubJob& job, const QDateTime& at) {
    BacktestStore& s = store();
    const int n = ++s.runCounter;
    const QString savedAt = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("+00:00");
    const Json report = reportOf(server, job);
    Json run{{"id", uuid(n)},
             {"source_job_id", job.id},
             {"saved_at_utc", savedAt.toStdString()},
             {"entry_pattern", job.request.value("entry_pattern", "vol_break")},
             {"entry_name", n % 3 == 0 ? Json(nullptr) : Json("放量突破 #" + std::to_string(n))},
             {"market", "沪深 A 股"},
             {"trade_count", report["scope"].value("trades", 0)},
             {"requested_start", "2015-01-01"},
             {"requested_end", "2026-11-30"},
             {"report", report}};
    s.runs.insert(s.runs.begin(), run);
    return run;
}

bool ownRun(const Json& run, const Request& request) {
    const auto owner = store().runOwners.find(run.value("id", ""));
    return owner == store().runOwners.end() || owner->second == vl::stub::askerOf(request).owner();
}

// An account of its own world finds one saved report of its own, named after it, the first time
// it asks for its reports.
void furnish(const vl::stub::Routes& server, const Request& request) {
    const QString owner = vl::stub::askerOf(request).owner();
    const vl::stub::AccountWorld world = vl::stub::AccountWorld::ofOwner(owner);
    if (world.shared() || !store().furnished.insert(owner).second) return;
    StubJob job;
    job.id = hex32(++store().jobCounter);
    job.doneAtOnce = true;
    store().jobs[job.id] = job;
    saveRun(server, job, vl::stub::sessionSimulator().now().addDays(-1));
    Json& run = store().runs.front();
    run["entry_name"] = world.named(QStringLiteral("放量突破")).toStdString();
    store().runOwners[run.value("id", "")] = owner;
}

// The asker's own saved reports and the seeded ones, newest first.
std::vector<Json*> runsOf(const vl::stub::Routes& server, const Request& request) {
    furnish(server, request);
    std::vector<Json*> own;
    for (Json& run : store().runs)
        if (ownRun(run, request)) own.push_back(&run);
    return own;
}

Json* findRun(const vl::stub::Routes& server, const std::string& id, const Request& request) {
    for (Json* run : runsOf(server, request))
        if (run->value("id", "") == id) return run;
    return nullptr;
}

}  // namespace

VL_STUB_ROUTES(backtest) {
    server.onReset([] { store() = BacktestStore{}; });

    server.post("/api/train/backtest", [&server](const Request& request) {
        BacktestStore& s = store();
        StubJob job;
        job.id = hex32(++s.jobCounter);
        job.fails = std::exchange(s.failNextJob, false);
        job.request = request.json().is_object() ? request.json() : Json::object();
        s.jobs[job.id] = job;
        return Reply::ok(jobAnswer(server, job));
    });
    server.get("/api/train/backtest/:job", [&server](const Request& request) {
        const auto it = store().jobs.find(request.param("job").toStdString());
        if (it == store().jobs.end()) return Reply::error(404, "回测任务不存在");
        ++it->second.polls;
        return Reply::ok(jobAnswer(server, it->second));
    });

    server.get("/api/train/backtest-runs", [&server](const Request& request) {
        const std::vector<Json*> runs = runsOf(server, request);
        const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        const int offset = request.query.queryItemValue(QStringLiteral("offset")).toInt();
        if (limit < 1 || limit > 50 || offset < 0) return Reply::error(422, "翻页参数不对");
        Json items = Json::array();
        for (int i = offset; i < std::min<int>(offset + limit, static_cast<int>(runs.size())); ++i) items.push_back(summaryOf(*runs[i]));
        return Reply::ok({{"items", items}, {"limit", limit}, {"offset", offset}, {"has_more", offset + limit < static_cast<int>(runs.size())}});
    });
    server.post("/api/train/backtest-runs", [&server](const Request& request) {
        const Json body = request.json();
        const std::string jobId = body.is_object() ? body.value("job_id", "") : "";
        const auto it = store().jobs.find(jobId);
        if (it == store().jobs.end() || jobAnswer(server, it->second).value("status", "") != "done")
            return Reply::error(404, "没有这次已完成的回测");
        const Json run = saveRun(server, it->second, vl::stub::sessionSimulator().now());
        store().runOwners[run.value("id", "")] = vl::stub::askerOf(request).owner();
        return Reply::ok(summaryOf(run));
    });
    server.get("/api/train/backtest-runs/:id", [&server](const Request& request) {
        const Json* run = findRun(server, request.param("id").toStdString(), request);
        if (!run) return Reply::error(404, "报告不存在");
        return Reply::ok(*run);
    });
    server.del("/api/train/backtest-runs/:id", [](const Request& request) {
        std::vector<Json>& runs = store().runs;
        const std::string id = request.param("id").toStdString();
        const auto it = std::find_if(runs.begin(), runs.end(),
                                     [&](const Json& run) { return run.value("id", "") == id && ownRun(run, request); });
        if (it == runs.end()) return Reply::error(404, "报告不存在");
        runs.erase(it);
        return Reply::ok({{"deleted", true}});
    });

    server.onControl(QStringLiteral("backtest/fail-next-job"), [](const Json&) {
        store().failNextJob = true;
        return Reply::ok();
    });
    server.onControl(QStringLiteral("backtest/add-job"), [](const Json& body) {
        StubJob job;
        job.id = body.value("id", "");
        job.doneAtOnce = body.value("status", "done") == "done";
        store().jobs[job.id] = job;
        return Reply::ok({{"job_id", job.id}});
    });
    server.onControl(QStringLiteral("backtest/seed-runs"), [&server](const Json& body) {
        // Saved a minute apart, the last one now.
        const int count = body.value("count", 0);
        const QDateTime now = vl::stub::sessionSimulator().now();
        Json ids = Json::array();
        for (int i = 0; i < count; ++i) {
            StubJob job;
            job.id = hex32(++store().jobCounter);
            job.doneAtOnce = true;
            store().jobs[job.id] = job;
            ids.push_back(saveRun(server, job, now.addSecs(60 * (i + 1 - count))).value("id", ""));
        }
        return Reply::ok({{"ids", ids}});
    });
}
