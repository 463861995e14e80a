// The habit verdict sections and the statistics tables of the habits section.

#include "design/controls/vl_figure.h"
#include "design/controls/vl_accessible_leaf.h"
#include "design/layout/vl_tile_grid.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_styles.h"
#include "features/profile/state/profile_texts.h"
#include "features/profile/ui/evidence_figures.h"
#include "features/profile/ui/profile_sections.h"
#include "features/profile/ui/profile_style.h"
#include "features/profile/ui/profile_widgets.h"

#include <QPushButton>
#include <variant>

namespace vl {
namespace {

// Takes an integer, unlike the helper of the same name for the cards, so counts and list sizes are
// printed exactly as they are.
QString num(qsizetype n) { return QString::number(n); }

// Takes its limits from the shared style, so the grids for habits, reasons and goals break into
// columns at the same widths.
QWidget* tileGrid(const QList<QWidget*>& tiles) {
    const ProfileStyle& s = ProfileStyle::of();
    return new VlTileGrid(tiles, s.tileMin, s.tileMax, s.tileColumns, s.tileSpacing);
}

// Works from the verdict's name, not the enum, so that a caller such as thinGroupTile can ask for
// a look without having a habit at hand.
VlIconView* verdictIcon(const QString& verdict) {
    const ProfileVerdictLook look = profileVerdictStyle(verdict);
    auto* icon = new VlIconView(look.icon, ProfileStyle::of().icon18);
    icon->setColorRole(look.color);
    return icon;
}

// An icon, 2 px lower than the row's top, beside a column that takes the rest.
QWidget* iconRow(QWidget* icon, QWidget* content) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* row = new QWidget;
    auto* layout = vlRow(row, s.s8);
    layout->addWidget(profileLowered(icon, s.s2), 0, Qt::AlignTop);
    layout->addWidget(content, 1);
    return row;
}

// The box of a habit tile: second surface, twice the base radius, 12 px inside, 8 px below.
QWidget* tileBox(const QString& key, QWidget* content) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* holder = new QWidget;
    auto* column = vlColumn(holder);
    // The gap is a margin of the holder and not of the box, so the coloured surface ends above it.
    column->setContentsMargins(0, 0, 0, s.s8);
    auto* box = new ProfileBox(&VlPalette::surface2, std::nullopt, ProfileBox::Radius::medium, s.s12);
    box->setObjectName(key);
    box->column()->addWidget(content);
    column->addWidget(box);
    return holder;
}

