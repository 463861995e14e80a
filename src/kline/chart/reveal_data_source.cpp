/*
 * Keeps one sequence of bars, the warm-up first and the revealed ones behind it, and derives from
 * it the rows of a period with one column of values per series. Changes on which every row depends
 * go through rebuildAll(); bars added or corrected at the end regroup the tail and run buildRows()
 * from there. _viewBars, _spans, _trends and the columns are parallel by row, and _rowOfPosition
 * leads from a sequence position to its row, so they are cut and extended together. The indicators
 * carry state from row to row: going back needs a saved copy, from _checkpoints or
 * _indicatorsBeforeLast.
 */
#include "kline/chart/reveal_data_source.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/number_format.h"

namespace vl {

namespace {

constexpr double kNaN = steps::kNaN;
// A copy of the indicators is kept ahead of each row divisible by this, so a correction recomputes
// at most 127 unchanged rows.
constexpr std::size_t kCheckpointRows = 128;

// An entry's place in kSeries is its column number: columnsByKey() and _properties both index by
// it, so an entry out of order would give a key another column's values.
struct SeriesSpec {
    const char* key;
    const char* label;
    int decimals;
};

// Keys, fixed labels and decimals in column order; labels built from periods are filled by relabel().
constexpr std::array<SeriesSpec, RevealDataSource::columnCount> kSeries{{
    {"o", "开", 2},       {"h", "高", 2},      {"l", "低", 2},      {"c", "收", 2},       {"v", "量", 0},
    {"vu", "量涨", 0},    {"vd", "量跌", 0},   {"ma5", "", 2},      {"ma10", "", 2},      {"ma20", "", 2},
    {"bu", "上轨", 2},    {"bm", "中轨", 2},   {"bl", "下轨", 2},   {"mdif", "DIF", 3},   {"mdea", "DEA", 3},
    {"mhu", "柱", 3},     {"mhd", "柱", 3},    {"k", "K", 1},       {"d", "D", 1},        {"j", "J", 1},
    {"r6", "", 1},        {"r12", "", 1},      {"e5", "", 2},       {"e10", "", 2},       {"e20", "", 2},
    {"sru", "SAR", 2},    {"srd", "SAR", 2},   {"atr", "", 3},      {"cci", "", 1},       {"b6", "", 2},
    {"b12", "", 2},       {"b24", "", 2},      {"wr", "", 1},       {"bench", "大盘", 2}, {"ex", "", 2},
    {"avg", "均价", 2},   {"cuo", "开", 2},    {"cuh", "高", 2},    {"cul", "低", 2},     {"cuc", "收", 2},
    {"cdo", "开", 2},     {"cdh", "高", 2},    {"cdl", "低", 2},    {"cdc", "收", 2},     {"cfo", "开", 2},
    {"cfh", "高", 2},     {"cfl", "低", 2},    {"cfc", "收", 2},    {"vf", "量平", 0},
}};

QString periodLabel(const char* prefix, int period) { return QLatin1String(prefix) + QString::number(period); }

const QHash<QString, int>& columnsByKey() {
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (int i = 0; i < RevealDataSource::columnCount; ++i) m.insert(QString::fromLatin1(kSeries[i].key), i);
        return m;
    }();
    return map;
}

// In these periods row and position are the same number, which lets new bars go through
// extendView() instead of being grouped.
bool isIdentityPeriod(VlPeriod period) { return period == VlPeriod::day || period == VlPeriod::min1; }

// The warm-up counts as the same when its prices are: a list sent again with another volume or
// open for a bar changes nothing on the chart.
bool samePrices(const KlineBar& a, const KlineBar& b) { return a.close == b.close && a.high == b.high && a.low == b.low; }

}  // namespace

RevealDataSource::RevealDataSource(QObject* parent) : QObject(parent) {
    for (const SeriesSpec& spec : kSeries)
        _properties.append({QString::fromLatin1(spec.key), QString::fromUtf8(spec.label), spec.decimals});
    // relabel() writes into _properties, so the list must be filled by now. rebuildAll() matters
    // even without bars: it creates the indicators that the first append dereferences.
    relabel();
    rebuildAll();
}

