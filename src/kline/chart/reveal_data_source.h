#pragma once
// The chart's data source of warm-up and revealed bars: one row per period, 49 series per row, each
// series one contiguous column of doubles (NaN where a row has no value). It grows bar by bar as a
// session is stepped and answers the chart controller's questions about rows, spans and extremes.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "kline/engine/indicator_set.h"
#include "kline/engine/period_agg.h"
#include "kline/model/extra_metric.h"
#include "kline/model/indicator_params.h"
#include "kline/model/kline_bar.h"
#include "kline/model/price_digits.h"
#include "kline/model/vl_period.h"

namespace vl {

// Key, label and decimal places of one series.
struct VlSeriesProperty {
    QString key;
    QString label;
    int decimals = 2;

    bool operator==(const VlSeriesProperty&) const = default;
};

// The price extent of a run of rows.
struct VlPriceExtent {
    double firstClose = 0;
    double hi = 0;
    int hiRow = 0;
    double lastClose = 0;
    double lo = 0;
    int loRow = 0;
};

class RevealDataSource : public QObject {
    Q_OBJECT
public:
    // The series, in the order of their columns. Keys and order never change. The moving averages,
    // RSI and BIAS lines are computed over the periods of the indicator parameters, first to last.
    enum Column : int {
        open, high, low, close, volume, volumeUp, volumeDown,
        maOfFirstPeriod, maOfSecondPeriod, maOfThirdPeriod, bollUpper, bollMiddle, bollLower,
        macdDif, macdDea, macdHistUp, macdHistDown, kdjK, kdjD, kdjJ, rsiOfFirstPeriod, rsiOfSecondPeriod,
        emaOfFirstPeriod, emaOfSecondPeriod, emaOfThirdPeriod, sarRising, sarFalling, atr, cci,
        biasOfFirstPeriod, biasOfSecondPeriod, biasOfThirdPeriod, williamsR,
        bench, extra, averagePrice,
        upOpen, upHigh, upLow, upClose, downOpen, downHigh, downLow, downClose,
        flatOpen, flatHigh, flatLow, flatClose, volumeFlat,
        columnCount
    };

    // Empty: no rows; series labelled from the default parameters and no extra metric.
    explicit RevealDataSource(QObject* parent = nullptr);

    // The revealed bars become a copy of `bars`; everything is rebuilt.
    void reset(const QList<KlineBar>& bars);
    // Nothing changes when every field of every bar equals the stored warm-up. While no bar is revealed
    // the rows are rebuilt without notice (callers reset right after).
    void setWarmup(const QList<KlineBar>& bars);
    void setPeriod(VlPeriod period);
    void setParams(const VlIndicatorParams& params);
    void setExtraMetric(const std::optional<VlExtraMetric>& metric);
    // One flag per session bar by position: whether minute bars exist for that day.
    void setMinuteDays(const std::optional<QList<bool>>& days);
    // Takes the bars whose index lies above the last revealed one, in index order, and returns how many
    // it took. Only the new rows are built, each indicator continuing from its last row; in the periods
    // that group bars the last row is built again with the bars that join it.
    int appendBars(const QList<KlineBar>& bars);
    // The position among the revealed bars of the first one that `bars`, a whole answer, gives
    // otherwise or not at all; none when the answer starts with every revealed bar. The bars before
    // `from` are taken as known to be the same.
    std::optional<int> firstChangedBar(const QList<KlineBar>& bars, int from = 0) const;
    // Keeps the revealed bars before `position` and takes the rest from `bars` as appendBars does.
    // Only the rows from the one that held `position` on are built again, each indicator continuing
    // from its state at a row not far before.
    void replaceFrom(int position, const QList<KlineBar>& bars);

    VlPeriod period() const { return _period; }
    const VlIndicatorParams& params() const { return _params; }
    const std::optional<VlExtraMetric>& extraMetric() const { return _extraMetric; }
    const std::optional<QList<bool>>& minuteDays() const { return _minuteDays; }
    std::span<const KlineBar> warmupBars() const;
    std::span<const KlineBar> revealedBars() const;
    int revealedCount() const { return static_cast<int>(_sequence.size()) - _warmupLength; }