// Lays out one habit from title to details. The detail and the reason for the drill can be folded
// only when there is a headline; without one they stay visible, since they are then the tile's
// main text. Which tiles are open is kept by habit id in the shared memory, so a rebuilt tile
// comes back in the same state.
QWidget* habitTile(const Habit& habit, ProfileFit fit, const std::shared_ptr<ProfileMemory>& memory) {
    const ProfileStyle& s = ProfileStyle::of();
    const QString verdict = profileVerdictName(int(habit.verdict));
    auto* content = new QWidget;
    auto* column = vlColumn(content);
    auto* head = new QWidget;
    auto* headRow = vlRow(head, s.s8);
    headRow->addWidget(vlText(habit.title, s.bodyBold, verdict == u"thin" ? &VlPalette::muted : &VlPalette::text), 1);
    headRow->addWidget(vlFigureLabel(VlFigure(habit.sample, VlFigureFormat::count(QLatin1Char(' ') + habit.unit)), {12},
                                     VlSignColours::plain(&VlPalette::faint)),
                       0, Qt::AlignTop);
    column->addWidget(head);
    if (habit.headline) {
        column->addSpacing(s.s2);
        column->addWidget(profileSpaced(vlText(*habit.headline, s.body, &VlPalette::text, QStringLiteral("habit-headline-") + habit.id)));
    }
    // With evidence there is an equal gap on both sides of the figure; without it a single smaller
    // gap separates the text above from what follows.
    if (habit.evidence) {
        column->addSpacing(s.s8);
        QWidget* figure = habitEvidenceFigure(*habit.evidence);
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("evidence-") + habit.id);
        vlColumn(holder)->addWidget(figure);
        column->addWidget(holder);
        column->addSpacing(s.s8);
    } else {
        column->addSpacing(s.s3);
    }
    // The drill chip is placed above the fold, so it can be reached while the explanation is
    // closed.
    if (habit.drill) {
        column->addWidget(profileDrillChip(QStringLiteral("habit-") + habit.id, habit.drill->title, habit.drill->action, true, fit.narrow));
        column->addSpacing(s.s2);
    }
    auto* detail = profileSpaced(vlText(habit.detail, s.small, &VlPalette::muted, QStringLiteral("habit-detail-") + habit.id));
    column->addWidget(detail);
    // Stays null when there is no drill or its reason is empty, so the fold has to check it before
    // use.
    QWidget* why = nullptr;
    if (habit.drill && !habit.drill->why.isEmpty()) {
        why = profileLowered(profileSpaced(vlText(QStringLiteral("为什么练这一局：") + habit.drill->why, s.small, &VlPalette::muted,
                                                  QStringLiteral("habit-drill-why-") + habit.id)),
                             s.s2);
        column->addWidget(why);
    }
    if (habit.headline) {
        // Created without a label because the first call of show sets it. The minimum tap size is
        // applied only in the narrow layout.
        VlButton* more = profileTextButton(QStringLiteral("habit-more-") + habit.id, QString(), fit.narrow ? ProfileStyle::of().tapMin : 0);
        const QString id = habit.id;
        // Sets the label and the visibility of both texts together, so the button cannot say one
        // thing while the tile shows another.
        const auto show = [more, detail, why](bool expanded) {
            more->setText(expanded ? QStringLiteral("收起") : QStringLiteral("展开说明"));
            detail->setVisible(expanded);
            if (why) why->setVisible(expanded);
        };
        // The new state is the opposite of what the set holds. For an id not in the set, expanded
        // is true, the id is inserted, the texts appear and the button reads 收起; the next click
        // removes the id and hides them again.
        QObject::connect(more, &QPushButton::clicked, more, [memory, id, show] {
            const bool expanded = !memory->expandedHabits.contains(id);
            if (expanded) memory->expandedHabits.insert(id);
            else memory->expandedHabits.remove(id);
            show(expanded);
        });
        column->addWidget(more, 0, Qt::AlignLeft);
        // Runs last, after the texts have been added to the column. Making a widget visible while
        // it has no parent would open it as a window of its own.
        show(memory->expandedHabits.contains(id));
    }
    return tileBox(QStringLiteral("habit-") + habit.title, iconRow(verdictIcon(verdict), content));
}

// One tile for several habits that lack the same number of games. A single figure, taken from the
// first member, speaks for the group, and the titles are joined below it. The list must not be
// empty and its first habit must have evidence, as both are used unchecked.
QWidget* thinGroupTile(const QList<Habit>& members) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* content = new QWidget;
    auto* column = vlColumn(content);
    column->addWidget(vlText(QStringLiteral("这 ") + num(members.size()) + QStringLiteral(" 条差的局数一样"), s.bodyBold, &VlPalette::muted));
    column->addSpacing(s.s8);
    column->addWidget(habitEvidenceFigure(*members.first().evidence));
    column->addSpacing(s.s8);
    QStringList titles;
    for (const Habit& h : members) titles << h.title;
    column->addWidget(profileSpaced(vlText(titles.join(QStringLiteral(" · ")), s.small, &VlPalette::muted)));
    return tileBox(QStringLiteral("habit-thin-group"), iconRow(verdictIcon(QStringLiteral("thin")), content));
}