// ---- changes ----------------------------------------------------------------------------------

void RevealDataSource::reset(const QList<KlineBar>& bars) {
    // Cuts the revealed bars and keeps the warm-up. The new bars do not pass through barsAfter(),
    // so they must come in ascending index order, each index once.
    _sequence.resize(static_cast<std::size_t>(_warmupLength));
    _sequence.insert(_sequence.end(), bars.begin(), bars.end());
    rebuildAll();
    emit changed();
}

void RevealDataSource::setWarmup(const QList<KlineBar>& bars) {
    const std::span<const KlineBar> current = warmupBars();
    if (std::equal(current.begin(), current.end(), bars.begin(), bars.end(), samePrices)) return;
    // Built aside because revealedBars() is a view into _sequence. Sequence and _warmupLength
    // change together: the length alone tells warm-up bars from revealed ones.
    std::vector<KlineBar> sequence(bars.begin(), bars.end());
    const std::span<const KlineBar> revealed = revealedBars();
    sequence.insert(sequence.end(), revealed.begin(), revealed.end());
    _sequence = std::move(sequence);
    _warmupLength = static_cast<int>(bars.size());
    rebuildAll();
    if (revealedCount() > 0) emit changed();
}

void RevealDataSource::setPeriod(VlPeriod period) {
    if (period == _period) return;
    _period = period;
    rebuildAll();
    emit changed();
}

void RevealDataSource::setParams(const VlIndicatorParams& params) {
    if (params == _params) return;
    _params = params;
    relabel();
    // The indicators get their periods when rebuildAll() creates them, so no row computed with the
    // old ones can stay.
    rebuildAll();
    emit changed();
}

void RevealDataSource::setExtraMetric(const std::optional<VlExtraMetric>& metric) {
    if (metric == _extraMetric) return;
    // Read before _extraMetric is replaced, since additive() answers from that field.
    const bool wasAdditive = additive();
    _extraMetric = metric;
    VlSeriesProperty& ex = _properties[extra];
    ex.label = metric ? metric->label : QStringLiteral("第三个数");
    ex.decimals = metric ? metric->precision : 2;
    // Of the metric, the grouping takes only whether it is additive; a new label or precision
    // leaves the rows as they are. A day row is a single bar with nothing to combine.
    if (wasAdditive != additive() && _period != VlPeriod::day) rebuildAll();
    emit changed();
}

// Flags come whole with every answer and change at their end: the days with minute bars are
// counted again only from the first flag that differs.
void RevealDataSource::setMinuteDays(const std::optional<QList<bool>>& days) {
    const QList<bool> none;
    const QList<bool>& before = _minuteDays ? *_minuteDays : none;
    const QList<bool>& after = days ? *days : none;
    const qsizetype common = std::min(before.size(), after.size());
    const auto from = std::mismatch(before.begin(), before.begin() + common, after.begin()).first - before.begin();
    // No flags and an empty list have the same size, so has_value() is compared too.
    if (days.has_value() == _minuteDays.has_value() && from == before.size() && from == after.size()) return;
    // Flags {1, 0} followed by {1, 1, 0} differ from place 1 on: one set flag there now, none
    // before, so the count grows by 1. `before` refers into _minuteDays, so the count must be
    // taken ahead of the assignment.
    _minuteDayCount += std::count(after.begin() + from, after.end(), true) - std::count(before.begin() + from, before.end(), true);
    _minuteDays = days;
    // Mixed means some days but not all: 3 of 5 is mixed, 0 or 5 of 5 is not.
    _minuteDaysMixed = days && _minuteDayCount > 0 && _minuteDayCount < days->size();
    emit changed();
}

