/*
 * Computes the geometry of a lesson chart without painting it: price range, candle bodies and
 * wicks, zone bands, an optional lower pane and the rectangles of the labels.
 * LearnChartLayout::compute hands the data to a Builder, whose steps fill one layout and a set of
 * shared measures. Widths are settled first, then the rows of marks, which decide the heights, and
 * then the labels, placed against what already stands. Scales map values to pixels through yOf and
 * ySub, which need their ranges and panes set beforehand.
 */
#include "features/learn/ui/learn_chart_layout.h"

#include "core/text/number_format.h"
#include "design/theme/vl_fonts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vl {
namespace {

constexpr qreal kInf = std::numeric_limits<qreal>::infinity();
constexpr qreal kFlat = 1e-9;
// The margins are fractions of the range, added at both ends.
constexpr qreal kPriceMargin = 0.04;
constexpr qreal kSubMargin = 0.06;
// The highest row index, counted from 0, so marks use up to three rows on a side.
constexpr int kMaxMarkRow = 2;

// Strict: rectangles that only touch do not overlap.
bool overlaps(const QRectF& a, const QRectF& b) {
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() && b.bottom() > a.top();
}

// Starts inverted, so the first finite value sets both ends. settle comes after the last value: it
// turns what was seen into a range of positive height.
struct Range {
    qreal low = kInf;
    qreal high = -kInf;
    void see(std::optional<double> v) {
        // Gaps and non-finite values are passed over; a single one would otherwise spoil the whole
        // scale.
        if (!v || !std::isfinite(*v)) return;
        low = std::min(low, static_cast<qreal>(*v));
        high = std::max(high, static_cast<qreal>(*v));
    }
    void settle(qreal margin) {
        if (!std::isfinite(low) || !std::isfinite(high)) {
            low = 0;
            high = 1;
        }
        // A flat range would make yOf and ySub divide by zero. For a lone value of 5 the pad is
        // 0.05, giving 4.95 to 5.05 before the margin.
        if (high - low < kFlat) {
            const qreal pad = std::max(std::fabs(low) * 0.01, 0.01);
            low -= pad;
            high += pad;
        }
        // A range of 100 to 200 with a margin of 0.04 becomes 96 to 204.
        const qreal widen = (high - low) * margin;
        low -= widen;
        high += widen;
    }
};

// Values below 1 get a third decimal, since two would hide small differences.
int priceDigits(double x) { return std::fabs(x) >= 1 ? 2 : 3; }

// Shared state of one computation.
class Builder {
public:
    // The builder keeps a reference to the data, and the placed marks point into it, so the data
    // must outlive the computation.
    Builder(const LearnChartData& data, qreal scale, qreal width) : _data(data), _width(width) {
        _out.scale = scale;
        _markPx = learnLabelFontSize(LearnLabelKind::mark, scale);
        _axisPx = learnLabelFontSize(LearnLabelKind::axis, scale);
        // The height comes from the font metrics and not from the characters, so one sample serves
        // for the labels of this size.
        _lineHeight = learnChartText(QStringLiteral("量"), _markPx).height;
        _rowHeight = _lineHeight + 4;
        _n = static_cast<int>(data.bars.size());
    }

    // The order matters. The axis width needs the price range, the plot needs the axis width, and
    // the mark rows need the plot; the row counts then fix the price pane. lowerPane sets the
    // canvas size that inCanvas tests, and candles must exist before mark and tag labels look at
    // them. levelLabels avoids the zone, mark and tag labels added before it, but not the axis,
    // legend and lower-pane labels that follow.
    LearnChartLayout run() {
        priceRange();
        axis();
        horizontal();
        const auto above = rowsFor(true);
        const auto below = rowsFor(false);
        vertical(rowCount(above), rowCount(below));
        lowerPane();
        candles();
        zoneLabels();
        markLabels(above, true);
        markLabels(below, false);
        tagLabels();
        levelLabels();
        axisLabels();
        for (const LearnChartLabel& legend : _legend) _out.labels.append(legend);
        subLevelLabels();
        return _out;
    }

private:
    struct PlacedMark {
        const LearnMark* mark;
        qreal left;
        qreal width;
        int row;
    };

