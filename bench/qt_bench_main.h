#pragma once
// The main of a bench that needs Qt's widgets: an offscreen application around the benchmarks.

#include <benchmark/benchmark.h>

#include <QApplication>

namespace vl::bench {

inline int runQtBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vl::bench