namespace {

// The bars of `bars` after the index `lastIndex`, in index order, each index once.
std::vector<KlineBar> barsAfter(std::span<const KlineBar> bars, int lastIndex) {
    std::vector<KlineBar> fresh;
    for (const KlineBar& bar : bars)
        if (bar.index > lastIndex) fresh.push_back(bar);
    // Sorting comes first because unique() compares neighbours only, and it is stable so that the
    // first of two bars with one index is the one that came first. After index 4, the indices 6,
    // 5, 6, 3 leave 5 and 6.
    std::stable_sort(fresh.begin(), fresh.end(), [](const KlineBar& a, const KlineBar& b) { return a.index < b.index; });
    // Two bars with one index would make the index-to-row mapping ambiguous: the first one is kept.
    fresh.erase(std::unique(fresh.begin(), fresh.end(),
                            [](const KlineBar& a, const KlineBar& b) { return a.index == b.index; }),
                fresh.end());
    return fresh;
}

}  // namespace

int RevealDataSource::appendBars(const QList<KlineBar>& bars) {
    // Only a revealed bar sets the limit. Before the first one it is −1, so index 0 gets in
    // whatever indices the warm-up bars have.
    const int lastIndex = revealedCount() > 0 ? _sequence.back().index : -1;
    const std::vector<KlineBar> fresh = barsAfter(std::span<const KlineBar>(bars.constData(), std::size_t(bars.size())), lastIndex);
    if (fresh.empty()) return 0;

    // This and the two old sizes describe the state before the insert and cannot be had after it.
    const bool firstReveal = revealedCount() == 0;
    const std::size_t oldPositions = _sequence.size();
    const std::size_t oldRows = static_cast<std::size_t>(rowCount());
    _sequence.insert(_sequence.end(), fresh.begin(), fresh.end());

    // Added bars can only switch this on, so the old answer still counts; replaceFrom() takes bars
    // away and has to scan them all again.
    for (const KlineBar& bar : fresh) _hasVolume = _hasVolume || bar.volume > 0;
    _priceDigits = _priceDigits.with(fresh);
    if (isIdentityPeriod(_period)) {
        if (firstReveal) {
            // A new benchmark base changes the bench line of the rows already built.
            _baseClose = fresh.front().close;
            refreshBench(oldRows);
        }
        // buildRows() reads the bars and trends that extendView() adds, so the view grows first.
        extendView(oldPositions);
        buildRows(oldRows);
    } else if (firstReveal || (!_groupsMarked && marksGroupStarts(fresh, _period))) {
        // The first revealed bar moves the warm-up rows' end and the benchmark base; the first start
        // bit changes every group.
        rebuildAll();
    } else {
        extendGroups();
    }
    emit changed();
    return static_cast<int>(fresh.size());
}

// Bars before `from` are taken as unchanged and not compared. A held bar that `bars` no longer
// reaches counts as changed: 5 held and 3 equal ones given return 3. Extra bars at the end do not
// count: 3 held and 5 given, the first 3 equal, return nothing.
std::optional<int> RevealDataSource::firstChangedBar(const QList<KlineBar>& bars, int from) const {
    const std::span<const KlineBar> held = revealedBars();
    const std::size_t common = std::min(held.size(), std::size_t(bars.size()));
    const std::ptrdiff_t start = std::clamp<std::ptrdiff_t>(from, 0, std::ptrdiff_t(common));
    const auto differs =
        std::mismatch(held.begin() + start, held.begin() + std::ptrdiff_t(common), bars.begin() + start).first;
    const std::size_t position = std::size_t(differs - held.begin());
    if (position == held.size()) return std::nullopt;
    return int(position);
}

