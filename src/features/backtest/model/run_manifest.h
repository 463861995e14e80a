#pragma once
// The conditions a backtest ran under, as the server records them (wire format version 1).
// Reading never fails: a mistyped member is absent, a section that cannot be read is empty, and a
// version other than 1 gives an unsupported manifest that holds only its version.

#include "core/json/json_reader.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

struct RunManifestEffective {
    Json strategy = Json::object();  // the strategy parameters as the engine applied them
    std::optional<QString> start;
    std::optional<QString> end;
    std::optional<qint64> universeN;
    std::optional<double> initialCash;

    static RunManifestEffective fromJson(const Json& json);
};

struct RunManifestPatternRef {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> definitionSha256;

    static std::optional<RunManifestPatternRef> tryFromJson(const Json& value);
};

struct RunManifestStrategyDefinition {
    std::optional<RunManifestPatternRef> entry;
    std::optional<RunManifestPatternRef> exit;
    std::optional<QString> parametersSha256;

    static RunManifestStrategyDefinition fromJson(const Json& json);
};

struct RunManifestCommission {
    std::optional<double> rate;     // fraction of the traded amount
    std::optional<double> minimum;  // yuan

    static std::optional<RunManifestCommission> tryFromJson(const Json& value);
};

struct RunManifestStampTax {
    std::optional<bool> enabled;
    std::optional<QString> sides;      // "sell", "both", "none" or another word
    std::optional<QString> dateBasis;  // "trade_date" or another word
    std::optional<double> currentRate;
    std::optional<double> legacyRate;
    std::optional<QString> switchDate;

    static std::optional<RunManifestStampTax> tryFromJson(const Json& value);
};

struct RunManifestEngineRules {
    std::optional<QString> engine;
    std::optional<QString> implementationVersion;
    std::optional<qint64> lotSize;
    std::optional<bool> tPlusOne;
    std::optional<qint64> fillDelay;
    std::optional<double> slippageRate;
    std::optional<RunManifestCommission> commission;
    std::optional<RunManifestStampTax> stampTax;

    static RunManifestEngineRules fromJson(const Json& json);
};

struct RunManifestUniverse {
    std::optional<QStringList> scannedCodes;
    std::optional<QStringList> signalCodes;
    std::optional<QStringList> loadedCodes;
    std::optional<QStringList> tradedCodes;
    std::optional<qint64> scannedCount;
    std::optional<qint64> signalCount;
    std::optional<qint64> loadedCount;
    std::optional<qint64> tradedCount;
    std::optional<QString> scannedCodesSha256;

    static RunManifestUniverse fromJson(const Json& json);
};

struct RunManifestCoverage {
    std::optional<QString> requestedStart;
    std::optional<QString> requestedEnd;
    std::optional<QString> loadedFirstDate;
    std::optional<QString> loadedLastDate;
    std::optional<qint64> loadedBars;
    std::optional<QString> firstEntry;
    std::optional<QString> lastEntry;
    std::optional<QString> lastExit;

    static RunManifestCoverage fromJson(const Json& json);
};

struct RunManifestData {
    std::optional<bool> frozen;
    std::optional<QString> version;
    std::optional<QString> priceSource;
    std::optional<QString> cachePolicy;
    std::optional<QString> originalReadAtUtc;
    std::optional<QString> note;

    static RunManifestData fromJson(const Json& json);
};

struct RunManifestResultFormat {
    std::optional<qint64> curveOriginalPoints;
    std::optional<qint64> curveEmittedPoints;
    std::optional<qint64> curveMaxPoints;
    std::optional<bool> curveDownsampled;
    std::optional<bool> tradeLedgerIncluded;

    static RunManifestResultFormat fromJson(const Json& json);
};

struct RunManifest {
    std::optional<qint64> schemaVersion;
    bool supported = false;  // false: a format this client does not read; only the version is kept
    std::optional<QString> sourceJobId;
    std::optional<QString> submittedAtUtc;
    std::optional<QString> startedAtUtc;
    std::optional<QString> completedAtUtc;
    std::optional<Json> request;
    RunManifestEffective effective;
    RunManifestStrategyDefinition strategyDefinition;
    RunManifestEngineRules engineRules;
    RunManifestUniverse universe;
    RunManifestCoverage coverage;
    RunManifestData data;
    RunManifestResultFormat resultFormat;

    // None when the value is not an object.
    static std::optional<RunManifest> tryFromJson(const Json& value);
    static RunManifest unsupported(std::optional<qint64> version);
};

// "start ~ end", "start 起", "截至 end" or "未知"; blank counts as absent, values stay untrimmed.
QString requestedRangeLabel(const std::optional<QString>& start, const std::optional<QString>& end);

}  // namespace vl