// Puts the count behind the label, so three habits under 要改的 give 要改的 3.
QWidget* habitSectionTitle(const QString& label, qsizetype count) {
    return profileReading(vlText(label + QLatin1Char(' ') + num(count), ProfileStyle::of().habitTitle, &VlPalette::muted));
}

// Label and count keep their natural width, and the hint takes the rest of the row. The hint is
// lowered slightly because its font is smaller than the label beside it.
QWidget* subHeading(const QString& key, const QString& label, qsizetype count, const QString& hint) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* line = new QWidget;
    line->setObjectName(key);
    auto* row = vlRow(line, s.s8);
    row->addWidget(vlText(label + QLatin1Char(' ') + num(count), s.bodyBold, &VlPalette::muted), 0, Qt::AlignTop);
    row->addWidget(profileLowered(vlText(hint, s.small, &VlPalette::faint), s.s2), 1, Qt::AlignTop);
    auto* holder = new QWidget;
    auto* column = vlColumn(holder);
    column->setContentsMargins(0, 0, 0, s.s4);
    column->addWidget(profileReading(line));
    return holder;
}

// A tile without a box, used by both reason grids. The space below is a margin of the tile itself,
// and the stretch keeps a short tile's content at the top when the tile is given more height.
QWidget* statTile(const QString& verdict, QWidget* body, int below) {
    auto* holder = new QWidget;
    auto* column = vlColumn(holder);
    column->setContentsMargins(0, 0, 0, below);
    column->addWidget(iconRow(verdictIcon(verdict), body));
    column->addStretch(1);
    return holder;
}

// The shared body of the entry and exit reason tiles. The figure joins the reason in one flow and
// is left out when there is no rate; the keys may be empty when a caller needs no object name.
QWidget* reasonBody(const QString& reason, const std::optional<QString>& figure, const QString& figureKey, const QString& detail,
                    const QString& detailKey, const std::optional<QString>& drillTitle, const std::optional<Json>& drillAction,
                    const QString& id, ProfileFit fit) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* body = new QWidget;
    auto* column = vlColumn(body);
    QList<QWidget*> head{vlText(reason, s.body, &VlPalette::text)};
    if (figure) head << vlFigureLabel(*figure, {12}, &VlPalette::muted, figureKey);
    column->addWidget(profileFlow(head, s.s8, 0, true));
    column->addWidget(profileSpaced(vlText(detail, s.small, &VlPalette::faint, detailKey), s.reasonLineHeight));
    // A drill needs both a title and an action. With only one of them no chip is made, since it
    // would lack either its text or its target.
    if (drillAction && drillTitle) column->addWidget(profileDrillChip(id, *drillTitle, *drillAction, false, fit.narrow));
    column->addStretch(1);
    return body;
}

}  // namespace