// `bars` is the whole revealed list, not just its tail: its first `position` entries are skipped
// unread and the rest take the place of the held bars from there on.
void RevealDataSource::replaceFrom(int position, const QList<KlineBar>& bars) {
    position = std::clamp(position, 0, revealedCount());
    const std::size_t cut = std::size_t(_warmupLength + position);
    if (position == 0) {
        // The first revealed bar is the benchmark's base, on which every row depends.
        reset(bars);
        return;
    }
    if (cut >= _sequence.size()) {
        appendBars(bars);
        return;
    }
    // Row, group start and last kept index are read before the sequence is cut. The cut may fall
    // inside a group: with a group at positions 5 … 9 and the cut at 7, bars 5 and 6 stay but are
    // grouped again with the new ones, so the work starts at 5.
    const int row = _rowOfPosition[cut];
    const int groupStart = _spans[std::size_t(row)].from;
    const int lastKept = _sequence[cut - 1].index;
    _sequence.resize(cut);
    const std::size_t taken = std::min(std::size_t(position), std::size_t(bars.size()));
    const std::vector<KlineBar> fresh =
        barsAfter(std::span<const KlineBar>(bars.constData() + taken, std::size_t(bars.size()) - taken), lastKept);
    _sequence.insert(_sequence.end(), fresh.begin(), fresh.end());
    const std::span<const KlineBar> revealed = revealedBars();
    _hasVolume = std::any_of(revealed.begin(), revealed.end(), [](const KlineBar& bar) { return bar.volume > 0; });
    _priceDigits = VlPriceDigits::of(_sequence);
    // _groupsMarked holds for the whole sequence. If the exchanged bars change it, the kept rows
    // are grouped differently too, and cutting the tail is not enough.
    if (!isIdentityPeriod(_period) && marksGroupStarts(_sequence, _period) != _groupsMarked) {
        rebuildAll();
        emit changed();
        return;
    }
    _viewBars.resize(std::size_t(row));
    _spans.resize(std::size_t(row));
    _trends.resize(std::size_t(row));
    // Cut by position, unlike the three lists above, which are cut by row. extendView() appends to
    // it, so it must end exactly where the regrouping starts.
    _rowOfPosition.resize(std::size_t(groupStart));
    // The columns go back further than the view, to a checkpoint; the rows in between keep their
    // bars and trends, and buildRows() computes their values again.
    const std::size_t firstRow = cutRows(std::size_t(row));
    if (isIdentityPeriod(_period)) extendView(std::size_t(groupStart));
    else groupFrom(groupStart);
    buildRows(firstRow);
    emit changed();
}

// ---- rebuilding -------------------------------------------------------------------------------

bool RevealDataSource::additive() const { return !_extraMetric || _extraMetric->additive(); }

void RevealDataSource::rebuildAll() {
    const std::span<const KlineBar> revealed = revealedBars();
    // 0 means there is no base yet; benchOf() then gives NaN.
    _baseClose = revealed.empty() ? 0 : revealed.front().close;
    _hasVolume = std::any_of(revealed.begin(), revealed.end(), [](const KlineBar& bar) { return bar.volume > 0; });
    _priceDigits = VlPriceDigits::of(_sequence);
    // Has to come before the indicators are created, because it counts the warm-up rows they are
    // given.
    rebuildView();
    for (std::vector<double>& column : _columns) {
        column.clear();
        column.reserve(_viewBars.size());
    }
    _indicators.emplace(_params, _warmupCount);
    _checkpoints.clear();
    buildRows(0);
}

void RevealDataSource::rebuildView() {
    _groupsMarked = marksGroupStarts(_sequence, _period);
    Aggregation aggregation = aggregateFrom(_sequence, _period, additive(), _groupsMarked);
    _viewBars = std::move(aggregation.bars);
    _spans = std::move(aggregation.spans);
    _rowOfPosition.assign(_sequence.size(), 0);
    for (std::size_t row = 0; row < _spans.size(); ++row)
        for (int p = _spans[row].from; p <= _spans[row].to; ++p) _rowOfPosition[static_cast<std::size_t>(p)] = int(row);
    // A row is warm-up only if its last bar is. With 7 warm-up bars and groups 0 … 4 and 5 … 9,
    // the first counts (4 < 7) and the second, which reaches into the revealed bars, does not: the
    // count is 1.
    _warmupCount = 0;
    while (_warmupCount < static_cast<int>(_spans.size()) && _spans[std::size_t(_warmupCount)].to < _warmupLength)
        ++_warmupCount;
    _trends.clear();
    _trends.reserve(_viewBars.size());
    for (std::size_t row = 0; row < _viewBars.size(); ++row)
        _trends.push_back(vlRowTrend(_viewBars[row], row == 0 ? nullptr : &_viewBars[row - 1]));
}