    // Rows as the chart view reads them.
    int rowCount() const { return static_cast<int>(_columns[open].size()); }
    // The row's point value: the index of the last bar it covers.
    double pointValue(int row) const;
    const QList<VlSeriesProperty>& seriesProperties() const { return _properties; }
    // The column of a series key, −1 for an unknown key. Resolve once; then read with value().
    static int columnOf(QStringView key);
    // NaN for a row or column outside the data and for a row without a value. Candle-group series
    // ("cuo" … "cfc") have a value only on rows of their own trend.
    double value(int column, int row) const;
    std::span<const double> columnValues(int column) const;

    std::optional<KlineBar> barAtRow(int row) const;
    VlBarTrend trendAt(int row) const;  // flat outside the rows
    std::optional<BarSpan> spanOfRow(int row) const;
    // The row showing the revealed bar with this index (position clamped to the sequence); 0 when empty.
    int viewRowOfBarIndex(int index) const;
    // Leading rows made only of warm-up bars.
    int warmupCount() const { return _warmupCount; }
    // Close of the first revealed bar, 0 while none is revealed.
    double baseClose() const { return _baseClose; }
    // Rows of the session (after the warm-up rows).
    int barCount() const { return rowCount() - _warmupCount; }
    // Whether any revealed bar has volume.
    bool hasVolume() const { return _hasVolume; }
    // How the prices of the warm-up and revealed bars are written.
    VlPriceDigits priceDigits() const { return _priceDigits; }
    std::optional<VlPriceExtent> extentOf(int from, int to) const;
    QList<int> minuteDayRows() const;
    // Whether the row shows a day with minute bars (one of minuteDayRows()).
    bool hasMinuteDayAt(int row) const;
    bool minuteDotsVisible() const;
    QString dailyLabelOfRow(int row) const;
    QString pointLabelAt(int row) const;
    // "#" and value + 1 (value when it is an integer, else point); "" for a negative number.
    static QString formatPoint(double point, std::optional<double> value);

signals:
    void changed();

private:
    bool additive() const;
    void rebuildAll();
    void rebuildView();
    void buildRows(std::size_t from);
    void refreshBench(std::size_t rows);
    void extendView(std::size_t fromPosition);
    void extendGroups();
    void groupFrom(int position);
    std::size_t cutRows(std::size_t row);
    void dropLastRow();
    double benchOf(const KlineBar& bar) const;
    void relabel();

    std::vector<KlineBar> _sequence;  // warm-up bars, then revealed bars
    int _warmupLength = 0;
    VlPeriod _period = VlPeriod::day;
    VlIndicatorParams _params;
    std::optional<VlExtraMetric> _extraMetric;
    std::optional<QList<bool>> _minuteDays;
    bool _minuteDaysMixed = false;  // some days with minute bars and some without
    qsizetype _minuteDayCount = 0;  // flags set

    std::vector<KlineBar> _viewBars;
    std::vector<BarSpan> _spans;
    std::vector<int> _rowOfPosition;
    std::vector<VlBarTrend> _trends;
    int _warmupCount = 0;
    double _baseClose = 0;
    bool _hasVolume = false;
    VlPriceDigits _priceDigits;

    bool _groupsMarked = false;  // whether the sequence carries the period's start bits

    std::optional<IndicatorSet> _indicators;
    // The indicators before every kCheckpointRows-th row, from which a changed bar's rows are rebuilt.
    std::vector<IndicatorSet> _checkpoints;
    // The indicators before the last row, from which that row is built again when bars join it.
    std::optional<IndicatorSet> _indicatorsBeforeLast;
    std::array<std::vector<double>, columnCount> _columns;
    QList<VlSeriesProperty> _properties;
};

}  // namespace vl
