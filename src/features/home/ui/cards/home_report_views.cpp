/*
 * Turns a trainee profile and its session records into the report's widgets: the verdict card, the
 * bar charts and the link buttons. homeCharts passes the model's bar lists to chart(), which
 * measures one maximum over a list so that the bars of a card share a scale. A HomeBarRow builds a
 * one-line and a stacked arrangement up front, and its resize handler shows the one that suits the
 * width, judged by the measurements kept in HomeBarFit. Bar colours are resolved when a row is
 * built, so its tracks keep them until the row is built again.
 */
#include "features/home/ui/cards/home_report_views.h"

#include "core/router/router_provider.h"
#include "design/controls/vl_figure.h"
#include "design/controls/mini_line_chart.h"
#include "design/controls/vl_button.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_text_measure.h"
#include "design/layout/vl_wrap.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_theme.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QtMath>
#include <cmath>

namespace vl {
namespace {

// A bar's value prints with 2 decimals ("跑赢 1.00pp", "对一直拿着 +0.00pp"): its text and its bar take
// the accent from what prints as 0 or more, so a tie never shows in the colour of a loss.
VlColorRole barRole(double value) { return VlFigure(value, VlFigureFormat::fixed(2)).colour(VlSignColours::accentFromZero()); }

// Shared by the fit test and the labels: a sub line that needs three lines in the narrow label
// column sends its row to the stacked layout, where the sub line is not given this limit.
constexpr int kLabelLines = 2;

// The bar's track: one track, or two half tracks around a divider when signed.
class BarTrack : public QWidget {
public:
    // `fraction` is taken as a share from 0 to 1 and is not clamped here; HomeBarRow does that
    // before it builds the track.
    BarTrack(double value, qreal fraction, QColor colour, bool isSigned)
        : _value(value), _fraction(fraction), _colour(std::move(colour)), _signed(isSigned) {
        // A signed track is as tall as the taller of bar and divider, so that neither is cut off;
        // an unsigned one has no divider to make room for.
        setFixedHeight(std::max(HomeStyle::of().barHeight, isSigned ? HomeStyle::of().dividerHeight : 0));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const HomeStyle& s = HomeStyle::of();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the bar, since a signed track can be taller than the bar itself.
        const qreal top = (height() - s.barHeight) / 2.0;
        if (!_signed) {
            // The bar grows from the left edge: a width of 200 and a fraction of 0.25 paint 50 px.
            fill(painter, QRectF(0, top, width() * _fraction, s.barHeight));
            return;
        }
        const qreal centre = width() / 2.0;
        // The divider takes half its width from either side, so a full bar ends exactly at the
        // widget's edge. A width of 202 and a divider of 2 give a centre of 101 and a half of 100.
        const qreal half = centre - s.dividerWidth / 2.0;
        painter.fillRect(QRectF(centre - s.dividerWidth / 2.0, (height() - s.dividerHeight) / 2.0, s.dividerWidth, s.dividerHeight),
                         s.border);
        // The divider is painted by now, so a zero or non-finite value still shows where the
        // middle is.
        if (_value == 0 || !std::isfinite(_value)) return;
        const qreal length = half * _fraction;
        // A loss runs left from the divider and a gain runs right. With a width of 202, a divider
        // of 2 and a fraction of 0.5, a loss covers 50 to 100 and a gain 102 to 152.
        const qreal left = _value < 0 ? centre - s.dividerWidth / 2.0 - length : centre + s.dividerWidth / 2.0;
        fill(painter, QRectF(left, top, length, s.barHeight));
    }

private:
    void fill(QPainter& painter, const QRectF& box) {
        if (box.width() <= 0) return;
        const qreal radius = HomeStyle::of().barRadius;
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter.fillPath(path, _colour);
    }