// Sorts the habits by verdict into at most three sections, in this order: to change, done well,
// and unclear. The last one holds two groups, the inconclusive and those with too few games.
// Habits keep their incoming order within a verdict, a verdict without habits adds no section, and
// an empty input gives an empty list.
QList<ProfileHabitSection> profileHabitSections(const QList<Habit>& habits, ProfileFit fit,
                                                const std::shared_ptr<ProfileMemory>& memory) {
    const ProfileStyle& s = ProfileStyle::of();
    QList<Habit> warn, good, info, thin;
    for (const Habit& h : habits) {
        // There is no default case, so a newly added verdict needs a branch here; without one its
        // habits would appear in no section.
        switch (h.verdict) {
        case HabitVerdict::warn: warn << h; break;
        case HabitVerdict::good: good << h; break;
        case HabitVerdict::info: info << h; break;
        case HabitVerdict::thin: thin << h; break;
        }
    }
    QList<ProfileHabitSection> sections;
    // Captures by reference and is called only inside this function. The anchor is returned beside
    // the widget and also forms its object name, so warn becomes sec-warn.
    const auto verdictSection = [&](const QList<Habit>& list, const QString& anchor, const QString& label) {
        if (list.isEmpty()) return;
        QList<QWidget*> tiles;
        for (const Habit& h : list) tiles << habitTile(h, fit, memory);
        sections.append(ProfileHabitSection{anchor, profileSection(QStringLiteral("sec-") + anchor, ProfileMark::strong, habitSectionTitle(label, list.size()),
                                                {ProfileChild::view(tileGrid(tiles))}, fit.wide)});
    };
    verdictSection(warn, QStringLiteral("warn"), QStringLiteral("要改的"));
    verdictSection(good, QStringLiteral("good"), QStringLiteral("做得好的"));
    // Without this exit an unclear section with a title and no content would be added.
    if (info.isEmpty() && thin.isEmpty()) return sections;
    ProfileChildren children;
    if (!info.isEmpty()) {
        children << ProfileChild::view(subHeading(QStringLiteral("sub-unsure"), QStringLiteral("测过了，还说不准"), info.size(),
                                                  QStringLiteral("局数够了，但差距还在运气范围里 —— 不是「没差别」，是还说不上话")));
        QList<QWidget*> tiles;
        for (const Habit& h : info) tiles << habitTile(h, fit, memory);
        children << ProfileChild::view(tileGrid(tiles));
    }
    // The gap belongs between the two groups, so it is added only when both are present.
    if (!info.isEmpty() && !thin.isEmpty()) children << ProfileChild::space(s.s12);
    if (!thin.isEmpty()) {
        children << ProfileChild::view(subHeading(QStringLiteral("sub-thin"), QStringLiteral("再练几局就看得出"), thin.size(),
                                                  QStringLiteral("下面的条是还差几局")));
        QList<QWidget*> tiles;
        // The groups hold positions in the thin list, not habits, so that list must stay unchanged
        // until the loop is done. Groups of {0, 2} and {1} give one shared tile for the first and
        // third habit and an ordinary tile for the second.
        for (const QList<int>& group : profileThinGroups(thin)) {
            // A habit that shares its shortfall with no other keeps its full tile, with its drill
            // and details.
            if (group.size() == 1) {
                tiles << habitTile(thin[group.first()], fit, memory);
                continue;
            }
            QList<Habit> members;
            for (int i : group) members << thin[i];
            tiles << thinGroupTile(members);
        }
        children << ProfileChild::view(tileGrid(tiles));
    }
    // The title counts habits, not tiles. With three inconclusive habits and four thin ones, two
    // of which share a tile, it says 7 above six tiles.
    sections.append(ProfileHabitSection{QStringLiteral("unclear"),
                     profileSection(QStringLiteral("sec-unclear"), ProfileMark::hatch,
                                    habitSectionTitle(QStringLiteral("还看不出"), info.size() + thin.size()), children, fit.wide)});
    return sections;
}

// Shows each reason with its win rate and range, or without a figure when there is no rate. The
// verdict only decides the icon. The empty arguments are object names that this grid does not set.
QWidget* profileReasonGrid(const QList<ReasonStat>& rows, ProfileFit fit) {
    QList<QWidget*> tiles;
    for (const ReasonStat& r : rows) {
        std::optional<QString> figure;
        if (r.winRate) figure = profileRateWithRange(*r.winRate, r.winRateLo, r.winRateHi);
        tiles << statTile(profileVerdictName(int(r.verdictKind())),
                          reasonBody(r.reason, figure, {}, r.detail, {}, r.drillTitle, r.drillAction, r.id, fit), ProfileStyle::of().s8);
    }
    return tileGrid(tiles);
}

// Built like the grid of entry reasons, but the figure is the rate of leaving early and says so in
// its text. Figure and detail get object names made from the reason's id.
QWidget* profileExitReasonGrid(const QList<ExitReasonStat>& rows, ProfileFit fit) {
    QList<QWidget*> tiles;
    for (const ExitReasonStat& r : rows) {
        std::optional<QString> figure;
        if (r.earlyRate) figure = QStringLiteral("走早 ") + profileRateWithRange(*r.earlyRate, r.lo, r.hi);
        tiles << statTile(profileVerdictName(int(r.verdictKind())),
                          reasonBody(r.reason, figure, QStringLiteral("exit-reason-rate-") + r.id, r.detail,
                                     QStringLiteral("exit-reason-detail-") + r.id, r.drillTitle, r.drillAction, r.id, fit),
                          ProfileStyle::of().s8);
    }
    return tileGrid(tiles);
}