    void priceRange() {
        Range r;
        for (const KlineBar& bar : _data.bars) {
            r.see(bar.low);
            r.see(bar.high);
        }
        // A line may hold more or fewer values than there are bars; those beyond the last bar do
        // not affect the scale.
        for (const LearnLine& line : _data.lines)
            for (int i = 0; i < std::min(_n, static_cast<int>(line.values.size())); ++i) r.see(line.values[i]);
        for (const LearnLevel& level : _data.levels) r.see(level.price);
        for (const LearnTag& tag : _data.tags) r.see(tag.price);
        if (!std::isfinite(r.low) || !std::isfinite(r.high)) r = Range{0, 1};
        // Kept from before the margin is added, so the axis names the data's real extremes and not
        // the widened ends.
        _dataLow = r.low;
        _dataHigh = r.high;
        r.settle(kPriceMargin);
        _out.low = r.low;
        _out.high = r.high;
    }

    void axis() {
        // Highest, middle and lowest value; equal ones are left out, so a flat chart gets a single
        // axis label.
        for (qreal v : {_dataHigh, (_dataHigh + _dataLow) / 2, _dataLow})
            if (!_axisValues.contains(v)) _axisValues.append(v);
        qreal widest = 0;
        for (qreal v : _axisValues) widest = std::max(widest, learnChartText(axisText(v), _axisPx).width);
        _axisWidth = widest + 8;
        // The axis may take at most half of the width. At a width of 100 an axis of 60 would leave
        // 40 for the plot, so it is dropped; a width of 0 is what axisShown reads as hidden.
        if (_width - _axisWidth < _width / 2) _axisWidth = 0;
    }
    bool axisShown() const { return _axisWidth > 0; }
    static QString axisText(qreal v) { return formatFixed(v, priceDigits(v)); }

    void horizontal() {
        _plotRight = std::max(_width - _axisWidth, qreal(1));
        _plotWidth = _plotRight;
        // compute returns early when there are no bars, so _n is at least 1 here.
        _out.slot = std::min(_plotWidth / _n, LearnChartLayout::kMaxSlot);
        // When the cap on the slot leaves space over, the bars are centred as a group: 10 slots of
        // 20 in a plot of 300 leave 50 on each side, so the first centre is at 60.
        _out.firstCentre = (_plotWidth - _n * _out.slot) / 2 + _out.slot / 2;
        _bodyWidth = _out.bodyWidth();
    }

    QList<PlacedMark> rowsFor(bool above) {
        QList<const LearnMark*> marks;
        for (const LearnMark& mark : _data.marks)
            if (mark.above == above) marks.append(&mark);
        // Going from left to right fills the rows predictably; the stable sort keeps marks on the
        // same bar in their given order.
        std::stable_sort(marks.begin(), marks.end(), [](const LearnMark* a, const LearnMark* b) { return a->i < b->i; });
        QList<PlacedMark> placed;
        for (const LearnMark* mark : marks) {
            const qreal w = learnChartText(mark->text, _markPx, std::max(_plotWidth - 4, qreal(0))).width + 4;
            // The inner max keeps the upper bound from falling below 0, which std::clamp does not
            // allow.
            const qreal left = std::clamp(_out.xOf(mark->i) - w / 2, qreal(0), std::max(qreal(0), _plotRight - w));
            // Takes the first row without a conflict. The last row is accepted untested, so marks
            // that fit nowhere else gather there.
            int row = 0;
            while (row < kMaxMarkRow && conflicts(placed, row, left, w)) ++row;
            placed.append({mark, left, w, row});
        }
        return placed;
    }
    // Marks in one row keep a gap of 2: beside one that spans 10 to 40, a mark starting at 41
    // conflicts and one starting at 42 fits.
    static bool conflicts(const QList<PlacedMark>& placed, int row, qreal left, qreal w) {
        for (const PlacedMark& p : placed)
            if (p.row == row && p.left - 2 < left + w && p.left + p.width + 2 > left) return true;
        return false;
    }
    static int rowCount(const QList<PlacedMark>& placed) {
        int highest = -1;
        for (const PlacedMark& p : placed) highest = std::max(highest, p.row);
        return highest + 1;
    }