// Rows map one to one to positions in the identity periods, so the view grows by the new bars alone.
void RevealDataSource::extendView(std::size_t fromPosition) {
    // On entry the view and the position list must both hold exactly `fromPosition` entries; only
    // then is _viewBars[p − 1] the row before.
    for (std::size_t p = fromPosition; p < _sequence.size(); ++p) {
        const int position = static_cast<int>(p);
        _viewBars.push_back(_sequence[p]);
        _spans.push_back({position, position});
        _rowOfPosition.push_back(position);
        _trends.push_back(vlRowTrend(_viewBars.back(), p == 0 ? nullptr : &_viewBars[p - 1]));
    }
}

// The last group may take the new bars: it is built again from its first bar on, with what follows,
// and its indicators from the state they had before it.
void RevealDataSource::extendGroups() {
    // Read before dropLastRow() removes the span. appendBars() comes here only after an earlier
    // reveal, so there is a last row.
    const int from = _spans.back().from;
    dropLastRow();
    const std::size_t firstRow = _viewBars.size();
    groupFrom(from);
    buildRows(firstRow);
}

// Groups the positions from `position` on into rows after those kept.
void RevealDataSource::groupFrom(int position) {
    Aggregation tail = aggregateFrom(std::span<const KlineBar>(_sequence).subspan(std::size_t(position)), _period,
                                     additive(), _groupsMarked);
    // Entries before `position` stay; those from it on, old or new, are written in the loop.
    _rowOfPosition.resize(_sequence.size());
    for (std::size_t i = 0; i < tail.bars.size(); ++i) {
        const std::size_t row = _viewBars.size();
        // aggregateFrom() sees only the tail and counts from its start: with `position` 20, a span
        // 0 … 4 means 20 … 24 of the sequence.
        const BarSpan span{tail.spans[i].from + position, tail.spans[i].to + position};
        _viewBars.push_back(tail.bars[i]);
        _spans.push_back(span);
        for (int p = span.from; p <= span.to; ++p) _rowOfPosition[std::size_t(p)] = int(row);
        _trends.push_back(vlRowTrend(_viewBars.back(), row == 0 ? nullptr : &_viewBars[row - 1]));
    }
}

// Drops the series' values from the checkpoint at or before `row` on and takes the indicators back
// to it; returns the first row to build.
std::size_t RevealDataSource::cutRows(std::size_t row) {
    // `row` must have been built already, or its checkpoint would not exist. Row 300 gives
    // checkpoint 2 and first row 256, so rows 256 … 299 are computed again.
    const std::size_t checkpoint = row / kCheckpointRows;
    const std::size_t first = checkpoint * kCheckpointRows;
    _indicators = _checkpoints[checkpoint];
    // The checkpoint used stays valid, as it was taken before row `first`; later ones include rows
    // that are being replaced.
    _checkpoints.erase(_checkpoints.begin() + std::ptrdiff_t(checkpoint) + 1, _checkpoints.end());
    for (std::vector<double>& column : _columns) column.resize(first);
    return first;
}

// Can go back one row only, and only in a grouped period: buildRows() saves a single state, the
// one before the last row. _rowOfPosition is left for groupFrom() to overwrite.
void RevealDataSource::dropLastRow() {
    for (std::vector<double>& column : _columns) column.pop_back();
    _viewBars.pop_back();
    _spans.pop_back();
    _trends.pop_back();
    _indicators = _indicatorsBeforeLast;
}