// Each goal shows its tally, then a row of icons for the recent games and a note on the games that
// were not counted.
QWidget* profileGoalGrid(const QList<GoalStat>& rows) {
    const ProfileStyle& s = ProfileStyle::of();
    QList<QWidget*> tiles;
    for (const GoalStat& g : rows) {
        auto* tile = new QWidget;
        auto* column = vlColumn(tile);
        column->setContentsMargins(0, 0, 0, s.s12);
        auto* title = new QWidget;
        auto* titleRow = vlRow(title, s.s2);
        auto* flag = new VlIconView(QStringLiteral("outlined_flag"), s.icon14);
        flag->setColorRole(&VlPalette::accent);
        titleRow->addWidget(flag, 0, Qt::AlignVCenter);
        titleRow->addWidget(vlText(g.title, s.body, &VlPalette::text, {}, 2));
        // A goal without a judged game gets a sentence instead of a count of 0 / 0. With 3 done
        // out of 5 judged, the label reads 做到 3 / 5 局.
        QWidget* tally = g.judged < 1 ? vlFigureLabel(QStringLiteral("还没判得出的局"), {12, 600}, &VlPalette::faint)
                                      : vlFigureLabel(QStringLiteral("做到 ") + num(g.done) + QStringLiteral(" / ") + num(g.judged) +
                                                        QStringLiteral(" 局"), {12, 600}, &VlPalette::text);
        column->addWidget(profileFlow({title, tally}, s.s8, s.s2, true));
        column->addSpacing(s.s4);
        auto* dotsLine = new QWidget;
        auto* row = vlRow(dotsLine, s.s8);
        auto* dots = new QWidget;
        auto* dotRow = vlRow(dots, s.s3);
        // Each entry has three states: no value means the game could not be judged, true means the
        // goal was met, false means it was missed. The emptiness test must come first in the two
        // choices below, because reading the value of an empty optional is undefined.
        for (const std::optional<bool>& r : g.recent) {
            auto* icon = new VlIconView(!r ? QStringLiteral("remove_circle_outline") : *r ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                                        s.icon13);
            icon->setColorRole(!r ? &VlPalette::faint : *r ? &VlPalette::up : &VlPalette::down);
            dotRow->addWidget(icon);
        }
        if (!g.recent.isEmpty()) {
            dotRow->setContentsMargins(0, 0, s.s3, 0);  // every dot, the last one too, has 3 px after it
            // Turns the row of icons into a single graphic for screen readers, described by one
            // sentence. With no recent games this is skipped, so no graphic without meaning is
            // announced.
            vlAccessibleLeaf(dots, QAccessible::Graphic);
            dots->setAccessibleName(goalDotsSentence(g.recent));
        }
        row->addWidget(dots, 0, Qt::AlignVCenter);
        // The note takes the rest of the line when it is present; otherwise a stretch does, so the
        // dots stay at the left either way.
        if (g.unjudged > 0)
            row->addWidget(vlText(QStringLiteral("另有 ") + num(g.unjudged) + QStringLiteral(" 局未计入（那一局没动手）"), s.small, &VlPalette::faint), 1);
        else
            row->addStretch(1);
        column->addWidget(dotsLine);
        tiles << tile;
    }
    return tileGrid(tiles);
}

