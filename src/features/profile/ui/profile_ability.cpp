// The ability panel of "你的成绩" (radar, legend, axes, score cards, targets, coverage, goal tally,
// verdicts) and the fold-out list that explains every axis.

#include "design/controls/vl_figure.h"
#include "design/controls/vl_accessible_leaf.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_baseline.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "features/profile/state/profile_texts.h"
#include "features/profile/ui/ability_radar.h"
#include "features/profile/ui/evidence_figures.h"
#include "features/profile/ui/profile_sections.h"
#include "features/profile/ui/profile_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <functional>

namespace vl {
namespace {

// Children in equal columns when the count function asks for more than one, else at their natural
// width, flowing into rows.
class ColumnsFlow : public QWidget {
public:
    // The children are placed in list order. The function receives the available width and returns
    // a column count; 1 or less selects natural widths.
    ColumnsFlow(const QList<QWidget*>& children, int spacing, int runSpacing, std::function<int(int)> columns)
        : _children(children), _spacing(spacing), _runSpacing(runSpacing), _columns(std::move(columns)) {
        // Qt's parent link takes ownership here, so the pointers kept in _children live as long as
        // this widget unless a child is deleted elsewhere.
        for (QWidget* child : _children) child->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // A dry run of place() at the side width gives a height that matches the hinted width.
    QSize sizeHint() const override { return QSize(ProfileStyle::of().sideWidth, place(ProfileStyle::of().sideWidth, false)); }
    // A zero minimum lets the surrounding layout squeeze the flow below its hint; place() then
    // answers with fewer columns or more rows.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // One walk serves both measuring and placing, so the height promised by heightForWidth() is
    // the height resizeEvent() fills. With apply false no child is touched, which keeps it usable
    // as a const query.
    int place(int width, bool apply) const {
        const int columns = std::max(1, _columns(width));
        // The gaps come off before the division: width 320, 3 columns and spacing 10 give (320 -
        // 20) / 3 = 100. The division rounds down, so a few pixels may stay free at the right. -1
        // stands for natural widths, and a width too small for its gaps also ends up there, since
        // the tests below ask for equal > 0.
        const int equal = columns > 1 ? (width - (columns - 1) * _spacing) / columns : -1;
        int x = 0, y = 0, rowHeight = 0, inRow = 0;
        for (QWidget* child : _children) {
            const int w = equal > 0 ? equal : std::min(child->sizeHint().width(), width);
            // Equal columns break by count, natural widths by overflow. With width 100 and spacing
            // 10, children of 60 and 40 do not share a row: the second would start at 70 and end
            // at 110.
            const bool full = equal > 0 ? inRow == columns : x > 0 && x + w > width;
            if (full) {
                y += rowHeight + _runSpacing;
                x = 0;
                rowHeight = 0;
                inRow = 0;
            }
            // The height is asked for the width the child is about to get, since wrapped text
            // grows taller as it narrows.
            const int h = vlWantedHeight(child, w);
            if (apply) child->setGeometry(x, y, w, h);
            x += w + _spacing;
            // The tallest child sets the row's height; shorter ones keep their own height and sit
            // at the top of the row.
            rowHeight = std::max(rowHeight, h);
            ++inRow;
        }
        // The run spacing is added when a new row starts, so none trails the last one: rows of 20
        // and 30 with a run spacing of 4 give 54.
        return _children.isEmpty() ? 0 : y + rowHeight;
    }

    QList<QWidget*> _children;
    int _spacing, _runSpacing;
    std::function<int(int)> _columns;
};

// Draws the radar as a square at the top centre of the widget. It keeps its own copy of the items,
// so the record it was built from may go away before a repaint.
class RadarView : public QWidget {
public:
    explicit RadarView(QList<AbilityItem> items) : _items(std::move(items)) {
        setObjectName(QStringLiteral("ability-radar"));
        VlSnackbarHost::keepClearOf(this);  // a lasting notice keeps off the figure as off text
        // The painted figure reads as one line: every axis with its score and target.
        vlAccessibleLeaf(this, QAccessible::Graphic);
        // The sentence is made once, which is enough because _items does not change after
        // construction.
        setAccessibleName(abilityRadarSentence(_items));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Square up to the cap: with a radarMax of 300, a width of 200 asks for 200 and a width of 500
    // for 300.
    int heightForWidth(int width) const override { return std::min(width, ProfileStyle::of().radarMax); }
    QSize sizeHint() const override { return QSize(ProfileStyle::of().radarMax, ProfileStyle::of().radarMax); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent*) override {
        const ProfileStyle& s = ProfileStyle::of();
        const VlTheme& theme = VlTheme::of(this);
        const VlPalette& c = theme.palette();
        const int side = std::min({width(), height(), s.radarMax});
        QPainter p(this);
        // Centres the square across the width: 500 wide with a side of 300 shifts it by 100. Spare
        // height stays below the figure.
        p.translate((width() - side) / 2.0, 0);
        // Colours are looked up on each paint, so a repaint picks up the current theme. They are
        // matched by position, and faint and muted occur more than once, so a swapped pair would
        // still compile.
        const AbilityRadarColors colors{vlAlpha(c.muted, s.radarOuterAlpha), vlAlpha(c.muted, s.radarInnerAlpha), c.faint, c.muted,
                                        theme.ma5(), c.faint, c.muted, c.text, c.surface};
        AbilityRadarPainter(&_items, colors).paint(p, QSizeF(side, side));
    }

private:
    QList<AbilityItem> _items;
};

// The colour is a palette member pointer, resolved when the swatch paints. It may be null only
// when seriesColor is true, because that branch takes the theme's ma5 colour and leaves the
// pointer alone.
QWidget* legendMark(AbilityLegendKind kind, VlColorRole color, bool seriesColor, const QString& label) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* mark = new QWidget;
    auto* row = vlRow(mark, s.s4);
    // The lambda captures by value because it runs on later paints, long after this function has
    // returned.
    auto* swatch = new ProfilePainted(s.legendHeight, [kind, color, seriesColor](QPainter& p, const QRectF& box, const VlTheme& theme) {
        paintAbilityLegendMark(p, kind, seriesColor ? theme.ma5() : theme.palette().*color, box.size());
    });
    swatch->setFixedWidth(s.legendWidth);
    row->addWidget(swatch, 0, Qt::AlignVCenter);
    row->addWidget(vlText(label, s.small, &VlPalette::muted));
    return mark;
}

// The printed number starts at 1 but the object names keep the zero-based index: the first axis
// reads "1 " plus its name and is called ability-axis-0.
QWidget* axisLabel(int index, const AbilityItem& item) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* entry = new QWidget;
    auto* row = vlRow(entry, s.s4);
    // Both flags are needed for the stronger colour; an axis that was measured but does not count
    // is as faint as one not measured.
    const bool scored = item.measured && item.counted;
    const VlColorRole color = scored ? &VlPalette::muted : &VlPalette::faint;
    const QString key = QStringLiteral("ability-axis-") + QString::number(index);
    row->addWidget(profileSpaced(vlText(QString::number(index + 1) + QLatin1Char(' ') + item.name, s.small, color, key)), 1);
    const QString value = abilityAxisValue(item);
    row->addWidget(profileSpaced(vlFigureLabel(value, {12}, color, key + QStringLiteral("-value"))), 0, Qt::AlignTop);
    return entry;
}

QWidget* axisList(const TrainAbility& ability) {
    const ProfileStyle& s = ProfileStyle::of();
    const QFontMetricsF metrics(s.small);
    // The value column is sized for the wider of two sample texts, not for the values at hand.
    const qreal value = std::max(metrics.horizontalAdvance(QStringLiteral("未测")), metrics.horizontalAdvance(QStringLiteral("10.0")));
    qreal label = 0;
    QList<QWidget*> entries;
    for (int i = 0; i < ability.items.size(); ++i) {
        label = std::max(label, metrics.horizontalAdvance(QString::number(i + 1) + QLatin1Char(' ') + ability.items[i].name));
        entries << axisLabel(i, ability.items[i]);
    }
    // The width of one column with its gap: the widest label, the space inside the entry, the
    // value, then s12, which must stay equal to the gap below.
    const qreal unit = label + s.s4 + value + s.s12;
    const int gap = s.s12;
    // The last column needs no gap after it, hence w + gap. With a unit of 100 and a gap of 12, a
    // width of 288 gives 300 / 100 = 3 columns, while 287 gives 2. The clamp lifts 0 to 1 on very
    // narrow widths; at 1 ColumnsFlow uses natural widths, so short entries may still share a row.
    auto* list = new ColumnsFlow(entries, gap, s.s4, [unit, gap](int w) { return std::clamp(int((w + gap) / unit), 1, 3); });
    list->setObjectName(QStringLiteral("ability-axes"));
    return list;
}

QWidget* scoreCard(const QString& key, const QString& label, std::optional<double> score, std::optional<double> weight,
                   std::optional<double> threshold) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("ability-") + key);
    auto* column = vlColumn(card);
    column->addWidget(vlText(label, s.small, &VlPalette::muted));
    // The target is met as the card prints it: 6.96 shows "7.0" beside "目标 7.0", so it is met.
    const VlFigure shown = VlFigure::optional(score, VlFigureFormat::fixed(1));
    // Both optionals are tested before the threshold is dereferenced. Without a threshold the card
    // counts as not met and keeps the plain text colour.
    const bool met = score && threshold && shown.printed() >= VlFigure(*threshold, VlFigureFormat::fixed(1)).printed();
    const VlColorRole color = !score ? &VlPalette::faint : met ? &VlPalette::accent : &VlPalette::text;
    column->addWidget(vlFigureLabel(shown, {24, 600}, VlSignColours::plain(color), QStringLiteral("ability-") + key + QStringLiteral("-value")));
    // An empty sub line is left out altogether, so it takes no room under the score.
    if (const QString sub = abilityScoreSub(weight, threshold); !sub.isEmpty()) column->addWidget(vlFigureLabel(sub, {12}, &VlPalette::faint));
    return card;
}

