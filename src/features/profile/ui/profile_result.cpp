// The result block of "你的成绩", the notes list and the page's loading placeholder.

#include "core/router/locations.h"
#include "core/state/providers.h"
#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/controls/mini_line_chart.h"
#include "design/feedback/vl_skeleton.h"
#include "design/layout/vl_tile_grid.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/profile/state/profile_sources.h"
#include "features/profile/state/profile_texts.h"
#include "features/profile/ui/profile_sections.h"
#include "features/profile/ui/profile_style.h"

#include <QPointer>

namespace vl {
namespace {

// Counts and percentages that become part of a sentence go through here with no decimals; values
// standing on their own are built as VlFigure instead.
QString num(double n) { return formatFixed(n, 0); }

// A stat's value: a toned one takes the rise, fall or muted colour of the sign it prints; one
// without a tone (or without a value) the text colour.
QWidget* stat(const QString& label, const VlFigure& value, std::optional<QString> note, bool toned) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* cell = new QWidget;
    auto* column = vlColumn(cell);
    column->addWidget(vlText(label, s.small, &VlPalette::muted));
    column->addSpacing(s.s2);
    column->addWidget(vlFigureLabel(value, {14, 600}, toned ? VlSignColours::riseFallMutedZero() : VlSignColours::plain(&VlPalette::text)));
    if (note) {
        column->addSpacing(s.s1);
        column->addWidget(vlText(*note, s.small, &VlPalette::faint));
    }
    // Takes the spare height, so label, value and note stay together at the top when the cell is
    // given more room than they need, as a cell without a note may be.
    column->addStretch(1);
    return cell;
}

// One line for the habit to work on first. The icon and its colour are found in two steps, verdict
// to name and name to look, so a warn habit gets the error outline in the accent colour. The
// sentence uses the habit's headline and falls back to its title when there is none.
QWidget* topProblem(const Habit& habit) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("top-problem"));
    auto* layout = vlRow(row, s.s8);
    const ProfileVerdictLook look = profileVerdictStyle(profileVerdictName(int(habit.verdict)));
    auto* icon = new VlIconView(look.icon, s.icon18);
    icon->setColorRole(look.color);
    // Top alignment keeps the icon at the first line when the text wraps, and the 2 px push it
    // down from the very top of the row.
    layout->addWidget(profileLowered(icon, s.s2), 0, Qt::AlignTop);
    layout->addWidget(profileReading(profileSpaced(vlText(QStringLiteral("最大的问题：") + habit.headline.value_or(habit.title),
                                                          s.body, &VlPalette::text, QStringLiteral("top-problem-line")))),
                      1);
    return row;
}

}  // namespace

QWidget* profileNotEnough(const TrainProfile& profile) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* holder = new QWidget;
    auto* column = vlColumn(holder);
    column->setContentsMargins(0, 0, 0, s.s16);
    auto* box = new ProfileBox(&VlPalette::surface, &VlPalette::border, ProfileBox::Radius::fixed, s.s12);
    // Radius::fixed has no theme radius behind it: the box paints with its own value, which is
    // given here.
    box->setFixedRadius(s.noteRadius);
    box->setObjectName(QStringLiteral("profile-not-enough"));
    auto* line = new QWidget;
    auto* row = vlRow(line, s.s8);
    auto* icon = new VlIconView(QStringLiteral("info_outline"), s.icon18);
    icon->setColorRole(&VlPalette::muted);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(vlText(profileNotEnoughText(profile.games, profile.minGames), s.small, &VlPalette::muted), 1);
    box->column()->addWidget(line);
    column->addWidget(box, 0, Qt::AlignLeft);  // as wide as its words, up to the page's width
    return holder;
}

