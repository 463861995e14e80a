#pragma once
// What the benches that print ratios share: the usual table, then each benchmark's best repetition in
// processor time per iteration (the one least disturbed by other work on a busy machine), handed to
// the bench's own summary, which prints its ratios beside their targets.
//
//   int main(int argc, char** argv) {
//       return vl::bench::runWithBestTimes(argc, argv, [](const vl::bench::BestTimes& best) { ... });
//   }

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace vl::bench {

// Seconds per iteration by benchmark name ("BM_x", or "BM_x/1000" with an argument).
using BestTimes = std::map<std::string, double>;

class BestTimesReporter : public benchmark::ConsoleReporter {
public:
    explicit BestTimesReporter(std::function<void(const BestTimes&)> summary) : _summary(std::move(summary)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            const double seconds = run.cpu_accumulated_time / double(run.iterations);
            const auto [at, added] = _best.emplace(name, seconds);
            if (!added) at->second = std::min(at->second, seconds);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        _summary(_best);
    }

private:
    std::function<void(const BestTimes&)> _summary;
    BestTimes _best;
};

inline int runWithBestTimes(int argc, char** argv, std::function<void(const BestTimes&)> summary) {
    benchmark::Initialize(&argc, argv);
    BestTimesReporter reporter(std::move(summary));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The time of `name`, when it ran.
inline const double* bestOf(const BestTimes& best, const std::string& name) {
    const auto found = best.find(name);
    return found == best.end() ? nullptr : &found->second;
}

// "<name>  <ms> ms  <ratio>  target <at least|at most> <target>  met|MISSED"
inline void printAgainstTarget(const std::string& name, double seconds, double ratio, const char* ratioOf,
                               double target, bool higherIsBetter) {
    const bool met = higherIsBetter ? ratio >= target : ratio <= target;
    std::printf("  %-32s %9.3f ms  %6.2f %s  target %s %.2f  %s\n", name.c_str(), seconds * 1e3, ratio, ratioOf,
                higherIsBetter ? "at least" : "at most", target, met ? "met" : "MISSED");
}

}  // namespace vl::bench