// The total comes first and has no weight to show; the bands follow in the record's order, each
// finding its threshold by its key.
QWidget* scoreCards(const TrainAbility& ability) {
    const ProfileStyle& s = ProfileStyle::of();
    QList<QWidget*> cards{scoreCard(QStringLiteral("total"), QStringLiteral("总分"), ability.total, std::nullopt,
                                    abilityThreshold(ability, QStringLiteral("total")))};
    for (const AbilityBand& band : ability.bands)
        cards << scoreCard(QStringLiteral("band-") + band.key, band.name, band.score, band.weight, abilityThreshold(ability, band.key));
    // The text scale is read once, when the cards are built, and the captured unit keeps that
    // value.
    const int unit = qRound(s.abilityCardUnit * vlTextScale(nullptr));
    const int gap = s.s16;
    // Three columns are skipped on purpose of the steps 4, 2 and 1. With a unit of 100 and a gap
    // of 16, four columns start at a width of 448 and two at 216; a width of 400 gives two cards
    // of 192.
    return new ColumnsFlow(cards, gap, s.s8, [unit, gap](int w) {
        if (w >= 4 * unit + 3 * gap) return 4;
        if (w >= 2 * unit + gap) return 2;
        return 1;
    });
}

QWidget* verdictRows(const TrainAbility& ability) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("ability-verdicts"));
    auto* column = vlColumn(rows);
    for (int i = 0; i < ability.verdicts.size(); ++i) {
        const AbilityVerdict& v = ability.verdicts[i];
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("ability-verdict-") + QString::number(i));
        auto* row = vlRow(line, s.s8);
        // Only the warn level gets the accent outline icon; the other levels share one faint mark.
        const bool warn = v.levelKind() == HabitVerdict::warn;
        auto* icon = new VlIconView(warn ? QStringLiteral("error_outline") : QStringLiteral("more_horiz"), s.icon16);
        icon->setColorRole(warn ? &VlPalette::accent : &VlPalette::faint);
        // Top alignment keeps the icon beside the first line when the verdict text wraps.
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(profileSpaced(vlText(v.text, s.body, &VlPalette::text)), 1);
        column->addWidget(line);
    }
    return rows;
}

}  // namespace