    double _value;
    qreal _fraction;
    QColor _colour;
    bool _signed;
};

// Builds one card: heading, the `info` line, a row for each bar and, when given, `foot`.
// `isSigned` goes to the rows unchanged and decides between a full track and two halves around a
// divider.
QWidget* chart(const QString& title, const QList<HomeBar>& bars, bool isSigned, const QString& info,
               const std::optional<QString>& foot, const QString& key) {
    const HomeStyle& s = HomeStyle::of();
    auto* card = new HomeCard(key, s.s16);
    QVBoxLayout* column = card->column();
    column->setSpacing(0);
    column->addWidget(new VlHeading(title, s.heading));
    column->addWidget(vlText(info, s.small, &VlPalette::faint));
    // The rows divide by this one maximum, which keeps their lengths comparable: with a maximum of
    // 4, a signed bar of −1 fills a quarter of its half track.
    const double max = homeBarMax(bars);
    for (const HomeBar& bar : bars) {
        column->addSpacing(s.s8);
        column->addWidget(new HomeBarRow(bar, max, isSigned));
    }
    if (foot) {
        column->addSpacing(s.s8);
        column->addWidget(vlText(*foot, s.small, &VlPalette::faint));
    }
    return card;
}

// One button of homeLinks. `push` chooses between the router's push and its replace for
// `location`.
struct Link {
    QString label;
    QString key;
    QString location;
    bool push;
};

}  // namespace

// The badge is handed over to the card's layout and so becomes the card's child; with a null badge
// the headline stands alone.
QWidget* homeVerdictCard(const TrainProfile& profile, QWidget* tierBadge) {
    const HomeStyle& s = HomeStyle::of();
    const HomeVerdict verdict = HomeVerdict::of(profile);
    auto* card = new HomeCard(QStringLiteral("home-verdict-card"), s.s16);
    QVBoxLayout* column = card->column();
    auto* top = new QWidget;
    auto* row = vlRow(top, s.s8);
    const VlColorRole tone = verdict.tone > 0 ? &VlPalette::accent : verdict.tone < 0 ? &VlPalette::muted : &VlPalette::text;
    // The stretch gives the headline the spare width and moves the badge to the right edge; both
    // sit at the bottom, so the small badge lines up with the foot of the large figure.
    row->addWidget(vlText(verdict.headline, vlFigureFont({34, 700}), tone, QStringLiteral("home-big")), 1, Qt::AlignBottom);
    if (tierBadge) row->addWidget(tierBadge, 0, Qt::AlignBottom);
    column->addWidget(top);
    column->addWidget(vlText(verdict.caption, s.small, &VlPalette::muted));
    column->addSpacing(s.s8);
    column->addWidget(vlText(verdict.text, s.label, &VlPalette::text, QStringLiteral("home-verdict")));
    // Below the minimum both the line and its explanation are left out: with a minimum of 5, four
    // points draw nothing.
    if (profile.trend.size() >= profile.minTrendGames) {
        column->addSpacing(s.s12);
        MiniLineData line;
        line.series = {MiniSeries{profile.trend, MiniInk{&VlPalette::accent, 1}, s.trendStroke}};
        line.baselineColor = MiniInk{&VlPalette::faint, 1};
        auto* chart = new MiniLineChart(line, s.trendHeight);
        chart->setObjectName(QStringLiteral("home-trend"));
        // The line is painted: a screen reader gets what it adds up to.
        chart->setAccessibleName(verdict.caption + QStringLiteral("，") + verdict.headline);
        column->addWidget(chart);
        column->addSpacing(s.s4);
        column->addWidget(vlText(QStringLiteral("每局跑赢 +1、跑输 −1 累加；向上 = 最近赢得多。不看幅度。"), s.small, &VlPalette::faint));
    }
    return card;
}

// The cards are created without a parent, so the caller has to place them. The order counts too,
// as the home page puts the first card higher than the rest; without recent bars that is the
// categories card.
QList<QWidget*> homeCharts(const TrainProfile& profile, const QList<SessionRecord>& records) {
    QList<QWidget*> charts;
    const QList<HomeBar> recent = recentBars(records);
    if (!recent.isEmpty())
        charts << chart(QStringLiteral("最近 ") + QString::number(recent.size()) + QStringLiteral(" 局"), recent, true,
                        QStringLiteral("每局你比「一直拿着」多赚或少赚多少。收益率含着行情，这个差值才是本事。pp = 百分点，两个收益率相减的差：你 +3%、一直拿着 +2%，就是你多赚 1pp。"),
                        QStringLiteral("只画打完而且算数的局 —— 一单没下就结算的、或者没有基准可比的都不进这张图。"),
                        QStringLiteral("home-chart-recent"));
    const QList<HomeBar> modes = modeBars(profile);
    if (!modes.isEmpty())
        charts << chart(QStringLiteral("分品类"), modes, true, QStringLiteral("平均超额（pp = 百分点，收益率之差）。局数少的品类先当参考。"),
                        std::nullopt, QStringLiteral("home-chart-modes"));
    // No widget is at hand here, so the theme is asked without one. Win rates have no losing side,
    // hence the fixed accent and the unsigned track.
    const QList<HomeBar> reasons = reasonBars(profile, VlTheme::of(nullptr).palette().accent);
    if (!reasons.isEmpty())
        charts << chart(QStringLiteral("你为什么进场"), reasons, false,
                        QStringLiteral("每一类开仓理由的胜率。每一类都跟你其余的进场比，不是跟 50% 比。"), std::nullopt,
                        QStringLiteral("home-chart-reasons"));
    return charts;
}

QWidget* homeLinks() {
    const HomeStyle& s = HomeStyle::of();
    const QList<Link> links{
        {QStringLiteral("看完整画像 →"), QStringLiteral("home-to-profile"), QStringLiteral("/profile"), false},
        {QStringLiteral("训练记录 →"), QStringLiteral("home-to-history"), QStringLiteral("/history"), false},
        {QStringLiteral("形态回测 →"), QStringLiteral("home-to-backtest"), QStringLiteral("/backtest"), true},
        {QStringLiteral("战法 →"), QStringLiteral("home-to-strategy"), QStringLiteral("/strategy"), false},
        {QStringLiteral("我的爆竹 →"), QStringLiteral("home-to-wallet"), QStringLiteral("/wallet"), false},
    };
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("home-links"));
    auto* wrap = new VlWrap(s.s8, s.s8, box);
    for (const Link& link : links) {
        auto* button = new VlButton(VlButtonVariant::secondary, link.label);
        button->setObjectName(link.key);
        // The click comes long after the loop and its list are gone, so the handler holds copies
        // instead of a reference to `link`.
        const QString location = link.location;
        const bool push = link.push;
        QObject::connect(button, &QPushButton::clicked, button, [location, push] {
            push ? vlRouter().push(location) : vlRouter().replace(location);
        });
        wrap->addWidget(button);
    }
    return box;
}