namespace {

// The last column of both tables: the excess, with an optional note below it. A missing excess is
// still drawn, through the text profileExcessLine gives for it, but in a muted colour, as there is
// no sign to colour by.
QWidget* excessCell(std::optional<double> excess, const QString& note, const QString& key) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* cell = new QWidget;
    auto* column = vlColumn(cell);
    const VlFigure figure = profileExcessLine(excess);
    auto* line = vlFigureLabel(figure, {12}, excess ? VlSignColours::accentFromZero() : VlSignColours::plain(&VlPalette::muted));
    line->setAlignment(Qt::AlignRight);
    column->addWidget(line);
    if (!note.isEmpty()) {
        auto* noteLabel = vlText(note, s.small, &VlPalette::faint, key);
        noteLabel->setAlignment(Qt::AlignRight);
        column->addWidget(noteLabel);
    }
    return cell;
}

QWidget* tableRows(const QList<QWidget*>& rows) {
    auto* table = new QWidget;
    // Every row, the last one too, keeps 4 px below it.
    auto* column = vlColumn(table, ProfileStyle::of().s4);
    // Layout spacing falls only between rows, so this margin adds the same gap after the last one.
    column->setContentsMargins(0, 0, 0, ProfileStyle::of().s4);
    for (QWidget* row : rows) column->addWidget(row);
    return table;
}

}  // namespace

// The numbers beside the cells are widths at a text scale of 1; the row multiplies them by the
// current scale. Here they add up to 136. A missing average return is handed on as an optional, so
// the figure deals with the gap itself.
QWidget* profileModeTable(const QList<ModeStat>& rows) {
    const ProfileStyle& s = ProfileStyle::of();
    QList<QWidget*> lines;
    for (const ModeStat& m : rows) {
        const VlFigure ret = VlFigure::optional(m.avgReturnPct, VlFigureFormat::signedPercent());
        lines << new ProfileTableRow(vlText(m.label, s.small, &VlPalette::text),
                                     {{52, vlFigureLabel(VlFigure(m.games, VlFigureFormat::count(QStringLiteral(" 局"))), {12},
                                                         VlSignColours::plain(&VlPalette::faint))},
                                      {84, vlFigureLabel(ret, {12}, VlSignColours::riseFallMutedZero())}},
                                     excessCell(m.avgExcessPct, excessNote(m.games, m.excessT, m.avgExcessPct.has_value()),
                                                QStringLiteral("excess-note-") + m.mode));
    }
    return tableRows(lines);
}

// Follows the mode table, with a wider second cell because the win rate carries its range. A
// pattern without a win rate shows a dash, which keeps the columns in line.
QWidget* profilePatternTable(const QList<PatternStat>& rows) {
    const ProfileStyle& s = ProfileStyle::of();
    QList<QWidget*> lines;
    for (const PatternStat& p : rows) {
        const QString rate = p.winRate ? profileRateWithRange(*p.winRate, p.winRateLo, p.winRateHi) : QStringLiteral("—");
        lines << new ProfileTableRow(vlText(p.name, s.small, &VlPalette::text),
                                     {{48, vlFigureLabel(VlFigure(p.games, VlFigureFormat::count(QStringLiteral(" 局"))), {12},
                                                         VlSignColours::plain(&VlPalette::faint))},
                                      {104, vlFigureLabel(rate, {12}, &VlPalette::muted)}},
                                     excessCell(p.avgExcessPct, excessNote(p.games, p.excessT, p.avgExcessPct.has_value()),
                                                QStringLiteral("excess-note-") + p.pattern));
    }
    return tableRows(lines);
}

// --- ProfileTableRow ---