    void vertical(int rowsAbove, int rowsBelow) {
        _axisHalf = 4 + (axisShown() ? learnChartText(QStringLiteral("0"), _axisPx).height / 2 : 0);
        const qreal zoneRoom = _data.zones.isEmpty() ? 0 : _lineHeight + 8;
        // Room for the zone labels and the mark rows, but at least half an axis label so that the
        // top one is not cut. With a line height of 14, a zone and one row of marks give 22 + 4 +
        // 18 = 44.
        const qreal priceTop = std::max(zoneRoom + 4 + rowsAbove * _rowHeight, _axisHalf);
        _out.price = QRectF(0, priceTop, _plotRight, LearnChartLayout::kPriceHeight);
        // The lower end of the price area including the marks below it; zone bands and tag labels
        // reach down to here and the lower pane starts 8 further on.
        _bandEnd = _out.price.bottom() + std::max(rowsBelow * _rowHeight + 4, _axisHalf);
    }

    void lowerPane() {
        qreal height = _bandEnd;
        if (_data.sub && _data.sub->isVolume()) {
            _out.volume = true;
            _out.sub = QRectF(0, _bandEnd + 8, _plotRight, LearnChartLayout::kVolumeHeight);
            height = _out.sub->bottom();
        } else if (_data.sub) {
            // The legend is laid out first because the rows it wraps to push the pane down.
            const qreal legendHeight = legend();
            _out.sub = QRectF(0, _bandEnd + 8 + legendHeight, _plotRight, LearnChartLayout::kSubHeight);
            height = _out.sub->bottom();
            subRange();
        }
        // The height is known only now; inCanvas must not be used before this.
        _out.size = QSizeF(_width, height);
    }

    qreal legend() {
        qreal cursor = 0;
        int row = 0;
        int index = 0;
        for (const auto& [name, values] : _data.sub->series) {
            const qreal w = std::min(learnChartText(name, _markPx, std::max(_plotWidth - 8, qreal(0))).width + 8, _plotWidth);
            qreal start = cursor;
            // An entry that does not fit starts a new row, unless it is already first in its row.
            // In a plot of 200, entries 90 wide start at 0 and 94, and the third, due at 188,
            // wraps to 0.
            if (cursor > 0 && cursor + w > _plotRight) {
                ++row;
                start = 0;
            }
            const qreal top = _bandEnd + 8 + row * _rowHeight;
            // Held back in _legend and added by run after the axis labels; the index ties the
            // entry to its series.
            _legend.append({LearnLabelKind::subLegend, name, index++, QRectF(start, top, w, _lineHeight), std::nullopt});
            cursor = start + w + 4;
        }
        return _legend.isEmpty() ? 0 : (row + 1) * _rowHeight;
    }

    void subRange() {
        Range r;
        const LearnChartSub& sub = *_data.sub;
        for (const auto& [name, values] : sub.series)
            for (int i = 0; i < std::min(_n, static_cast<int>(values.size())); ++i) r.see(values[i]);
        if (sub.hist) {
            // Histogram bars grow from zero, so zero must be on the scale even if the values all
            // lie on one side of it.
            r.see(0.0);
            for (int i = 0; i < std::min(_n, static_cast<int>(sub.hist->size())); ++i) r.see((*sub.hist)[i]);
        }
        for (double level : sub.levels) r.see(level);
        r.settle(kSubMargin);
        _out.subLow = r.low;
        _out.subHigh = r.high;
    }

