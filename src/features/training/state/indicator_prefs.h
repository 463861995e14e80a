#pragma once
// How the trainee likes the session chart to look, kept in nine preference keys and published as one
// value; plus the chart overrides a link into the training page may carry, laid over the stored
// choices while the page shows them and never stored.

#include "core/router/vl_location.h"
#include "core/state/providers.h"
#include "core/storage/write_chain.h"
#include "kline/model/chart_options.h"
#include "kline/model/indicator_params.h"
#include "kline/model/vl_period.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class PrefsStore;

struct IndicatorPrefs {
    QList<VlOverlay> overlays{VlOverlay::ma};  // insertion order, each once
    QList<VlSubIndicator> subs;                // insertion order, each once, never `none`
    VlPriceAxis priceAxis = VlPriceAxis::normal;
    VlCandleStyle candleStyle = VlCandleStyle::solid;
    VlChartMode mode = VlChartMode::candle;
    VlIndicatorParams params;
    VlPeriod period = VlPeriod::day;               // daily family
    VlPeriod intradayPeriod = VlPeriod::min1;      // intraday family
    bool showStrategyLevels = true;

    // The chosen period of the family that `allowed` starts with, or the first of `allowed` when
    // that is not among it. `allowed` must not be empty.
    VlPeriod periodFor(const QList<VlPeriod>& allowed) const;

    // The two sets compare as sets; order does not count.
    bool operator==(const IndicatorPrefs& other) const;

    // The stored form: unreadable values fall back to their defaults.
    static IndicatorPrefs read(const PrefsStore& store);
};

size_t qHash(const IndicatorPrefs& prefs, size_t seed = 0);

struct ChartUrlParams {
    std::optional<VlSubIndicator> sub = std::nullopt;  // never `none`
    std::optional<VlOverlay> overlay = std::nullopt;
    std::optional<VlPeriod> period = std::nullopt;

    // "sub", "overlay" and "period" matched exactly against the names; an empty or unknown one
    // leaves that override unset.
    static ChartUrlParams fromQuery(const VlQuery& query);

    bool isNotEmpty() const { return sub || overlay || period; }
    ChartUrlParams without(bool userOverlay, bool userPeriod, bool userSub) const;
    // "sub", "overlay", "period" in this order, the set ones only.
    VlQuery toAction() const;

    bool operator==(const ChartUrlParams&) const = default;
};

size_t qHash(const ChartUrlParams& params, size_t seed = 0);

// Holds the stored preferences and the overrides in force; its state is the two merged. Setters
// publish at once and complete when the nine keys are written. Saves run one after another and a
// save that a newer one overtakes before its turn is skipped, so the latest choice is what lands.
class IndicatorPrefsController : public Notifier<IndicatorPrefs> {
public:
    IndicatorPrefs build(Ref& ref) override;

    void applyTransient(const ChartUrlParams& params);
    void clearTransient();

    // Pulls the stored periods back into the choices the warm-up allows.
    QCoro::Task<void> alignToWarmup(int warmupBars);
    QCoro::Task<void> setPeriod(VlPeriod period);
    // `none` clears every panel; another panel is toggled.
    QCoro::Task<void> setSub(VlSubIndicator sub);
    QCoro::Task<void> setSubs(QList<VlSubIndicator> subs);
    QCoro::Task<void> setOverlays(QList<VlOverlay> overlays);
    QCoro::Task<void> setChartMode(VlChartMode mode);
    QCoro::Task<void> setShowStrategyLevels(bool value);
    QCoro::Task<void> setParams(VlIndicatorParams params);
    // Both switch the chart back to candles.
    QCoro::Task<void> setCandleStyle(VlCandleStyle style);
    QCoro::Task<void> setPriceAxis(VlPriceAxis axis);

    const IndicatorPrefs& persisted() const { return _persisted; }
    const ChartUrlParams& transient() const { return _transient; }

private:
    IndicatorPrefs merged() const;
    QCoro::Task<void> commit(IndicatorPrefs prefs, bool userOverlay = false, bool userPeriod = false,
                             bool userSub = false);

    std::shared_ptr<PrefsStore> _store;
    IndicatorPrefs _persisted;
    ChartUrlParams _transient;
    WriteChain _saves;
    int _saveRevision = 0;
};

inline const auto indicatorPrefsProvider = NotifierProvider<IndicatorPrefsController>(QStringLiteral("indicatorPrefsProvider"));

}  // namespace vl
