// Reading a session-shaped answer of 5,000 bars through the reader kit: parsing the text, and
// turning the parsed bars into records. Then one object of 100,000 members against a list of
// 100,000 numbers, through the quick parser and through the full one (an escape sends a text
// there): the object's time as a multiple of the list's is printed beside its target. Then a
// strategy whose entry params object has as many members, read by StrategySpec::fromJson, against
// the quick parse of that object. Last, a stored entry of 20,000 and of 100,000 params matched back
// to an editor block whose preset holds the same members (StrategyBlocks::findEntry), against the
// quick parse of as many members.
// The allocator keeps what it frees for the whole run: otherwise its trim heuristics hand the
// object's larger blocks back to the system on every parse and the list's not, and the figure
// measures the kernel mapping fresh pages instead of the parsers.

#include "core/json/json_reader.h"
#include "features/strategy/model/strategy_blocks.h"
#include "features/strategy/model/strategy_rules.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <string>

#include "best_times.h"

namespace {

constexpr int kBars = 5000;

struct Bar {
    int index = 0;
    double open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
    QString date;

    static Bar fromJson(const vl::Json& json) {
        return {vl::jr::integer(json, "i"), vl::jr::num(json, "o"), vl::jr::num(json, "h"), vl::jr::num(json, "l"),
                vl::jr::num(json, "c"),     vl::jr::num(json, "v"), vl::jr::num(json, "a"), vl::jr::str(json, "d")};
    }
};

// A deterministic price walk, with the members the server sends around the bars.
QByteArray sessionDocument() {
    vl::Json bars = vl::Json::array();
    double close = 10.0;
    for (int i = 0; i < kBars; ++i) {
        const double open = close;
        close = std::round((open * (1.0 + 0.02 * std::sin(i * 0.37))) * 100.0) / 100.0;
        const int day = i % 28 + 1;
        bars.push_back({{"i", i},
                        {"o", open},
                        {"h", std::max(open, close) + 0.05},
                        {"l", std::min(open, close) - 0.05},
                        {"c", close},
                        {"v", 100000 + (i * 7919) % 50000},
                        {"a", 1.0e6 + i * 13.5},
                        {"d", "2019-" + std::to_string(i % 12 + 1) + "-" + std::to_string(day)}});
    }
    vl::Json data = {{"id", "s-1"}, {"mode", "free"}, {"cursor", kBars - 1},
                     {"account", {{"cash", 100000.0}, {"position", 0}}}, {"bars", bars}};
    return vl::dumpJson(vl::Json{{"success", true}, {"message", "ok"}, {"data", data}});
}

void BM_ParseSession(benchmark::State& state) {
    const QByteArray text = sessionDocument();
    for (auto _ : state) benchmark::DoNotOptimize(vl::parseJson(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseSession)->Unit(benchmark::kMillisecond);

void BM_ReadBars(benchmark::State& state) {
    const vl::Json document = vl::parseJson(sessionDocument());
    const vl::Json& data = vl::jr::object(document, "data");
    for (auto _ : state) {
        QList<Bar> bars = vl::jr::list(data, "bars", Bar::fromJson);
        benchmark::DoNotOptimize(bars.data());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_ReadBars)->Unit(benchmark::kMillisecond);

void BM_ParseAndReadSession(benchmark::State& state) {
    const QByteArray text = sessionDocument();
    for (auto _ : state) {
        const vl::Json document = vl::parseJson(text);
        QList<Bar> bars = vl::jr::list(vl::jr::object(document, "data"), "bars", Bar::fromJson);
        benchmark::DoNotOptimize(bars.data());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_ParseAndReadSession)->Unit(benchmark::kMillisecond);

constexpr int kWide = 100000;
// Sends the document to the full parser: the quick one takes no escapes.
const char* const kEscapedText = "\"\\u00e9\"";

// [0,1,…] or {"k0":0,"k1":1,…} of `members` items, led by an escaped text when `escaped`.
QByteArray wideDocument(bool object, bool escaped, int members = kWide) {
    std::string text(1, object ? '{' : '[');
    if (escaped) text += std::string(kEscapedText) + (object ? ":0," : ",");
    for (int i = 0; i < members; ++i) {
        if (i > 0) text += ',';
        if (object) text += "\"k" + std::to_string(i) + "\":";
        text += std::to_string(i);
    }
    text += object ? '}' : ']';
    return QByteArray::fromStdString(text);
}

void parseWide(benchmark::State& state, bool object, bool escaped) {
    const QByteArray text = wideDocument(object, escaped);
    for (auto _ : state) benchmark::DoNotOptimize(vl::parseJson(text));
    state.SetItemsProcessed(state.iterations() * kWide);
}

void BM_QuickNumberList(benchmark::State& state) { parseWide(state, false, false); }
void BM_QuickWideObject(benchmark::State& state) { parseWide(state, true, false); }
void BM_FullNumberList(benchmark::State& state) { parseWide(state, false, true); }
void BM_FullWideObject(benchmark::State& state) { parseWide(state, true, true); }
BENCHMARK(BM_QuickNumberList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickWideObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullNumberList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullWideObject)->Unit(benchmark::kMillisecond);

// A strategy whose entry params are the wide object: only its numeric members are kept.
vl::Json wideParamsSpec() {
    vl::Json entry = vl::Json::object();
    entry["kind"] = "indicator";
    entry["id"] = "donchian_high_break";
    entry["params"] = vl::parseJson(wideDocument(true, false));
    vl::Json spec = vl::Json::object();
    spec["entry"] = std::move(entry);
    return spec;
}

void BM_StrategyWideParams(benchmark::State& state) {
    const vl::Json spec = wideParamsSpec();
    for (auto _ : state) benchmark::DoNotOptimize(vl::StrategySpec::fromJson(spec));
    state.SetItemsProcessed(state.iterations() * kWide);
}
BENCHMARK(BM_StrategyWideParams)->Unit(benchmark::kMillisecond);

// An editor block whose one preset holds the wide params, and a stored entry holding them as the
// editor wrote them: the match compares every member.
void BM_BlocksFindWideEntry(benchmark::State& state) {
    const int members = int(state.range(0));
    const vl::Json params = vl::parseJson(wideDocument(true, false, members));
    vl::Json block = vl::Json::object();
    block["id"] = "wide";
    block["presets"] = vl::Json::array({vl::Json{{"params", params}}});
    vl::Json answer = vl::Json::object();
    answer["entries"] = vl::Json::array({block});
    const vl::StrategyBlocks blocks = vl::StrategyBlocks::fromJson(answer);
    const vl::Json stored = blocks.entries.first().entryJson(0);
    for (auto _ : state) benchmark::DoNotOptimize(blocks.findEntry(stored));
    state.SetItemsProcessed(state.iterations() * members);
}
BENCHMARK(BM_BlocksFindWideEntry)->Arg(20000)->Arg(kWide)->Unit(benchmark::kMillisecond);

// Each wide object, the list it is measured against, and the most times that list's time it may take.
struct WideTarget {
    const char* object;
    const char* list;
    double most;
};
constexpr WideTarget kWideTargets[] = {
    {"BM_QuickWideObject", "BM_QuickNumberList", 3.0},
    {"BM_FullWideObject", "BM_FullNumberList", 3.0},
    {"BM_StrategyWideParams", "BM_QuickWideObject", 3.0},
    {"BM_BlocksFindWideEntry/100000", "BM_QuickWideObject", 3.0},
};

void printWideRatios(const vl::bench::BestTimes& best) {
    std::printf("\none object of %d members against a list of %d numbers, and a strategy's params of as\n"
                "many members read and matched to an editor block against parsing them, best repetition:\n",
                kWide, kWide);
    for (const WideTarget& target : kWideTargets) {
        const double* object = vl::bench::bestOf(best, target.object);
        const double* list = vl::bench::bestOf(best, target.list);
        if (!object || !list) continue;
        vl::bench::printAgainstTarget(target.object, *object, *object / *list, ("x " + std::string(target.list)).c_str(),
                                      target.most, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return vl::bench::runWithBestTimes(argc, argv, printWideRatios);
}