// Builds the panel from top to bottom out of one record. Parts without data are left out rather
// than shown empty, and the widget is returned without a parent, so the caller has to place it.
QWidget* profileAbility(const TrainAbility& ability) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profile-ability"));
    auto* column = vlColumn(view);
    column->addWidget(new RadarView(ability.items));
    column->addSpacing(s.s8);
    // The dot passes a null colour role, which is allowed because its third argument selects the
    // series colour.
    QWidget* legend = profileFlow({legendMark(AbilityLegendKind::dot, nullptr, true, QStringLiteral("你现在的分")),
                                   legendMark(AbilityLegendKind::line, &VlPalette::muted, false, QStringLiteral("目标")),
                                   legendMark(AbilityLegendKind::dash, &VlPalette::faint, false, QStringLiteral("还没练到"))},
                                  s.s12, 0, true);
    legend->setObjectName(QStringLiteral("ability-legend"));
    column->addWidget(legend);
    if (!ability.items.isEmpty())
        column->addWidget(vlText(QStringLiteral("名字就印在图上：从正上方起顺时针，与下面这排同序，墨最重的三项就是最弱的。刻度：圆心是 0 分，最外圈是 10 分。"),
                                      s.small, &VlPalette::faint, QStringLiteral("ability-caption")));
    column->addSpacing(s.s8);  // with or without the axis list under it
    if (!ability.items.isEmpty()) column->addWidget(axisList(ability));
    column->addSpacing(s.s12);
    column->addWidget(scoreCards(ability));
    if (const QStringList targets = abilityThresholds(ability); !targets.isEmpty())
        column->addWidget(vlFigureLabel(QStringLiteral("训练参考目标：") + targets.join(QStringLiteral(" · ")), {12}, &VlPalette::faint,
                                      QStringLiteral("ability-thresholds")));
    if (const auto coverage = abilityCoverageLine(ability)) {
        column->addWidget(vlFigureLabel(*coverage, {12}, &VlPalette::faint, QStringLiteral("ability-coverage")));
        // Relies on abilityCoverageLine() giving a line only when ability.coverage is set;
        // changing that rule would make this dereference invalid.
        if (!ability.coverage->note.isEmpty())
            column->addWidget(vlText(ability.coverage->note, s.small, &VlPalette::faint, QStringLiteral("ability-coverage-note")));
    }
    if (const auto tally = abilityGoalTally(ability))
        column->addWidget(vlFigureLabel(*tally, {12}, &VlPalette::faint, QStringLiteral("ability-goal-tally")));
    // The gap and the heading belong to this branch, so a record without verdicts leaves neither
    // behind.
    if (!ability.verdicts.isEmpty()) {
        column->addSpacing(s.s12);
        column->addWidget(vlText(QStringLiteral("诊断"), s.bodyBold, &VlPalette::muted));
        column->addSpacing(s.s4);
        column->addWidget(verdictRows(ability));
    }
    return view;
}