// Expects a running sum with one entry per game, since the last entry is shown as the net and the
// length as the number of games. Winning, winning and losing against holding gives 1, 2, 1, which
// reads as a net of +1 over 3 games.
QWidget* profileTrend(const QList<double>& trend) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profile-trend"));
    auto* column = vlColumn(view);
    // QList::last() must not be called on an empty list, so without games the net is 0.
    const double last = trend.isEmpty() ? 0 : trend.last();
    column->addWidget(profileFlow({profileSectionTitle(QStringLiteral("跑赢「一直拿着」的净胜局")),
                                   vlFigureLabel(VlFigure(last, VlFigureFormat::signedFixed(0, QStringLiteral(" 局"))), {12, 700},
                                                 VlSignColours::accentAboveZero(), QStringLiteral("trend-end"))},
                                  s.s8, s.s2, true));
    column->addSpacing(s.s4);
    column->addWidget(vlText(num(double(trend.size())) +
                                      QStringLiteral(" 局累加，跑赢 +1、跑输 −1。向上 = 最近赢得多，横着 = 一半一半。不看幅度 —— 一只翻倍股能给出几百个百分点的超额，把幅度加起来量的还是抽到什么票。"),
                                  s.small, &VlPalette::faint));
    // The same sentence is the chart's accessible name and the visible line below it, so the two
    // cannot drift apart.
    const QString text = profileTrendText(trend);
    MiniLineData data;
    data.series = {MiniSeries{trend, MiniInk{&VlPalette::accent}, s.trendStroke}};
    // Zero is the level where wins and losses against holding cancel out; the faint line marks it.
    data.baseline = 0;
    data.baselineColor = MiniInk{&VlPalette::faint};
    // A series that does not pass this check drops the chart together with its gap, while the
    // sentence below is still added.
    if (MiniLineChart::ok(data.series)) {
        auto* chart = new MiniLineChart(data, s.trendHeight);
        chart->setObjectName(QStringLiteral("trend-chart"));
        chart->setAccessibleName(text);
        column->addSpacing(s.s8);
        column->addWidget(chart);
    }
    column->addSpacing(s.s4);
    column->addWidget(vlText(text, s.small, &VlPalette::faint, QStringLiteral("trend-text")));
    return view;
}