ProfileTableRow::ProfileTableRow(QWidget* label, const QList<QPair<int, QWidget*>>& cells, QWidget* excess, QWidget* parent)
    : QWidget(parent), _label(label), _cells(cells), _excess(excess) {
    // The row has no layout object. Becoming children makes the row own the widgets and draw them,
    // while place sets their positions.
    _label->setParent(this);
    for (const auto& cell : _cells) cell.second->setParent(this);
    _excess->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A parent layout asks for heightForWidth only when the size policy announces it; otherwise
    // wrapped text would be given the height of the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The limit grows with the text scale, as the cells do. At scale 1 a width of 335 stacks and 336
// does not; at scale 1.5 the limit is 504.
bool ProfileTableRow::stacked(int width) const { return width < 336 * vlTextScale(this); }

// Runs the same calculation as the real placement without moving anything, so the height reported
// is the height later used.
int ProfileTableRow::heightForWidth(int width) const { return place(width, false); }
QSize ProfileTableRow::sizeHint() const { return QSize(ProfileStyle::of().readingWidth, place(ProfileStyle::of().readingWidth, false)); }
// A zero minimum lets the parent make the row narrower than its content would ask for, which is
// what allows the stacked form to be reached.
QSize ProfileTableRow::minimumSizeHint() const { return QSize(0, 0); }
// The only place where geometry is applied. The measuring calls must leave the children alone,
// because a layout may try several widths before it settles on one.
void ProfileTableRow::resizeEvent(QResizeEvent*) { place(width(), true); }

// Computes the height for a width and, when apply is set, also positions the children. It can be
// const because it changes the widgets pointed to and not the row's own fields. Measuring and
// placing share this code, so a change to one form cannot leave the two out of step.
int ProfileTableRow::place(int width, bool apply) const {
    const qreal scale = vlTextScale(this);
    int fixed = 0;
    // Each cell is rounded down on its own, exactly as in the placement below. At scale 1.1,
    // widths of 52 and 84 become 57 and 92, so the sum is 149 and matches the space the cells
    // really take.
    for (const auto& cell : _cells) fixed += int(cell.first * scale);
    if (!stacked(width)) {
        // Label and excess share what the cells leave over. At scale 1 and a width of 400 with
        // cells of 136, each gets 132. The lower bound keeps the share from turning negative if
        // the cells need more than the width.
        const int share = std::max(0, (width - fixed) / 2);
        const int height = std::max({vlWantedHeight(_label, share), vlWantedHeight(_excess, share), 0});
        int cellsHeight = 0;
        for (const auto& cell : _cells) cellsHeight = std::max(cellsHeight, vlWantedHeight(cell.second, int(cell.first * scale)));
        // The row is as tall as its tallest part, and all parts are given that height, so they
        // cover the same band.
        const int rowHeight = std::max(height, cellsHeight);
        if (apply) {
            int x = 0;
            _label->setGeometry(x, 0, share, rowHeight);
            x += share;
            for (const auto& cell : _cells) {
                const int w = int(cell.first * scale);
                cell.second->setGeometry(x, 0, w, rowHeight);
                x += w;
            }
            // Gets everything up to the right edge instead of the computed share, so the pixel
            // lost in the halving is not left blank. At a width of 401 the label has 132 and the
            // excess 133.
            _excess->setGeometry(x, 0, width - x, rowHeight);
        }
        return rowHeight;
    }
    // The stacked form: label on top, the cells side by side below it, and the excess last. With
    // heights of 16 for the label, 32 for the tallest cell and 30 for the excess, the parts start
    // at 0, 16 and 48 and the result is 78.
    int y = 0;
    const int labelHeight = vlWantedHeight(_label, width);
    if (apply) _label->setGeometry(0, y, width, labelHeight);
    y += labelHeight;
    int cellsHeight = 0, x = 0;
    for (const auto& cell : _cells) {
        const int w = int(cell.first * scale);
        const int h = vlWantedHeight(cell.second, w);
        // Cells keep their own heights here and line up at the top; only the tallest one moves the
        // excess down.
        if (apply) cell.second->setGeometry(x, y, w, h);
        cellsHeight = std::max(cellsHeight, h);
        x += w;
    }
    y += cellsHeight;
    const int excessHeight = vlWantedHeight(_excess, width);
    if (apply) _excess->setGeometry(0, y, width, excessHeight);
    return y + excessHeight;
}

}  // namespace vl
