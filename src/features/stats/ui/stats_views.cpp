/*
 * Builds the widgets and sentences that a statistics page is put together from. The widget
 * builders take their sizes and fonts from the shared StatsStyle and return a widget without a
 * parent, which belongs to the caller until it is put into a layout. The text builders are pure
 * functions of report values: they leave out a number the report lacks instead of showing a zero,
 * and fall back to a short "not enough games yet" line where a bucket or cell cannot be compared.
 */
#include "features/stats/ui/stats_views.h"

#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/layout/vl_boxes.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_styles.h"
#include "features/stats/model/stats_format.h"
#include "features/stats/ui/stats_style.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vl {
namespace {

// The fewest values for which trendText() also tells the latest step; three values give the
// sentence without it.
constexpr int kTailValues = 4;

class Card : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // The style is looked up on each paint, not kept in the card. The fill goes first so that the
    // border, drawn along the same path, stays visible on top of it.
    void paintEvent(QPaintEvent*) override {
        const StatsStyle& s = StatsStyle::of();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = vlBorderPath(QRectF(rect()), s.radius, 1);
        painter.fillPath(path, s.surface);
        painter.setPen(QPen(s.border, 1));
        painter.drawPath(path);
    }
};

// A sentence narrower than the column that holds it: the column asks its height at the column's
// width, so it answers for the width it will be given, or a wrapped last line would be cut.
class Say : public VlTextLabel {
public:
    using VlTextLabel::VlTextLabel;
    // For example, a column 1000 px wide asks for the height at 1000, but a label limited to 720
    // is measured at 720, where the text may need one more line.
    int heightForWidth(int width) const override { return VlTextLabel::heightForWidth(qMin(width, maximumWidth())); }
};

// Two decimals with a sign and no unit; trendText() writes the unit in words where it is wanted.
QString signedPp(double x) { return formatSigned(x, 2); }

}  // namespace

// Adding `child` to the card's layout makes the card its parent, so the card deletes it. `key`
// becomes the object name, by which the card can be found again.
QWidget* statsCard(const QString& key, const QString& title, const std::optional<QString>& subtitle, QWidget* child) {
    const StatsStyle& s = StatsStyle::of();
    auto* card = new Card;
    card->setObjectName(key);
    auto* column = vlColumn(card);
    column->setContentsMargins(s.s16, s.s16, s.s16, s.s16);
    column->addWidget(new VlHeading(title, s.title));
    // Without a subtitle its gap is left out too, so the title is followed by the 12 px space
    // alone.
    if (subtitle) {
        column->addSpacing(s.s4);
        VlTextLabel* line = vlText(*subtitle, s.small, &VlPalette::faint);
        line->setLineHeight(s.sayLineHeight);
        column->addWidget(line);
    }
    column->addSpacing(s.s12);
    column->addWidget(child);
    return card;
}

// The box carries `key` as its name and the figure gets the same key with "-value" appended, so
// the two can be looked up apart.
QWidget* statsMetric(const QString& key, const QString& label, const QString& value) {
    const StatsStyle& s = StatsStyle::of();
    auto* box = new QWidget;
    box->setObjectName(key);
    auto* column = vlColumn(box, s.s2);
    column->addWidget(vlText(label, s.small, &VlPalette::faint));
    column->addWidget(vlFigureLabel(value, {15, 600}, &VlPalette::text, key + QStringLiteral("-value")));
    return box;
}

QWidget* statsSay(const QString& text) {
    const StatsStyle& s = StatsStyle::of();
    auto* label = new Say(text, s.small, &VlPalette::faint);
    label->setLineHeight(s.sayLineHeight);
    label->setMaximumWidth(s.sayMaxWidth);
    return label;
}

