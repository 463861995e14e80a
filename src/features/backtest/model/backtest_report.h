#pragma once
// A backtest's report: what it covered, the trade statistics of each sample, the net-asset curve,
// the warnings and the run conditions. One reader serves a live job and a saved report alike.
// Missing members take defaults; a mistyped member fails the read with JsonReadError.

#include "core/json/json_reader.h"
#include "features/backtest/model/run_manifest.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

struct BacktestScope {
    int symbols = 0;
    int symbolsWithSignal = 0;
    int signalCount = 0;  // "signals"
    int trades = 0;
    std::optional<QString> firstEntry;
    std::optional<QString> lastEntry;
    QString survivorship;
    std::optional<QString> market;  // non-blank text only, kept untrimmed
    QStringList adjustSkipped;
    QStringList flatSkipped;
    std::optional<double> edgeT;
    std::optional<double> edgeLocalPp;
    std::optional<double> edgeLocalT;
    std::optional<QString> universeNote;

    static BacktestScope fromJson(const Json& json);
};

struct BacktestSummary {
    int n = 0;  // trade count
    double winRate = 0;
    double medianRet = 0;
    std::optional<double> payoff;
    double expectancy = 0;
    double avgHold = 0;
    double maxDdOfTrade = 0;
    double avgMae = 0;
    double avgMfe = 0;
    double winMaeP80 = 0;
    double costDrag = 0;
    QList<QPair<QString, int>> exitMix;  // exit kind → count, in the server's order
    double runUp = 0;

    static BacktestSummary fromJson(const Json& json);
};

struct BacktestCurve {
    QStringList dates;
    QList<double> nav;
    double annualReturn = 0;
    double maxDrawdown = 0;
    std::optional<double> sharpe;
    double exposure = 0;
    int skipped = 0;

    static BacktestCurve fromJson(const Json& json);
};

struct BacktestReport {
    BacktestScope scope;
    BacktestSummary overall;
    BacktestSummary inSample;
    BacktestSummary outOfSample;
    BacktestSummary baseline;
    BacktestSummary baselineLocal;
    BacktestCurve curve;
    QStringList warnings;
    std::optional<RunManifest> runManifest;

    static BacktestReport fromJson(const Json& json);
};

}  // namespace vl