    void candles() {
        for (int i = 0; i < _n; ++i) {
            const KlineBar& bar = _data.bars[i];
            const qreal x = _out.xOf(i);
            const qreal top = _out.yOf(std::max(bar.open, bar.close));
            // y grows downwards, so the higher price is the top. A bar that opens and closes at
            // the same price still gets a body one pixel high.
            const qreal bottom = std::max(_out.yOf(std::min(bar.open, bar.close)), top + 1);
            _out.candles.append({x, QRectF(QPointF(x - _bodyWidth / 2, top), QPointF(x + _bodyWidth / 2, bottom)),
                                 _out.yOf(bar.high), _out.yOf(bar.low)});
        }
    }

    // Moves the rectangle without changing its size.
    QRectF inCanvas(QRectF r) const {
        if (r.left() < 0)
            r.moveLeft(0);
        else if (r.right() > _out.size.width())
            r.moveLeft(r.left() - (r.right() - _out.size.width()));
        if (r.top() < 0)
            r.moveTop(0);
        else if (r.bottom() > _out.size.height())
            r.moveTop(r.top() - (r.bottom() - _out.size.height()));
        return r;
    }
    // Zone, mark, tag and level labels are stored with their whole text although the width was
    // measured on a shortened one, so the rectangle can be narrower than the text.
    void add(LearnLabelKind kind, const QString& text, const QRectF& rect, std::optional<QLineF> leader = std::nullopt) {
        _out.labels.append({kind, text, std::nullopt, rect, leader});
    }

    void zoneLabels() {
        for (const LearnZone& zone : _data.zones) {
            // Half a slot is added beyond both end bars, so a zone from bar 2 to bar 4 covers
            // three whole slots.
            const QRectF band(QPointF(_out.xOf(zone.from) - _out.slot / 2, 0), QPointF(_out.xOf(zone.to) + _out.slot / 2, _bandEnd));
            _out.zoneBands.append(band);
            const qreal room = band.width() - 8;
            // The band is already recorded, so a zone too narrow for its label is still shown.
            if (zone.text.isEmpty() || room < _lineHeight) continue;
            const qreal w = std::min(learnChartText(zone.text, _markPx, std::max(room - 8, qreal(0))).width + 8, room);
            add(LearnLabelKind::zone, zone.text, inCanvas(QRectF(band.left() + 4, 4, w, _lineHeight)));
        }
    }

    void markLabels(const QList<PlacedMark>& placed, bool above) {
        for (const PlacedMark& p : placed) {
            // The mark's bar number indexes the candles directly and so must be that of an
            // existing bar.
            const LearnCandleGeom& candle = _out.candles[p.mark->i];
            // Row 0 is the one nearest to the price pane on both sides; further rows move away
            // from it.
            const qreal top = above ? _out.price.top() - (p.row + 1) * _rowHeight : _out.price.bottom() + 4 + p.row * _rowHeight;
            const QRectF rect = inCanvas(QRectF(p.left, top, p.width, _lineHeight));
            // A leader is added only when the label stands more than 2 clear of the wick's end.
            std::optional<QLineF> leader;
            if (above && rect.bottom() < candle.highY - 2)
                leader = QLineF(candle.x, candle.highY - 2, candle.x, rect.bottom());
            if (!above && rect.top() > candle.lowY + 2)
                leader = QLineF(candle.x, candle.lowY + 2, candle.x, rect.top());
            add(LearnLabelKind::mark, p.mark->text, rect, leader);
        }
    }

    // Counts the candles a label would cover, taking each as a box of body width from its high to
    // its low.
    int hits(const QRectF& r) const {
        int count = 0;
        for (const LearnCandleGeom& c : _out.candles)
            if (r.left() < c.x + _bodyWidth / 2 && r.right() > c.x - _bodyWidth / 2 && c.lowY > r.top() && c.highY < r.bottom())
                ++count;
        return count;
    }