// Stacks the result block from top to bottom: number of games, verdict sentence, one problem, the
// grid of stats and the note on pp. Everything but the game count and the grid depends on the
// profile, and each optional part adds its own spacing first, so leaving one out leaves no gap.
QWidget* profileOverall(const TrainProfile& p, const QString& verdict) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profile-overall"));
    auto* column = vlColumn(view);
    column->addWidget(vlFigureLabel(VlFigure(p.games, VlFigureFormat::count(QStringLiteral(" 局"))), {28, 700},
                                    VlSignColours::plain(&VlPalette::text), QStringLiteral("profile-games")));
    // Below the required number of games the passed verdict is ignored and no sentence appears.
    if (p.enough) {
        column->addSpacing(s.s4);
        column->addWidget(profileReading(profileSpaced(vlText(verdict, s.body, &VlPalette::muted, QStringLiteral("profile-verdict-line")), s.verdictLineHeight)));
    }
    // Only the first habit with a warn verdict is shown, so the order of p.habits decides which
    // one counts as the biggest problem. Without a warn habit nothing is added.
    for (const Habit& h : p.habits) {
        if (h.verdict != HabitVerdict::warn) continue;
        column->addSpacing(s.s12);
        column->addWidget(topProblem(h));
        break;
    }
    column->addSpacing(s.s12);
    QList<QWidget*> cells;
    std::optional<QString> rateNote;
    // The rate and both bounds are fractions and are multiplied by 100 for display: bounds of 0.41
    // and 0.59 print as 41%~59%. Without a rate the note stays unset, so no interval stands beside
    // a missing value.
    if (p.winRate)
        rateNote = QStringLiteral("95% 区间 ") + num(p.winRateLo * 100) + QStringLiteral("%~") + num(p.winRateHi * 100) + QLatin1Char('%');
    const std::optional<double> winRate = p.winRate ? std::optional<double>(*p.winRate * 100) : std::nullopt;
    cells << stat(QStringLiteral("胜率"), VlFigure::optional(winRate, VlFigureFormat::fixed(0, QStringLiteral("%"))), rateNote, false);
    cells << stat(QStringLiteral("平均收益"), VlFigure::optional(p.avgReturnPct, VlFigureFormat::signedPercent()),
                  profileExcessNote(p.avgExcessPct, p.avgReturnPct), p.avgReturnPct.has_value());
    cells << stat(QStringLiteral("中位收益"), VlFigure::optional(p.medianReturnPct, VlFigureFormat::signedPercent()),
                  profileExcessNote(p.medianExcessPct, p.medianReturnPct), p.medianReturnPct.has_value());
    // Liquidations are counted as events and liquidationGames as games, so the two can differ: 3
    // liquidations in 2 of 20 games show 3 次 with the note 20 局里的 2 局. If the number of games
    // affected is below 1, the note gives only the total.
    if (p.liquidations > 0)
        cells << stat(QStringLiteral("被强平"), VlFigure(p.liquidations, VlFigureFormat::count(QStringLiteral(" 次"))),
                      p.liquidationGames < 1 ? QStringLiteral("共 ") + num(p.games) + QStringLiteral(" 局")
                                             : num(p.games) + QStringLiteral(" 局里的 ") + num(p.liquidationGames) + QStringLiteral(" 局"),
                      false);
    // This figure already counts games, so the total alone is enough as its note. Like the cell
    // before it, it is left out at zero rather than shown as 0.
    if (p.busted > 0)
        cells << stat(QStringLiteral("爆仓"), VlFigure(p.busted, VlFigureFormat::count(QStringLiteral(" 局"))),
                      QStringLiteral("共 ") + num(p.games) + QStringLiteral(" 局"), false);
    // Three cells are always present and two depend on the counts above, so the grid gets three to
    // five, and statColumns is 5. A further stat would need that number looked at again.
    auto* grid = new VlTileGrid(cells, s.statMin, s.statMax, s.statColumns, s.s16);
    grid->setObjectName(QStringLiteral("profile-stats"));
    column->addWidget(grid);
    if (profilePpBelow(p)) {
        column->addSpacing(s.s8);
        column->addWidget(profileReading(vlText(
            QStringLiteral("下面表格里的 pp = 百分点，两个收益率相减的差：你 +3%、一直拿着 +2%，就是你多赚 1pp。"), s.small, &VlPalette::faint,
            QStringLiteral("profile-pp-note"))));
    }
    return view;
}

// States the redraw facts in up to three lines. The first figure and the closing note are always
// there; the smaller second figure appears only when profileRedrawFast returns one.
QWidget* profileRedraws(const TrainRedraws& r) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profile-redraws"));
    auto* column = vlColumn(view);
    column->addWidget(vlFigureLabel(profileRedrawFact(r), {14}, &VlPalette::muted, QStringLiteral("redraw-fact")));
    if (const auto fast = profileRedrawFast(r)) {
        column->addSpacing(s.s2);
        column->addWidget(vlFigureLabel(*fast, {12}, &VlPalette::muted, QStringLiteral("redraw-fast")));
    }
    column->addSpacing(s.s2);
    column->addWidget(profileSpaced(vlText(QStringLiteral("一局开局会先给看盘段，所以题是可以自己挑的 —— 自己挑的题，和「今日一题」（全网同一道）不是一回事。"),
                                           s.small, &VlPalette::faint, QStringLiteral("redraw-note"))));
    return view;
}

// Puts the shared daily question and the self-chosen ones side by side, wrapping to two runs when
// the width is short. Both figures are always built, even for zero games.
QWidget* profileQuestionSplit(const QuestionSplit& split) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profile-question-split"));
    auto* column = vlColumn(view);
    column->addWidget(profileFlow({vlFigureLabel(profileSplitLine(QStringLiteral("同题局（今日一题）"), split.same.games, split.same.net), {14},
                                               &VlPalette::muted, QStringLiteral("split-same")),
                                   vlFigureLabel(profileSplitLine(QStringLiteral("自选题"), split.self.games, split.self.net), {14},
                                               &VlPalette::muted, QStringLiteral("split-self"))},
                                  s.s16, s.s2));
    // With no daily game played, this hint explains the empty figure above it; it does not replace
    // the figure.
    if (split.same.games == 0) {
        column->addSpacing(s.s4);
        column->addWidget(profileSpaced(vlText(QStringLiteral("今天的一题是全网同一道 —— 打过之后这里才会出数"), s.small,
                                               &VlPalette::faint, QStringLiteral("split-same-empty"))));
    }
    return view;
}