double RevealDataSource::benchOf(const KlineBar& bar) const {
    // The benchmark is a factor on the first revealed close, which puts its line on the price
    // scale: base 10 and factor 1.05 give 10.5.
    return (bar.benchmark && _baseClose > 0) ? *bar.benchmark * _baseClose : kNaN;
}

void RevealDataSource::refreshBench(std::size_t rows) {
    // Written in place, since no other column uses the base.
    for (std::size_t row = 0; row < rows; ++row) _columns[bench][row] = benchOf(_viewBars[row]);
}

// On entry each column holds exactly `from` values and the indicators stand just after row `from`
// − 1; callers cut both before the call.
void RevealDataSource::buildRows(std::size_t from) {
    const auto col = [this](int c) { return std::span<const double>(_columns[std::size_t(c)]); };
    for (std::size_t row = from; row < _viewBars.size(); ++row) {
        // Copied before next() takes this row in, so that a last group which grows can be computed
        // again without its old values.
        if (row + 1 == _viewBars.size() && !isIdentityPeriod(_period)) _indicatorsBeforeLast = _indicators;
        if (row % kCheckpointRows == 0) {
            const std::size_t checkpoint = row / kCheckpointRows;
            // The entry exists already when the row is being rebuilt, after cutRows() or when a
            // dropped last row lay on a checkpoint. Appending then would shift the later
            // checkpoints against their rows.
            if (checkpoint < _checkpoints.size()) _checkpoints[checkpoint] = *_indicators;
            else _checkpoints.push_back(*_indicators);
        }
        const KlineBar& bar = _viewBars[row];
        const VlBarTrend trend = _trends[row];
        // Each column gets exactly one value per row, NaN or 0 where the row has nothing for it; a
        // skipped one would shift all later values against the rows.
        const auto put = [this](int c, double v) { _columns[std::size_t(c)].push_back(v); };
        put(open, bar.open);
        put(high, bar.high);
        put(low, bar.low);
        put(close, bar.close);
        put(volume, bar.volume);
        // The row's own high, low, close and volume must be in their columns by now. The spans are
        // made anew for each row because push_back() may move a column's storage.
        const IndicatorRow in = _indicators->next({col(high), col(low), col(close), col(volume)});

        // Volume is split by trend into three columns, the flat one at the end of the loop. The
        // others get 0: a rising row of 500 gives 500, 0 and 0.
        put(volumeUp, trend == VlBarTrend::up ? bar.volume : 0);
        put(volumeDown, trend == VlBarTrend::down ? bar.volume : 0);
        for (int i = 0; i < 3; ++i) {
            put(maOfFirstPeriod + i, in.ma[std::size_t(i)]);
            put(emaOfFirstPeriod + i, in.ema[std::size_t(i)]);
            put(biasOfFirstPeriod + i, in.bias[std::size_t(i)]);
        }
        put(bollUpper, in.boll.upper);
        put(bollMiddle, in.boll.middle);
        put(bollLower, in.boll.lower);
        put(macdDif, in.macd.dif);
        put(macdDea, in.macd.dea);
        const double hist = in.macd.hist;
        // NaN fails both comparisons and would turn into 0, a value that was never computed, so it
        // is passed on as it is.
        put(macdHistUp, std::isnan(hist) ? hist : (hist > 0 ? hist : 0));
        put(macdHistDown, std::isnan(hist) ? hist : (hist < 0 ? hist : 0));
        put(kdjK, in.kdj.k);
        put(kdjD, in.kdj.d);
        put(kdjJ, in.kdj.j);
        put(rsiOfFirstPeriod, in.rsi[0]);
        put(rsiOfSecondPeriod, in.rsi[1]);
        // One column per direction with NaN in the other, so the value of a row appears in just
        // one of them.
        put(sarRising, in.sar.rising ? in.sar.value : kNaN);
        put(sarFalling, in.sar.rising ? kNaN : in.sar.value);
        put(atr, in.atr);
        put(cci, in.cci);
        put(williamsR, in.williamsR);
        put(bench, benchOf(bar));
        put(extra, bar.extra.value_or(kNaN));
        put(averagePrice, in.averagePrice);
        // Each candle group holds only the rows of its trend, so its graph draws those alone.
        const auto group = [&](int first, VlBarTrend own) {
            // Relies on the four columns of a group standing together in the order open, high,
            // low, close.
            const bool mine = trend == own;
            put(first, mine ? bar.open : kNaN);
            put(first + 1, mine ? bar.high : kNaN);
            put(first + 2, mine ? bar.low : kNaN);
            put(first + 3, mine ? bar.close : kNaN);
        };
        group(upOpen, VlBarTrend::up);
        group(downOpen, VlBarTrend::down);
        group(flatOpen, VlBarTrend::flat);
        put(volumeFlat, trend == VlBarTrend::flat ? bar.volume : 0);
    }
}

