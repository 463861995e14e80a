#include "features/stats/ui/stats_page.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/mini_line_chart.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_boxes.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_wrap.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_theme.h"
#include "features/stats/model/stats_format.h"
#include "features/stats/state/stats_sources.h"
#include "features/stats/ui/stats_style.h"
#include "features/stats/ui/stats_views.h"

#include <QPainter>
#include <QScrollArea>

namespace vl {
namespace {

// Views in a wrapping row, `spacing` apart and `runSpacing` between runs.
QWidget* wrapped(const QList<QWidget*>& views, int spacing, int runSpacing) {
    auto* box = new QWidget;
    auto* wrap = new VlWrap(spacing, runSpacing, box);
    for (QWidget* view : views) wrap->addWidget(view);
    return box;
}

QWidget* column(const QList<QWidget*>& views, int spacing, const QString& key = {}) {
    auto* box = new QWidget;
    if (!key.isEmpty()) box->setObjectName(key);
    auto* layout = vlColumn(box, spacing);
    for (QWidget* view : views) layout->addWidget(view);
    return box;
}

// Views each with `below` px under it, the last one included.
QWidget* spacedRows(const QList<QWidget*>& views, int below) {
    auto* box = new QWidget;
    auto* layout = vlColumn(box);
    for (QWidget* view : views) {
        layout->addWidget(view);
        layout->addSpacing(below);
    }
    return box;
}

QWidget* muted(const QString& text, const QString& key) { return vlText(text, StatsStyle::of().small, &VlPalette::muted, key); }

// A bucket, cell or note line: muted, its lines 1.5 apart.
QWidget* mutedLine(const QString& text, const QString& key, const QFont& font = StatsStyle::of().small) {
    VlTextLabel* line = vlText(text, font, &VlPalette::muted, key);
    line->setLineHeight(StatsStyle::of().lineLineHeight);
    return line;
}

QWidget* costs(const ReportCosts& costs) {
    const StatsStyle& s = StatsStyle::of();
    QList<QWidget*> metrics;
    if (costs.totalFee) metrics << statsMetric(QStringLiteral("cost-total-fee"), QStringLiteral("手续费合计（元）"), formatFixed(*costs.totalFee, 1));
    if (costs.feePctAvg)
        metrics << statsMetric(QStringLiteral("cost-fee-pct"), QStringLiteral("平均占本金"), formatFixed(*costs.feePctAvg, 2) + QStringLiteral("%"));
    if (costs.avgOpens)
        metrics << statsMetric(QStringLiteral("cost-avg-opens"), QStringLiteral("一局平均开仓"), formatFixed(*costs.avgOpens, 2) + QStringLiteral(" 笔"));
    if (costs.slippageRule.pct)
        metrics << statsMetric(QStringLiteral("cost-slippage"), QStringLiteral("滑点（规则值）"), formatFixed(*costs.slippageRule.pct, 2) + QStringLiteral("%"));
    QList<QWidget*> parts{wrapped(metrics, s.s24, s.s12)};
    if (!costs.slippageRule.note.isEmpty()) parts << statsSay(costs.slippageRule.note);
    return column(parts, s.s12);
}

QString side(const SplitSide& side) {
    return QString::number(side.games) + QStringLiteral(" 局 · 净胜 ") + vlSigned(side.net) + QStringLiteral(" 局");
}

QWidget* split(const ReportSplit& split) {
    const StatsStyle& s = StatsStyle::of();
    return wrapped({statsMetric(QStringLiteral("split-same"), QStringLiteral("同题（今日一题）"), side(split.same)),
                    statsMetric(QStringLiteral("split-self"), QStringLiteral("自选（自己挑的题）"), side(split.self))},
                   s.s24, s.s12);
}

QWidget* skillRow(const ReportSkill& row) {
    const StatsStyle& s = StatsStyle::of();
    QWidget* head = wrapped({vlText(row.name, s.label, &VlPalette::text), vlText(QString::number(row.n) + QStringLiteral(" 局"), vlFigureFont({12}), &VlPalette::faint)},
                            s.s8, s.s2);
    static_cast<VlWrap*>(head->layout())->setCrossAlignment(VlWrap::Align::center);
    QList<QWidget*> parts{head};
    const QStringList facts = skillFacts(row);
    if (!row.reliable) {
        parts << muted(QStringLiteral("局数不够，先不出数（现在 ") + QString::number(row.n) + QStringLiteral(" 局）"), QStringLiteral("skill-facts"));
    } else if (facts.isEmpty()) {
        parts << vlText(QStringLiteral("这一组取不到收益数据"), s.small, &VlPalette::faint, QStringLiteral("skill-facts"));
    } else {
        QList<QWidget*> labels;
        for (const QString& fact : facts) labels << vlText(fact, vlFigureFont({12}), &VlPalette::muted, QStringLiteral("skill-fact"));
        QWidget* box = wrapped(labels, s.s12, s.s2);
        box->setObjectName(QStringLiteral("skill-facts"));
        parts << box;
    }
    return column(parts, s.s2, QStringLiteral("skill-row-") + row.name);
}

QWidget* skill(const QList<ReportSkill>& rows, qint64 minN) {
    const StatsStyle& s = StatsStyle::of();
    QList<QWidget*> parts{statsSay(QStringLiteral("每行至少 ") + QString::number(minN) +
                                   QStringLiteral(" 局才算得出数；不够的行只说局数 —— 两局里的胜率印出来会被当成一个结论。"))};
    QList<QWidget*> skillRows;
    for (const ReportSkill& row : rows) skillRows << skillRow(row);
    parts << spacedRows(skillRows, s.s8);
    return column(parts, s.s8);
}

}  // namespace

QWidget* statsMatrix(const ReportMatrix& matrix) {
    if (matrix.cells.isEmpty()) return statsSay(QStringLiteral("还没有能落进矩阵的局 —— 一个格子里至少要有打过的局才画得出来。"));
    const StatsStyle& s = StatsStyle::of();
    QList<QWidget*> groups;
    for (const auto& [mode, cells] : groupedByMode(matrix)) {
        QList<QWidget*> lines;
        for (const MatrixCell& cell : cells)
            lines << mutedLine(cellLine(cell), QStringLiteral("matrix-cell-") + cell.mode + QStringLiteral("-") + cell.pattern,
                              vlFigureFont({12}));
        groups << column({vlText(mode, s.group, &VlPalette::text), spacedRows(lines, s.s2)}, s.s4);
    }
    return column(groups, s.s12);
}

namespace {

QWidget* notes(const QStringList& notes) {
    QList<QWidget*> lines;
    for (const QString& note : notes) lines << mutedLine(note, {});
    return spacedRows(lines, StatsStyle::of().s2);
}

QWidget* empty() {
    const StatsStyle& s = StatsStyle::of();
    auto* go = new VlButton(VlButtonVariant::tonal, QStringLiteral("去大厅挑个品类 →"));
    go->setObjectName(QStringLiteral("stats-empty-go-practice"));
    QObject::connect(go, &QPushButton::clicked, go, [] { vlRouter().replace(QStringLiteral("/practice")); });
    auto* button = new QWidget;
    auto* row = vlRow(button);
    row->addWidget(go);
    row->addStretch();
    QWidget* card = statsCard(QStringLiteral("stats-empty-card"), QStringLiteral("还没有打完的局"), std::nullopt,
                              column({statsSay(QStringLiteral("报表里的成长趋势、品类 × 形态矩阵、费用、胜率区间，都要有打完的局才说得出来。一局都没有的时候这里不印任何数 —— 编一个出来比空着更糟。")),
                                      button},
                                     s.s12));
    card->setMaximumWidth(s.emptyMaxWidth);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("stats-empty"));
    // A row, not a left-aligned item: a column asks an aligned item its height at the column's
    // width, and the card, narrower than that, would get too little height for its wrapped text.
    auto* line = vlRow(content);
    line->setContentsMargins(0, s.s16, 0, s.s16);
    line->addWidget(card);
    line->addStretch(1);
    return content;
}

QWidget* appBar() {
    auto* bar = new VlPageHeader(QStringLiteral("数据报表"), QStringLiteral("stats-title"));
    if (vlRouter().canPop()) bar->addBackButton(QStringLiteral("/profile"));
    return bar;
}

}  // namespace