QWidget* profileStatsLink(ProfileFit fit) {
    const ProfileStyle& s = ProfileStyle::of();
    // The padding belongs to the tap area: on narrow windows it adds 28 px to the height of the
    // text, otherwise 8 px.
    const int padY = fit.narrow ? s.s14 : s.s4;
    auto* tap = new ProfileTap(vlText(QStringLiteral("看数据报表 →"), s.smallBold, &VlPalette::accent),
                               [] { profilePush(QStringLiteral("/stats")); }, QMargins(s.s8, padY, s.s8, padY),
                               VlTheme::of(nullptr).brSm());
    tap->setObjectName(QStringLiteral("profile-to-stats"));
    tap->setAccessibleName(QStringLiteral("看数据报表"));
    // The left alignment inside a holder keeps the tap area as wide as its words; added directly
    // to a column it would stretch across the whole width.
    auto* holder = new QWidget;
    vlRow(holder)->addWidget(tap, 0, Qt::AlignLeft);
    return holder;
}

// Nests a note as holder, bordered box, tap surface and content. The first line is the note
// itself, the second its facts with the result at the right, if there is one.
QWidget* profileNoteTile(const TrainNote& note) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* content = new QWidget;
    auto* column = vlColumn(content);
    column->addWidget(vlText(note.note, s.body, &VlPalette::text));
    column->addSpacing(s.s4);
    auto* facts = new QWidget;
    auto* row = vlRow(facts, s.s8);
    row->addWidget(vlFigureLabel(profileNoteFacts(note), {12}, &VlPalette::faint), 1);
    // The colour is worked out from returnPct, which is dereferenced without a check of its own,
    // so this relies on profileNoteResult returning a value only when returnPct is set.
    if (const auto result = profileNoteResult(note))
        row->addWidget(vlFigureLabel(*result, {12, 600},
                                     VlFigure(*note.returnPct, VlFigureFormat::signedPercent()).colour(VlSignColours::riseFallMutedZero()),
                                     QStringLiteral("note-result")),
                       0, Qt::AlignTop);
    column->addWidget(facts);
    // Built now and captured by value, because the note is only a reference and may be gone by the
    // time the card is tapped.
    const QString location = locationOf(QStringLiteral("/review"), reviewQuery(note.sessionId));
    // The box has no padding and the tap carries the 12 px instead, so the hover wash and the tap
    // area reach to the card's edge.
    auto* card = new ProfileBox(&VlPalette::surface, &VlPalette::border, ProfileBox::Radius::small, 0);
    auto* tap = new ProfileTap(content, [location] { profilePush(location); }, QMargins(s.s12, s.s12, s.s12, s.s12), VlTheme::of(nullptr).brSm());
    tap->setObjectName(QStringLiteral("note-") + note.sessionId);
    tap->setAccessibleName(note.note);
    card->column()->addWidget(tap);
    auto* holder = new QWidget;
    auto* outer = vlColumn(holder);
    // Each tile brings the 8 px gap below it, so a list can add tiles without spacing of its own.
    outer->setContentsMargins(0, 0, 0, s.s8);
    outer->addWidget(card);
    return holder;
}