void RevealDataSource::relabel() {
    const VlIndicatorParams& p = _params;
    for (int i = 0; i < 3; ++i) {
        _properties[maOfFirstPeriod + i].label = periodLabel("MA", p.ma[std::size_t(i)]);
        _properties[emaOfFirstPeriod + i].label = periodLabel("EMA", p.ema[std::size_t(i)]);
        _properties[biasOfFirstPeriod + i].label = periodLabel("BIAS", p.bias[std::size_t(i)]);
    }
    _properties[rsiOfFirstPeriod].label = periodLabel("RSI", p.rsi[0]);
    _properties[rsiOfSecondPeriod].label = periodLabel("RSI", p.rsi[1]);
    _properties[atr].label = periodLabel("ATR", p.atr);
    _properties[cci].label = periodLabel("CCI", p.cci);
    _properties[williamsR].label = periodLabel("WR", p.wr);
    // kSeries has no text for this column, so a fallback name and 2 decimals stand in without a
    // metric, the same as in setExtraMetric().
    _properties[extra].label = _extraMetric ? _extraMetric->label : QStringLiteral("第三个数");
    _properties[extra].decimals = _extraMetric ? _extraMetric->precision : 2;
}

// ---- rows and queries -------------------------------------------------------------------------

std::span<const KlineBar> RevealDataSource::warmupBars() const {
    return std::span<const KlineBar>(_sequence).first(static_cast<std::size_t>(_warmupLength));
}

std::span<const KlineBar> RevealDataSource::revealedBars() const {
    // A view into _sequence: it must not be used after the sequence grows or is replaced.
    return std::span<const KlineBar>(_sequence).subspan(static_cast<std::size_t>(_warmupLength));
}

double RevealDataSource::pointValue(int row) const {
    if (row < 0 || row >= rowCount()) return kNaN;
    return _viewBars[std::size_t(row)].index;
}

int RevealDataSource::columnOf(QStringView key) {
    // An unknown key gives −1, which value() answers with NaN and columnValues() with an empty
    // span, so the result can be passed on unchecked.
    return columnsByKey().value(key.toString(), -1);
}

double RevealDataSource::value(int column, int row) const {
    if (column < 0 || column >= columnCount || row < 0 || row >= rowCount()) return kNaN;
    return _columns[std::size_t(column)][std::size_t(row)];
}

std::span<const double> RevealDataSource::columnValues(int column) const {
    if (column < 0 || column >= columnCount) return {};
    return _columns[std::size_t(column)];
}

std::optional<KlineBar> RevealDataSource::barAtRow(int row) const {
    if (row < 0 || row >= int(_viewBars.size())) return std::nullopt;
    return _viewBars[std::size_t(row)];
}

VlBarTrend RevealDataSource::trendAt(int row) const {
    // Flat is also the answer for a row that does not exist.
    if (row < 0 || row >= int(_trends.size())) return VlBarTrend::flat;
    return _trends[std::size_t(row)];
}

std::optional<BarSpan> RevealDataSource::spanOfRow(int row) const {
    if (row < 0 || row >= int(_spans.size())) return std::nullopt;
    return _spans[std::size_t(row)];
}

