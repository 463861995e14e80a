// Reading a session-shaped answer of 5,000 bars through the reader kit: parsing the text, and
// turning the parsed bars into records.

#include "core/json/json_reader.h"

#include <benchmark/benchmark.h>
#include <cmath>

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

}  // namespace

BENCHMARK_MAIN();