    void tagLabels() {
        QList<const LearnTag*> tags;
        for (const LearnTag& tag : _data.tags) tags.append(&tag);
        // From the highest price down, so that a label pushed below an earlier one moves in the
        // direction of its own price.
        std::stable_sort(tags.begin(), tags.end(), [](const LearnTag* a, const LearnTag* b) { return a->price > b->price; });
        QList<QRectF> placed;
        for (const LearnTag* tag : tags) {
            const qreal x = _out.xOf(tag->i);
            const qreal y = _out.yOf(tag->price);
            const qreal w = learnChartText(tag->text, _markPx, std::max(_plotWidth / 2, qreal(0))).width + 8;
            const auto at = [&](bool right) {
                const qreal raw = right ? x + _bodyWidth / 2 + 8 : x - _bodyWidth / 2 - 8 - w;
                const qreal left = std::clamp(raw, qreal(0), std::max(qreal(0), _plotRight - w));
                return QRectF(left, y - _lineHeight / 2, w, _lineHeight);
            };
            const bool preferRight = x >= _plotWidth / 2;
            QRectF rect = at(preferRight);
            const QRectF other = at(!preferRight);
            // The other side is taken only if it covers strictly fewer candles; a tie keeps the
            // preferred side.
            if (hits(other) < hits(rect)) rect = other;
            for (const QRectF& before : placed)
                if (overlaps(rect, before)) rect.moveTop(before.bottom() + 1);
            if (rect.bottom() > _bandEnd) rect.moveBottom(_bandEnd);
            rect = inCanvas(rect);
            placed.append(rect);
            // The leader ends at the label edge that faces the candle.
            const bool toLeftEdge = x < rect.center().x();
            const QPointF end(toLeftEdge ? rect.left() : rect.right(), rect.center().y());
            // From the body edge that faces the end: a label pushed back over its candle at the
            // plot's edge must not have its leader cross the body.
            const QPointF start(x < end.x() ? x + _bodyWidth / 2 : x - _bodyWidth / 2, y);
            add(LearnLabelKind::tag, tag->text, rect, QLineF(start, end));
        }
    }

    bool free(const QRectF& r) const {
        for (const LearnChartLabel& label : _out.labels)
            if (overlaps(r, label.rect)) return false;
        return true;
    }

    void levelLabels() {
        for (const LearnLevel& level : _data.levels) {
            if (level.text.isEmpty()) continue;
            const qreal y = _out.yOf(level.price);
            const qreal w = learnChartText(level.text, _markPx, std::max(_plotWidth - 8, qreal(0))).width + 8;
            const qreal right = _plotRight - 4 - w;
            const QRectF candidates[] = {
                inCanvas(QRectF(right, y - _lineHeight - 1, w, _lineHeight)),
                inCanvas(QRectF(right, y + 1, w, _lineHeight)),
                inCanvas(QRectF(4, y - _lineHeight - 1, w, _lineHeight)),
                inCanvas(QRectF(4, y + 1, w, _lineHeight)),
            };
            // The order is above the line at the right, below it at the right, then the same two
            // at the left. If none is free, the first is used despite the overlap.
            QRectF chosen = candidates[0];
            for (const QRectF& c : candidates)
                if (free(c)) {
                    chosen = c;
                    break;
                }
            add(LearnLabelKind::level, level.text, chosen);
        }
    }

    void axisLabels() {
        if (!axisShown()) return;
        for (qreal v : _axisValues) {
            const qreal y = _out.yOf(v);
            // The heights are recorded only while the axis is shown, because of the return above.
            _out.axisYs.append(y);
            const LearnChartText t = learnChartText(axisText(v), _axisPx);
            add(LearnLabelKind::axis, t.text, inCanvas(QRectF(_width - 4 - t.width, y - t.height / 2, t.width, t.height)));
        }
    }