// --- StatsSpanChip ---

StatsSpanChip::StatsSpanChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : VlTapBox(std::move(onTap), parent), _selected(selected), _changeFrom(selected ? 1 : 0) {
    setText(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("selected", selected);
    // Checkable so that a screen reader tells the selected span; only setSelected changes it.
    setCheckable(true);
    setChecked(selected);
    // Taller on narrow windows: the height follows the window across that line.
    VlLayout::watch(this, [this](const VlLayout&) { updateGeometry(); });
}

qreal StatsSpanChip::selection() const {
    const qreal target = _selected ? 1 : 0;
    return _changeFrom + (target - _changeFrom) * _change.progress();
}

void StatsSpanChip::setSelected(bool selected) {
    if (selected == _selected) return;
    _changeFrom = selection();
    _selected = selected;
    setProperty("selected", selected);
    setChecked(selected);
    updateGeometry();
    update();
    const StatsStyle& s = StatsStyle::of();
    _change.start(s.chipChangeMs, s.chipFrameMs, [this] { update(); });
}

QSize StatsSpanChip::sizeHint() const {
    const StatsStyle& s = StatsStyle::of();
    const QFontMetrics metrics(_selected ? s.chipSelected : s.chip);
    const int padY = VlLayout::of(this).narrow ? s.chipPadYNarrow : s.chipPadY;
    return QSize(metrics.horizontalAdvance(text()) + 2 * s.chipPadX + 2, metrics.height() + 2 * padY + 2);
}

void StatsSpanChip::showEvent(QShowEvent* event) {
    VlTapBox::showEvent(event);
    updateGeometry();
}

void StatsSpanChip::paintEvent(QPaintEvent*) {
    const StatsStyle& s = StatsStyle::of();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal selected = selection();
    painter.setPen(QPen(vlMix(s.border, s.accent, selected), 1));
    painter.setBrush(vlAlpha(s.accent, s.chipFillAlpha * selected));
    painter.drawRoundedRect(box, s.chipRadius, s.chipRadius);
    painter.setFont(_selected ? s.chipSelected : s.chip);
    painter.setPen(_selected ? s.accent : s.muted);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// --- StatsTrend ---

StatsTrend::StatsTrend(ReportTrend trend, std::optional<bool> weekly, QWidget* parent)
    : QWidget(parent), _trend(std::move(trend)), _weekly(weekly.value_or(!_trend.weekly.isEmpty() || _trend.monthly.isEmpty())) {
    const StatsStyle& s = StatsStyle::of();
    setObjectName(QStringLiteral("stats-trend-body"));
    _column = vlColumn(this, s.s12);
    _week = new StatsSpanChip(QStringLiteral("按周"), _weekly, [this] { setWeekly(true); });
    _week->setObjectName(QStringLiteral("trend-weekly"));
    _month = new StatsSpanChip(QStringLiteral("按月"), !_weekly, [this] { setWeekly(false); });
    _month->setObjectName(QStringLiteral("trend-monthly"));
    _column->addWidget(wrapped({_week, _month}, s.s8, s.s4));
    rebuild();
}

void StatsTrend::setWeekly(bool weekly) {
    if (weekly == _weekly) return;
    _weekly = weekly;
    _week->setSelected(weekly);
    _month->setSelected(!weekly);
    rebuild();
}

void StatsTrend::rebuild() {
    const StatsStyle& s = StatsStyle::of();
    if (_content) {
        _column->removeWidget(_content);
        _content->hide();
        _content->deleteLater();
    }
    const QList<TrendBucket>& buckets = _weekly ? _trend.weekly : _trend.monthly;
    QList<double> values;
    for (const TrendBucket& bucket : buckets)
        if (bucket.excessPp) values << *bucket.excessPp;
    QList<QWidget*> parts;
    if (buckets.isEmpty()) {
        parts << statsSay(QStringLiteral("这一档服务端还没有分桶 —— 有打过的局之后才会按周/按月分出来。"));
    } else {
        QString say;
        if (values.size() < 2)
            say = QStringLiteral("有数的桶还连不成一条折线，下面就逐桶看。");
        else if (values.size() < buckets.size())
            say = QStringLiteral("折线只连有数的桶；表里只印局数的桶没有数，连上去就得插一个编出来的值。");
        else
            say = QStringLiteral("折线是每一桶的平均超额，0 那条线是跟「一直拿着」打平。");
        MiniLineChart* chart = nullptr;
        if (values.size() >= 2) {
            MiniLineData line;
            line.series = {MiniSeries{values, MiniInk{&VlPalette::accent, 1}, s.trendStroke}};
            line.baselineColor = MiniInk{&VlPalette::faint, 1};
            chart = new MiniLineChart(line, s.trendHeight);
            chart->setObjectName(QStringLiteral("trend-line"));
            chart->setAccessibleName(trendText(values));
        }
        QWidget* sayView = statsSay(say);
        sayView->setObjectName(QStringLiteral("trend-say"));
        // The sentence reads the line: 4 px under it, the bucket lines 8 px further.
        parts << (chart ? column({chart, sayView}, s.s4) : sayView);
        QList<QWidget*> lines;
        for (const TrendBucket& bucket : buckets) lines << mutedLine(bucketLine(bucket), QStringLiteral("trend-bucket-") + bucket.key, vlFigureFont({12}));
        parts << spacedRows(lines, s.s2);
    }
    _content = column(parts, s.s8);
    _column->addWidget(_content);
}

// --- StatsNextStep ---

StatsNextStep::StatsNextStep(QWidget* parent) : QWidget(parent) {
    auto* layout = vlColumn(this);
    _week = appContainer().listen(
        statsWeekProvider,
        [this, layout](const AsyncValue<TrainWeek>& value) {
            for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                child->hide();
                child->deleteLater();
            }
            const TrainWeek* week = value.valueOrNull();
            const bool shown = week && week->theme;
            layout->setContentsMargins(0, shown ? StatsStyle::of().s16 : 0, 0, 0);
            setVisible(shown);
            if (!shown) return;
            const StatsStyle& s = StatsStyle::of();
            const WeekTheme theme = *week->theme;
            QList<QWidget*> parts{vlText(theme.name, s.title, &VlPalette::text)};
            if (!theme.hint.isEmpty()) parts << mutedLine(theme.hint, {});
            auto* go = new VlButton(VlButtonVariant::focus, QStringLiteral("按这个形态练一局 →"));
            go->setObjectName(QStringLiteral("stats-next-cta"));
            go->setTapTarget(true);
            Json action = Json::object();
            action["pattern"] = theme.id.toStdString();
            action["new"] = true;
            const QString location = locationOf(QStringLiteral("/training"), trainingQuery(action));
            QObject::connect(go, &QPushButton::clicked, go, [location] { vlRouter().push(location); });
            auto* button = new QWidget;
            auto* row = vlRow(button);
            row->setContentsMargins(0, s.s8, 0, 0);
            row->addWidget(go);
            row->addStretch();
            parts << button;
            layout->addWidget(statsCard(QStringLiteral("stats-next-step"), QStringLiteral("这周练什么"), std::nullopt, column(parts, s.s4)));
        },
        true);
}

// --- body and page ---

QWidget* statsBody(const TrainReport& report, QWidget* existing) {
    if (report.games == 0) return empty();
    const StatsTrend* before = existing ? existing->findChild<StatsTrend*>() : nullptr;
    const std::optional<bool> weekly = before ? std::optional<bool>(before->weekly()) : std::nullopt;
    const StatsStyle& s = StatsStyle::of();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("stats-scroll"));
    auto* layout = vlColumn(content);
    layout->setContentsMargins(0, s.s16, 0, s.s16);
    layout->addWidget(statsCard(
        QStringLiteral("stats-source"), QStringLiteral("这些数从哪儿来"), std::nullopt,
        column({statsSay(QStringLiteral("只统计计分的那批局，与段位、榜、成就是同一把尺：一共打过 ") + QString::number(report.allGames) +
                         QStringLiteral(" 局，其中 ") + QString::number(report.games) + QStringLiteral(" 局计分。")),
                statsSay(QStringLiteral("一行至少 ") + QString::number(report.minN) + QStringLiteral(" 局才算得出数；一个周/月至少 ") +
                         QString::number(report.minBucketGames) + QStringLiteral(" 局才有数字 —— 不够的地方只说局数，不印百分比。"))},
               s.s4)));
    layout->addWidget(new StatsNextStep);
    QList<QWidget*> cards{statsCard(QStringLiteral("stats-trend"), QStringLiteral("成长趋势 · 按周 / 按月"), std::nullopt, new StatsTrend(report.trend, weekly))};
    if (!report.matrix.cells.isEmpty())
        cards << statsCard(QStringLiteral("stats-matrix"), QStringLiteral("品类 × 形态"),
                           QStringLiteral("按品类分组，一行是一格。超额 = 自己 − 同一只标的买入持有（pp）。"), statsMatrix(report.matrix));
    cards << statsCard(QStringLiteral("stats-costs"), QStringLiteral("费用与滑点"), std::nullopt, costs(report.costs));
    cards << statsCard(QStringLiteral("stats-split"), QStringLiteral("同题 vs 自选"), std::nullopt, split(report.split));
    if (!report.skill.isEmpty())
        cards << statsCard(QStringLiteral("stats-skill"), QStringLiteral("按形态的能力表"), std::nullopt, skill(report.skill, report.minN));
    if (!report.notes.isEmpty()) cards << statsCard(QStringLiteral("stats-notes"), QStringLiteral("口径说明"), std::nullopt, notes(report.notes));
    for (QWidget* card : cards) {
        layout->addSpacing(s.s16);
        layout->addWidget(card);
    }
    return content;
}

StatsPage::StatsPage(QWidget* parent) : QWidget(parent) {
    auto* outer = vlColumn(this);
    outer->addWidget(appBar());
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("数据报表"));
    _view->setScrollable(true);
    _view->setOnRetry([] { appContainer().read(statsReportRefreshProvider)(); });
    auto* frame = new VlPageFrame(_view);
    frame->setObjectName(QStringLiteral("stats-page"));
    QScrollArea* holder = vlFittedScrollArea(frame);
    outer->addWidget(new VlPullToRefresh(holder, refresh), 1);
    _report = appContainer().listen(
        statsReportProvider,
        [this](const AsyncValue<TrainReport>& value) {
            vlShowAsync<TrainReport>(_view, value, [](const TrainReport& report, QWidget* existing) { return statsBody(report, existing); });
        },
        true);
}

QCoro::Task<void> StatsPage::refresh() {
    ProviderContainer& container = appContainer();
    container.read(statsReportRefreshProvider)();
    try {
        auto next = container.future(statsReportProvider);
        co_await std::move(next);
    } catch (...) {
        // The failure shows in the view's error card.
    }
}

}  // namespace vl