// --- HomeBarRow ---

HomeBarFit HomeBarFit::of(const HomeBar& bar) {
    const HomeStyle& s = HomeStyle::of();
    HomeBarFit fit;
    // Measured in the same font as the value label, and the two must stay equal. Rounding up keeps
    // the last glyph whole: 41.2 becomes 42.
    fit.valueWidth = qCeil(QFontMetricsF(vlFigureFont({12, 600})).horizontalAdvance(bar.valueText));
    // A bar without a sub line passes unmeasured; otherwise two wrapped lines pass and three fail.
    fit.subFits = !bar.sub || vlLineCount(*bar.sub, s.small, s.labelNarrow) <= kLabelLines;
    return fit;
}

// A widget can have one parent only, so the two arrangements get labels, tracks and value texts of
// their own. `max` is the scale shared by the rows of the card.
HomeBarRow::HomeBarRow(const HomeBar& bar, double max, bool isSigned, QWidget* parent)
    : QWidget(parent), _bar(bar), _fit(HomeBarFit::of(bar)) {
    const HomeStyle& s = HomeStyle::of();
    setObjectName(QStringLiteral("home-bar"));
    setAccessibleName(bar.label + QStringLiteral(" ") + bar.valueText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width, as a narrower row may stack; with this flag the parent
    // layout asks heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A zero maximum would divide by zero and a non-finite value has no length, so both give an
    // empty bar. With a maximum of 2, −1.5 gives 0.75, and 3 is held at 1.
    _fraction = max == 0 || !std::isfinite(bar.value) ? 0 : std::clamp(std::abs(bar.value) / max, 0.0, 1.0);
    const QColor barColour = colour();
    // The page passes the accent as the one fixed bar colour.
    const VlColorRole valueRole = bar.colour ? &VlPalette::accent : barRole(bar.value);
    const auto valueText = [&] { return vlFigureLabel(bar.valueText, {12, 600}, valueRole, QStringLiteral("home-bar-value")); };

    _oneLine = new QWidget(this);
    auto* line = vlRow(_oneLine, s.s8);
    _labelColumn = new QWidget;
    auto* labels = vlColumn(_labelColumn);
    labels->addWidget(vlText(bar.label, s.small, &VlPalette::text, {}, kLabelLines));
    if (bar.sub) labels->addWidget(vlText(*bar.sub, s.small, &VlPalette::faint, {}, kLabelLines));
    line->addWidget(_labelColumn, 0, Qt::AlignVCenter);
    auto* track = new BarTrack(bar.value, _fraction, barColour, isSigned);
    track->setObjectName(QStringLiteral("home-bar-track"));
    // The track alone has a stretch, so it takes what the label column and the value leave.
    line->addWidget(track, 1, Qt::AlignVCenter);
    line->addWidget(valueText(), 0, Qt::AlignVCenter);

    _stacked = new QWidget(this);
    auto* stack = vlColumn(_stacked);
    auto* head = new QWidget;
    auto* headRow = vlRow(head, s.s8);
    headRow->addWidget(vlText(bar.label, s.small, &VlPalette::text, {}, kLabelLines), 1);
    headRow->addWidget(valueText(), 0, Qt::AlignTop);
    stack->addWidget(head);
    stack->addSpacing(s.s2);
    auto* stackedTrack = new BarTrack(bar.value, _fraction, barColour, isSigned);
    stackedTrack->setObjectName(QStringLiteral("home-bar-track"));
    stack->addWidget(stackedTrack);
    if (bar.sub) stack->addWidget(vlText(*bar.sub, s.small, &VlPalette::faint));
    // Starts hidden so that the two arrangements do not overlap before the first resize.
    _stacked->hide();
}

// A colour set on the bar wins over the one derived from its value.
QColor HomeBarRow::colour() const {
    if (_bar.colour) return *_bar.colour;
    return VlTheme::of(this).palette().*barRole(_bar.value);
}

// With a value width of 42 and a reserve of 200, a width of 242 stands on one line and 241 stacks.
// A sub line that is too long stacks the row at any width.
bool HomeBarRow::fitsOneLine(int width) const {
    return _fit.subFits && _fit.valueWidth + HomeStyle::of().oneLineReserve <= width;
}

QWidget* HomeBarRow::shownFor(int width) const { return fitsOneLine(width) ? _oneLine : _stacked; }

QSize HomeBarRow::sizeHint() const { return QSize(_oneLine->sizeHint().width(), heightForWidth(_oneLine->sizeHint().width())); }
// A zero minimum lets the parent make the row narrower than its one-line form, which is when the
// stacked one takes over.
QSize HomeBarRow::minimumSizeHint() const { return QSize(0, 0); }

// More than a query: it also fixes the label column's width, because the wrapping of the labels at
// that width decides the one-line height.
int HomeBarRow::heightForWidth(int width) const {
    const HomeStyle& s = HomeStyle::of();
    QWidget* shown = shownFor(width);
    if (shown == _oneLine) _labelColumn->setFixedWidth(width >= s.labelWideFrom ? s.labelWide : s.labelNarrow);
    return vlWantedHeight(shown, width);
}

void HomeBarRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    QWidget* shown = shownFor(width);
    // Called for the width it sets on the label column, which has to be in place before the line
    // gets its geometry; the height is not needed.
    heightForWidth(width);
    QWidget* hidden = shown == _oneLine ? _stacked : _oneLine;
    hidden->hide();
    // The row has no layout of its own, so the shown arrangement is sized by hand to fill it.
    shown->setGeometry(QRect(QPoint(0, 0), event->size()));
    shown->show();
}

}  // namespace vl