namespace {

// Shows the notes once they are there and not empty; nothing otherwise.
class NoteList : public QWidget {
public:
    NoteList() {
        setObjectName(QStringLiteral("profile-notes"));
        // The layout has to exist before listening starts, because show() adds its content to it.
        _column = vlColumn(this);
        _notes = appContainer().listen(profileNotesSourceProvider,
                                       [this](const AsyncValue<QList<TrainNote>>& value) { show(value); }, true);
    }

private:
    // Rebuilds the whole list for every value instead of comparing notes, so no tile ever shows an
    // outdated one.
    void show(const AsyncValue<QList<TrainNote>>& value) {
        // deleteLater() keeps the old tiles alive until control returns to the event loop, so a
        // handler still running in one of them can finish.
        if (_content) _content->deleteLater();
        _content = nullptr;
        const QList<TrainNote>* notes = value.valueOrNull();
        setVisible(notes && !notes->isEmpty());
        // No list and an empty list end the same way: the old content is dropped and none is
        // built.
        if (!notes || notes->isEmpty()) return;
        const ProfileStyle& s = ProfileStyle::of();
        _content = new QWidget;
        auto* column = vlColumn(_content);
        // The gap above the heading is part of the content, so it disappears with the notes.
        column->addSpacing(s.s24);
        auto* head = new QWidget;
        auto* row = vlRow(head, s.s8);
        row->addWidget(profileSectionTitle(QStringLiteral("你记下的")));
        row->addWidget(vlText(QStringLiteral("点一条回到那一局"), s.small, &VlPalette::faint), 1, Qt::AlignVCenter);
        column->addWidget(head);
        column->addSpacing(s.s8);
        for (const TrainNote& note : *notes) column->addWidget(profileNoteTile(note));
        _column->addWidget(_content);
    }

    QVBoxLayout* _column;
    // Null while there are no notes to show; QPointer also clears itself if the widget is deleted
    // elsewhere.
    QPointer<QWidget> _content;
    // The callback captures this, so the subscription must not outlive the widget. As the last
    // member it is destroyed first.
    Subscription _notes;
};

}  // namespace

QWidget* profileNoteList() { return new NoteList; }

// Imitates the page with a row of chips, standing for the table of contents, and three cards, all
// with sizes from the style.
QWidget* profileSkeleton(ProfileFit fit) {
    const ProfileStyle& s = ProfileStyle::of();
    // Chips go by fit.narrow and cards by fit.wide. With neither flag set, the chips are 23 px
    // high but the cards take the narrow heights 204, 932 and 202.
    const int chipHeight = fit.narrow ? s.skChipNarrow : s.skChipWide;
    QList<QWidget*> chips;
    auto* label = new VlSkeletonBlock(s.skTocLabel.height());
    // Fixed widths are whole pixels, so fractional sizes are rounded: 24.5 becomes 25 here, and a
    // chip of 54.75 becomes 55.
    label->setFixedWidth(qRound(s.skTocLabel.width()));
    chips << label;
    for (const qreal width : s.skTocChips) {
        auto* chip = new VlSkeletonBlock(chipHeight);
        chip->setFixedWidth(qRound(width));
        chips << chip;
    }
    auto* toc = new QWidget;
    toc->setObjectName(QStringLiteral("sk-prof-toc"));
    auto* tocColumn = vlColumn(toc);
    tocColumn->setContentsMargins(0, s.s8, 0, s.s8);
    tocColumn->addWidget(profileFlow(chips, s.s8, s.s2, true), 0, Qt::AlignHCenter);
    const int* heights = fit.wide ? s.skCardWide : s.skCardNarrow;
    auto* first = new VlSkeletonCard({0.34, 0.72, 0.58}, heights[0]);
    first->setObjectName(QStringLiteral("sk-prof-card"));
    auto* second = new VlSkeletonCard({0.28, 0.64}, heights[1]);
    auto* third = new VlSkeletonCard({0.30, 0.70}, heights[2]);
    auto* column = new VlSkeletonColumn({toc, first, second, third}, QMargins(0, fit.wide ? s.s16 : 0, 0, s.s16));
    column->setObjectName(QStringLiteral("profile-skeleton"));
    // It fills the page below the family bar, rather than a short box of its own that scrolls.
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return column;
}

}  // namespace vl