// The open state lives in the shared memory, not in the widgets, so a list rebuilt with the same
// memory comes up as it was left. The memory must not be null once there are items.
QWidget* profileAbilityItems(const TrainAbility& ability, const std::shared_ptr<ProfileMemory>& memory) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profile-ability-items"));
    // Without items the caller still gets a named widget, just an empty one with no toggle.
    if (ability.items.isEmpty()) return view;
    auto* column = vlColumn(view);
    auto* head = new QWidget;
    auto* row = vlRow(head, s.s8);
    auto* title = vlText(QStringLiteral("每一项为什么是这个分"), s.bodyBold, &VlPalette::muted, QStringLiteral("ability-items-title"));
    // The summary stands on the title's baseline, not centred beside it.
    auto* summary = vlText(abilityItemsSummary(ability), s.small, &VlPalette::faint, QStringLiteral("ability-items-summary"));
    auto* titleLine = new QWidget;
    auto* line = vlRow(titleLine, s.s8);
    // Title and summary are both aligned to the top, so the baseline shift is counted from the
    // same edge; the outer row then centres the pair against the chevron.
    line->addWidget(title, 0, Qt::AlignTop);
    line->addWidget(vlOnBaselineOf(summary, s.small, s.bodyBold), 1, Qt::AlignTop);
    row->addWidget(titleLine, 1, Qt::AlignVCenter);
    // The icon starts without a name; show() below gives it one before the view is returned.
    auto* chevron = new VlIconView(QString(), s.icon20);
    chevron->setColorRole(&VlPalette::faint);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // The tap action is set further down, because it needs the list, which does not exist yet.
    auto* toggle = new ProfileTap(head, nullptr, QMargins(), VlTheme::of(nullptr).brMd());
    toggle->setObjectName(QStringLiteral("ability-items-toggle"));
    toggle->setAccessibleName(QStringLiteral("每一项为什么是这个分"));
    toggle->setMinimumTap(0, s.tapMin);
    column->addWidget(toggle);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("ability-items"));
    auto* items = vlColumn(list, s.s8);
    for (const AbilityItem& item : ability.items) {
        auto* block = new QWidget;
        auto* b = vlColumn(block);
        const bool scored = item.measured && item.counted;
        const QString value = abilityAxisValue(item);
        b->addWidget(vlFigureLabel(item.name + QLatin1Char(' ') + value, {12, 600}, scored ? &VlPalette::text : &VlPalette::faint));
        // The measures line is optional, while the reason after it is added for every item.
        if (!item.measures.isEmpty()) b->addWidget(profileSpaced(vlText(item.measures, s.small, &VlPalette::faint)));
        b->addWidget(profileSpaced(vlText(item.why, s.small, &VlPalette::muted)));
        for (const AbilityFacet& facet : item.facets)
            b->addWidget(profileSpaced(vlText(QStringLiteral("· ") + facet.label + QStringLiteral("：") + facet.text, s.small,
                                       facet.measured ? &VlPalette::muted : &VlPalette::faint,
                                       QStringLiteral("ability-facet-") + item.key + QLatin1Char('-') + facet.key)));
        items->addWidget(block);
    }
    column->addWidget(list);
    // The one place that changes the chevron and the list, so the arrow cannot disagree with what
    // is visible. Both pointers belong to the same view as the toggle that keeps this lambda.
    const auto show = [chevron, list](bool open) {
        chevron->setName(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
        list->setVisible(open);
    };
    // Capturing the shared pointer by value keeps the memory alive as long as the toggle. The flag
    // is flipped first, then shown.
    toggle->setOnTap([memory, show] {
        memory->abilityItemsOpen = !memory->abilityItemsOpen;
        show(memory->abilityItemsOpen);
    });
    // Applies the remembered state at build time. It must come after the list has joined the
    // column: making a parentless widget visible would open it as a window of its own.
    show(memory->abilityItemsOpen);
    return view;
}

}  // namespace vl