    void subLevelLabels() {
        if (!_data.sub || _data.sub->isVolume() || !_out.sub) return;
        QList<double> levels = _data.sub->levels;
        // From the top down, so labels that collide are pushed below the one before, as with the
        // tags.
        std::stable_sort(levels.begin(), levels.end(), std::greater<double>());
        const qreal right = axisShown() ? _width - 4 : _plotRight - 4;
        QList<QRectF> placed;
        for (double v : levels) {
            const LearnChartText t = learnChartText(learnSubLevelText(v), _axisPx);
            QRectF rect(right - t.width, _out.ySub(v) - t.height / 2, t.width, t.height);
            for (const QRectF& before : placed)
                if (overlaps(rect, before)) rect.moveTop(before.bottom() + 1);
            rect = inCanvas(rect);
            placed.append(rect);
            add(LearnLabelKind::subLevel, t.text, rect);
        }
    }

    const LearnChartData& _data;
    qreal _width;
    LearnChartLayout _out;
    qreal _markPx = 0, _axisPx = 0, _lineHeight = 0, _rowHeight = 0;
    int _n = 1;
    qreal _dataLow = 0, _dataHigh = 1;
    QList<qreal> _axisValues;
    qreal _axisWidth = 0, _plotRight = 1, _plotWidth = 1, _bodyWidth = 1;
    qreal _axisHalf = 0, _bandEnd = 0;
    QList<LearnChartLabel> _legend;
};

}  // namespace

qreal learnLabelFontSize(LearnLabelKind kind, qreal scale) {
    // At a scale of 1.5 these two kinds come to 15 and the others to 16.5.
    const bool small = kind == LearnLabelKind::axis || kind == LearnLabelKind::subLevel;
    return (small ? 10 : 11) * scale;
}

// The number face without the figure piece: the chart's layout already multiplies every label
// size by its own scale (learnLabelFontSize), so the text scale must not apply a second time.
QFont learnChartFont(qreal px) { return vlNumFontUnscaled(px); }

LearnChartText learnChartText(const QString& text, qreal px, std::optional<qreal> maxWidth) {
    const QFontMetricsF metrics(learnChartFont(px));
    QString shown = text;
    // The width returned below is that of the shortened text, so callers reserve no more than is
    // shown.
    if (maxWidth) shown = metrics.elidedText(text, Qt::ElideRight, std::max(*maxWidth, qreal(0)));
    return {shown, metrics.horizontalAdvance(shown), metrics.height()};
}

// With a range of 96 to 204 and a pane 100 high ending at 200, the value 150 lies at 200 − 54 /
// 108 × 100 = 150. Values outside the range fall outside the pane.
qreal LearnChartLayout::yOf(double value) const {
    return price.bottom() - (value - low) / (high - low) * price.height();
}

qreal LearnChartLayout::ySub(double value) const {
    if (!sub) return 0;
    return sub->bottom() - (value - subLow) / (subHigh - subLow) * sub->height();
}

// Seventy percent of the slot, capped, and at least 1 so that crowded bars stay visible: a slot of
// 1 gives 1 and not 0.7.
qreal LearnChartLayout::bodyWidth() const { return std::max(std::min(slot * 0.7, kMaxBody), qreal(1)); }

LearnChartLayout LearnChartLayout::compute(const LearnChartData& data, qreal scale, qreal width) {
    if (data.bars.isEmpty()) return LearnChartLayout{};
    return Builder(data, scale, width).run();
}

QString learnSubLevelText(double value) {
    const double magnitude = std::fabs(value);
    const bool whole = std::floor(magnitude) == magnitude;
    const QString digits = formatFixed(magnitude, whole ? 0 : 2);
    // Drops the minus when the digits round to zero: 70 gives "70", −0.5 gives "−0.50" and −0.001
    // gives "0.00".
    const bool roundsToZero = formatFixed(0, whole ? 0 : 2) == digits;
    return (value < 0 && !roundsToZero ? QString(QChar(0x2212)) : QString()) + digits;
}

}  // namespace vl