// `values` must not be empty: the last value, the lowest and the highest are read without a check.
// For 1, -2, 3, 2.5 the sentence gives 4 buckets, the latest 2.5, the best 3, the worst -2 and a
// latest step of 2.5 - 3 = -0.5.
QString trendText(const QList<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    QString text = QStringLiteral("超额趋势折线：") + QString::number(values.size()) + QStringLiteral(" 个桶，最新一桶 ") + signedPp(values.last()) +
                   QStringLiteral(" 个百分点，中途最好 ") + signedPp(*high) + QStringLiteral("、最差 ") + signedPp(*low);
    if (values.size() >= kTailValues) text += QStringLiteral("，最近一段 ") + signedPp(values.last() - values[values.size() - 2]);
    return text + QStringLiteral("；0 那条线是跟「一直拿着」打平。");
}

// One number out of excess, win rate and fees is enough for the full line, in which the absent
// ones are skipped one by one. With none of them the line keeps only the key and the count of
// games.
QString bucketLine(const TrendBucket& bucket) {
    if (!bucket.excessPp && !bucket.winRate && !bucket.fees)
        return bucket.key + QStringLiteral(" · ") + QString::number(bucket.games) + QStringLiteral(" 局（还不够比高低）");
    QStringList parts{bucket.key, QString::number(bucket.games) + QStringLiteral(" 局")};
    if (const auto rate = vlWinRate(bucket.winRate, bucket.winRateLo, bucket.winRateHi)) parts << QStringLiteral("胜率 ") + *rate;
    if (bucket.excessPp) parts << QStringLiteral("超额 ") + vlPp(*bucket.excessPp);
    if (bucket.fees) parts << QStringLiteral("费用 ") + formatFixed(*bucket.fees, 1) + QStringLiteral(" 元");
    return parts.join(QStringLiteral(" · "));
}

// Unlike bucketLine(), this goes by the cell's own flag: an unreliable cell shows only its count,
// even when it carries a win rate or an excess.
QString cellLine(const MatrixCell& cell) {
    if (!cell.reliable) return cell.pattern + QStringLiteral(" · ") + QString::number(cell.n) + QStringLiteral(" 局（还不够比高低）");
    QStringList parts{cell.pattern, QString::number(cell.n) + QStringLiteral(" 局")};
    if (const auto rate = vlWinRate(cell.winRate, cell.winRateLo, cell.winRateHi)) parts << QStringLiteral("胜率 ") + *rate;
    if (cell.excessPp) parts << QStringLiteral("超额 ") + vlPp(*cell.excessPp);
    return parts.join(QStringLiteral(" · "));
}

// First fixes the order of the modes without duplicates, then collects the cells of each. With
// modes a, b and cells of c, a, c the order is a, b, c; b has no cells and is dropped, which
// leaves a with one cell and c with two, in the order they came.
QList<QPair<QString, QList<MatrixCell>>> groupedByMode(const ReportMatrix& matrix) {
    QStringList order;
    for (const QString& mode : matrix.modes)
        if (!order.contains(mode)) order << mode;
    for (const MatrixCell& cell : matrix.cells)
        if (!order.contains(cell.mode)) order << cell.mode;
    QList<QPair<QString, QList<MatrixCell>>> groups;
    for (const QString& mode : order) {
        QList<MatrixCell> cells;
        for (const MatrixCell& cell : matrix.cells)
            if (cell.mode == mode) cells << cell;
        if (!cells.isEmpty()) groups.append({mode, cells});
    }
    return groups;
}

// Looks only at which numbers are present, not at whether the row is reliable; that choice is left
// to the caller.
QStringList skillFacts(const ReportSkill& row) {
    QStringList facts;
    if (const auto rate = vlWinRate(row.winRate, row.winRateLo, row.winRateHi)) facts << QStringLiteral("胜率 ") + *rate;
    if (row.excessPp) facts << QStringLiteral("超额 ") + vlPp(*row.excessPp);
    if (row.holdBars) facts << QStringLiteral("平均持有 ") + formatFixed(*row.holdBars, 1) + QStringLiteral(" 根");
    if (row.maxDrawdown) facts << QStringLiteral("最深回撤 ") + formatFixed(*row.maxDrawdown, 1) + QStringLiteral("%");
    return facts;
}

}  // namespace vl
