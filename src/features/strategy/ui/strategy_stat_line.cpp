/*
 * Lays out a strategy's training record as wrapped rows of text cells and a painted win-rate bar.
 * The StrategyStatLine constructor builds everything once: it asks the strategy for its standing
 * against the minimum and, when that is not ok, stops after the standing text; otherwise it goes
 * on to the wins, the bar, the comparison with holding and, if asked, the detailed figures. A
 * figure that is absent leaves out its cell. The details sheet shows the same widget with the
 * detailed flag on.
 */
#include "features/strategy/ui/strategy_stat_line.h"

#include "design/controls/vl_figure.h"
#include "core/text/number_format.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_win_rate_bar.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_theme.h"
#include "features/strategy/model/strategy_texts.h"
#include "features/strategy/ui/strategy_widgets.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vl {
namespace {

QWidget* cell(const QString& text, VlColorRole color) {
    return strategyText(text, vlFigureFont({12}), color);
}

QWidget* wrapOf(const QList<QWidget*>& cells) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    return strategyFlow(cells, st.gapMedium, st.gapHair, VlWrap::Align::center);
}

QString gamesText(int n) { return QStringLiteral("练了 %1 局").arg(n); }

// Needs wins to be set; the caller checks it. With 9 wins in 20 games of which 18 were scored the
// text reads 赢 9 / 18 局; with nScored missing or also 20 the denominator adds nothing and it reads
// 赢 9 局.
QString winsText(const StrategyStats& stats) {
    if (!stats.nScored || *stats.nScored == stats.n) return QStringLiteral("赢 %1 局").arg(*stats.wins);
    return QStringLiteral("赢 %1 / %2 局").arg(*stats.wins).arg(*stats.nScored);
}

// May return an empty list, since each figure is optional by itself. The win rate is the
// exception: it appears only together with both ends of its interval.
QList<QWidget*> detailCells(const StrategyStats& s) {
    QList<QWidget*> cells;
    if (s.winRate && s.winRateLo && s.winRateHi)
        cells << cell(QStringLiteral("胜率 ") + fractionPct(*s.winRate) + u'（' + fractionPct(*s.winRateLo) + u'~' +
                          fractionPct(*s.winRateHi) + u'）',
                      &VlPalette::muted);
    if (s.profitFactor)
        cells << cell(QStringLiteral("盈亏比 ") + formatFixed(*s.profitFactor, 2) +
                          QStringLiteral("（赚的那些局一共赚的 ÷ 亏的那些局一共亏的）"),
                      &VlPalette::muted);
    if (s.holdBars) cells << cell(QStringLiteral("平均持仓 ") + formatFixed(*s.holdBars, 1) + QStringLiteral(" 根"), &VlPalette::muted);
    // A trend can be there without a delta, so both levels are tested before the value is read.
    if (s.recentTrend && s.recentTrend->delta) cells << cell(recentTrendText(*s.recentTrend->delta), &VlPalette::muted);
    return cells;
}

}  // namespace

StrategyWinRateBar::StrategyWinRateBar(qreal rate, qreal low, qreal high, QWidget* parent)
    : QWidget(parent), _rate(rate), _low(low), _high(high) {
    setFixedSize(_st->winBarSize);
    // The bar is only painted and holds no text, so assistive technology gets the rate and its
    // interval from this name.
    setAccessibleName(QStringLiteral("胜率 ") + fractionPct(rate) + QStringLiteral("，区间 ") + fractionPct(low) +
                      QStringLiteral(" 到 ") + fractionPct(high));
}

void StrategyWinRateBar::paintEvent(QPaintEvent*) {
    // Looked up at each paint and not stored, so a repaint picks up the palette of the theme then
    // in force.
    const VlPalette& p = VlTheme::of(this).palette();
    QPainter painter(this);
    VlWinRateBarPainter{_rate, _low, _high, p.border, vlAlpha(p.muted, _st->winBandOpacity), p.text, p.faint}.paint(
        painter, QRectF(rect()));
}

StrategyStatLine::StrategyStatLine(const TrainStrategy& strategy, std::optional<int> minimum, bool detailed, QWidget* parent)
    : QWidget(parent) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, st.gapTiny, 0, 0);
    column->setSpacing(0);
    // A strategy without stats counts as 0 games, which leaves out the count cell below, so the
    // standing text stands alone.
    const int n = strategy.stats ? strategy.stats->n : 0;
    const StrategyStanding standing = strategy.standing(minimum);
    if (!standing.ok) {
        QList<QWidget*> cells;
        if (n > 0) cells << cell(gamesText(n), &VlPalette::text);
        cells << cell(standing.text, &VlPalette::muted);
        column->addWidget(wrapOf(cells));
        return;
    }
    // Relies on standing() being ok only for a strategy that has stats; nothing past the early
    // return tests this again.
    const StrategyStats& s = *strategy.stats;
    QList<QWidget*> head{cell(gamesText(n), &VlPalette::text)};
    if (s.wins) head << cell(winsText(s), &VlPalette::text);
    if (s.winRate && s.winRateLo && s.winRateHi) head << new StrategyWinRateBar(*s.winRate, *s.winRateLo, *s.winRateHi);
    column->addWidget(wrapOf(head));
    if (s.excessPp) {
        column->addSpacing(st.gapHair);
        column->addWidget(cell(vsHoldText(*s.excessPp), &VlPalette::muted));
    }
    if (!detailed) return;
    column->addSpacing(st.gapSmall);
    // Each detail goes straight into the column and gets a line of its own, unlike the head cells,
    // which share a wrapping row.
    for (QWidget* detail : detailCells(s)) column->addWidget(detail);
    column->addSpacing(st.gapSmall);
    column->addWidget(strategyText(QStringLiteral("这些成绩只跟你自己比：每一局的题是你自己挑的，跟「今日一题」那张全网同一道的榜不可比。"),
                                   st.note, &VlPalette::faint, QStringLiteral("strategy-scope-note")));
}

QCoro::Task<void> showStrategyStatDetails(QWidget* context, TrainStrategy strategy, std::optional<int> minimum) {
    // Named locals: the builder and the task must not be temporaries of the co_await.
    const std::function<QWidget*(VlSheetRoute*)> builder = [strategy, minimum](VlSheetRoute* route) -> QWidget* {
        const StrategyStyle& st = vlStyle<StrategyStyle>();
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new StrategyStatLine(strategy, minimum, true));
        auto* close = new VlButton(VlButtonVariant::tertiary, QStringLiteral("知道了"));
        close->setObjectName(QStringLiteral("strategy-details-close"));
        // The route is the connection's context object, so the lambda cannot run after the route
        // is gone.
        QObject::connect(close, &QPushButton::clicked, route, [route] { route->close(true); });
        auto* footer = new QWidget;
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        row->addWidget(close);
        auto* sheet = new VlSheet(body, footer, st.detailsHeightFactor);
        sheet->setTitle(strategyText(strategy.name, st.heading, &VlPalette::text), st.gapSmall + column->spacing());
        sheet->setFitsContentWidth(true);
        return sheet;
    };
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(VlSheetId::strategyDetails, context, builder);
    // The result is dropped: the close button and any other way of dismissing the sheet end the
    // task alike.
    co_await shown;
}

}  // namespace vl