int RevealDataSource::viewRowOfBarIndex(int index) const {
    if (_rowOfPosition.empty()) return 0;
    // Revealed bars are taken to be numbered from 0 without gaps: with 20 warm-up bars, index 3 is
    // position 23. The sum is 64 bits wide so that a huge index cannot overflow, and the clamp
    // turns one beyond either end into the first or last row.
    const qint64 position = qint64(_warmupLength) + index;
    const qint64 clamped = std::clamp<qint64>(position, 0, qint64(_rowOfPosition.size()) - 1);
    return _rowOfPosition[std::size_t(clamped)];
}

std::optional<VlPriceExtent> RevealDataSource::extentOf(int from, int to) const {
    const int rows = rowCount();
    from = std::max(from, 0);
    to = std::min(to, rows - 1);
    if (rows == 0 || to < from) return std::nullopt;
    VlPriceExtent extent;
    extent.hi = -std::numeric_limits<double>::infinity();
    extent.lo = std::numeric_limits<double>::infinity();
    extent.hiRow = extent.loRow = from;
    for (int row = from; row <= to; ++row) {
        const KlineBar& bar = _viewBars[std::size_t(row)];
        // Strict comparisons keep the first of several equal extremes and pass over NaN.
        if (bar.high > extent.hi) {
            extent.hi = bar.high;
            extent.hiRow = row;
        }
        if (bar.low < extent.lo) {
            extent.lo = bar.low;
            extent.loRow = row;
        }
    }
    // Still at the starting infinities when no bar had a usable high or low.
    if (extent.hi < extent.lo) return std::nullopt;
    extent.firstClose = _viewBars[std::size_t(from)].close;
    extent.lastClose = _viewBars[std::size_t(to)].close;
    return extent;
}

// Day rows map one to one to positions, so the rows come in order.
QList<int> RevealDataSource::minuteDayRows() const {
    if (!_minuteDays || _period != VlPeriod::day) return {};
    // Flags of bars not yet revealed have no row.
    const int flags = std::min<int>(int(_minuteDays->size()), revealedCount());
    QList<int> rows;
    // Flag 0 belongs to the first revealed bar: with 20 warm-up bars, flag 3 marks row 23.
    for (int position = 0; position < flags; ++position)
        if (_minuteDays->at(position)) rows.append(_warmupLength + position);
    return rows;
}

bool RevealDataSource::hasMinuteDayAt(int row) const {
    if (!_minuteDays || _period != VlPeriod::day) return false;
    // The same limits as in minuteDayRows(), so both agree on a row; a warm-up row gives a
    // negative position and is ruled out before at() is reached.
    const int position = row - _warmupLength;
    return position >= 0 && position < std::min<int>(int(_minuteDays->size()), revealedCount()) &&
           _minuteDays->at(position);
}

bool RevealDataSource::minuteDotsVisible() const { return _minuteDaysMixed && _period == VlPeriod::day; }

// Counts from the first revealed row: with 20 warm-up rows, row 22 is #3, and a warm-up row comes
// out negative and gets no label.
QString RevealDataSource::dailyLabelOfRow(int row) const { return formatPoint(row - _warmupLength, std::nullopt); }

QString RevealDataSource::pointLabelAt(int row) const {
    // A row past the end has no value and is numbered by its own place instead.
    return formatPoint(row, row >= 0 && row < rowCount() ? std::optional(pointValue(row)) : std::nullopt);
}

QString RevealDataSource::formatPoint(double point, std::optional<double> value) {
    // A whole `value` is preferred to `point`. Both count from 0 and the label from 1: value 41
    // prints #42, and point 2.7 without a value prints #3. Negative or non-finite numbers give an
    // empty label.
    const bool integral = value && std::isfinite(*value) && std::trunc(*value) == *value;
    const double n = std::floor(integral ? *value : point);
    if (!std::isfinite(n) || n < 0) return QString();
    return QLatin1Char('#') + formatFixed(n + 1, 0);
}

}  // namespace vl
