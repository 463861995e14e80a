// The cards of the next step, the progress against the earliest games, the skill table, the ops
// cards and the family filter with the cards that stand in for a family's body.

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_accessible_leaf.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_option_chip.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_fitted_font.h"
#include "design/layout/vl_tile_grid.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/profile/state/profile_texts.h"
#include "features/profile/ui/evidence_figures.h"
#include "features/profile/ui/profile_sections.h"
#include "features/profile/ui/profile_style.h"
#include "features/profile/ui/profile_widgets.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace vl {
namespace {

// Takes a double so that counts as well as measured values can pass through one formatter; zero
// decimals are printed, so 12 gives 12.
QString num(double n) { return formatFixed(n, 0); }
// Wraps a number as a signed points figure, from which callers take either the text or a colour
// that depends on the sign.
VlFigure pp(double x) { return VlFigure(x, VlFigureFormat::signedPoints()); }

// The box is created without a parent, so the caller must put it in a layout or give it a parent,
// or it leaks. The second argument is the border, and passing none leaves the card marked off by
// its fill alone.
ProfileBox* card2(const QString& key) {
    auto* box = new ProfileBox(&VlPalette::surface2, std::nullopt, ProfileBox::Radius::medium, ProfileStyle::of().s12);
    box->setObjectName(key);
    return box;
}

// Stands in for the delta in two cases: the improvement is not reliable, or it is flagged reliable
// but carries no delta. The icon keeps to the top because the sentence beside it may wrap over
// several lines.
QWidget* progressNotEnough(const Improvement& improvement) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("progress-not-enough"));
    auto* row = vlRow(line, s.s8);
    auto* icon = new VlIconView(QStringLiteral("more_horiz"), s.icon18);
    icon->setColorRole(&VlPalette::faint);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(profileSpaced(vlText(profileProgressShort(improvement), s.body, &VlPalette::muted)), 1);
    return line;
}

// The optional delta is checked here again, although profileProgress has already tested the
// reliable flag. The two are separate fields, and the dereference below needs a value.
QWidget* progressDelta(const Improvement& improvement) {
    if (!improvement.delta) return progressNotEnough(improvement);
    const ProfileStyle& s = ProfileStyle::of();
    const double delta = *improvement.delta;
    auto* view = new QWidget;
    auto* column = vlColumn(view);
    // The headline and the window of games go into one flow, so the pair can break onto two lines
    // when the card is narrow. With lastN 10 and firstN 10 the second label reads 最近 10 局 vs 最早 10
    // 局.
    column->addWidget(profileFlow({vlFigureLabel(profileDeltaHeadline(delta), {21, 700},
                                                 profileDelta(delta).colour(VlSignColours::accentAboveZero()), QStringLiteral("progress-delta")),
                                   vlFigureLabel(QStringLiteral("最近 ") + num(improvement.lastN) + QStringLiteral(" 局 vs 最早 ") +
                                                     num(improvement.firstN) + QStringLiteral(" 局"),
                                                 {12}, &VlPalette::faint, QStringLiteral("progress-window"))},
                                  s.s8, 0, true));
    column->addSpacing(s.s4);
    column->addWidget(profileSpaced(vlText(QStringLiteral("比的是这两段自己的平均超额（自己 − 同一只标的买入持有），不是日历上的上个月。"),
                                           s.small, &VlPalette::faint)));
    return view;
}

// The target is worked out once, when the card is built, and the tap handler holds its own copy of
// the string. The link therefore stays valid after the NextStep passed in is gone.
QWidget* nextLink(const NextStep& next, ProfileFit fit) {
    const ProfileStyle& s = ProfileStyle::of();
    Json action = Json::object();
    // The query is made from the same kind of action object that a drill carries, here with the
    // pattern as its only entry, so trainingQuery decides how it is spelled in the address.
    action["pattern"] = next.pattern.toStdString();
    const QString location = locationOf(QStringLiteral("/training"), trainingQuery(action));
    auto* label = vlText(QStringLiteral("练这个形态 →"), s.smallBold, &VlPalette::accent);
    auto* tap = new ProfileTap(label, [location] { profilePush(location); }, QMargins(), VlTheme::of(nullptr).brSm());
    tap->setObjectName(QStringLiteral("next-cta"));
    // Repeats the label without its arrow, so a screen reader does not read the arrow out as part
    // of the name.
    tap->setAccessibleName(QStringLiteral("练这个形态"));
    // The minimum tap size applies only to the narrow layout; elsewhere the link stays as small as
    // its text.
    if (fit.narrow) tap->setMinimumTap(s.tapMin, s.tapMin);
    auto* holder = new QWidget;
    // Left alignment inside a holder keeps the tap area as wide as the link. Added straight to the
    // card's column, it would stretch over the whole row and make empty space clickable.
    vlRow(holder)->addWidget(tap, 0, Qt::AlignLeft);
    return holder;
}

}  // namespace

// Builds the card from top to bottom: the name with its optional figures, the reason, then the
// link to training.
QWidget* profileNext(const NextStep& next, ProfileFit fit) {
    const ProfileStyle& s = ProfileStyle::of();
    ProfileBox* card = card2(QStringLiteral("profile-next-card"));
    QList<QWidget*> head{vlText(next.name, s.bodyBold, &VlPalette::text)};
    // The number of games is shown only together with the average excess. When the excess is
    // absent both are left out, and the name stands alone.
    if (next.excess)
        head << vlFigureLabel(num(next.n) + QStringLiteral(" 局 · 平均超额 ") + pp(*next.excess).text(), {12}, &VlPalette::muted,
                              QStringLiteral("next-excess"));
    QVBoxLayout* column = card->column();
    column->addWidget(profileFlow(head, s.s8, 0, true));
    column->addSpacing(s.s4);
    column->addWidget(profileSpaced(vlText(next.why, s.small, &VlPalette::faint)));
    column->addSpacing(s.s4);
    column->addWidget(nextLink(next, fit));
    return card;
}

// Has two parts: the overall change, then the split by pattern. The first part is always present,
// either as a delta or as the line saying there are too few games. The names map turns pattern
// keys into display names.
QWidget* profileProgress(const ProfileImprovement& improvement, const QHash<QString, QString>& names) {
    const ProfileStyle& s = ProfileStyle::of();
    ProfileBox* card = card2(QStringLiteral("profile-progress-card"));
    QVBoxLayout* column = card->column();
    column->addWidget(improvement.all.reliable ? progressDelta(improvement.all) : progressNotEnough(improvement.all));
    const QList<QPair<QString, Improvement>> rows = profileReliablePatterns(improvement);
    // The flag tells the text helper whether reliable rows stand above its sentence. The result is
    // empty when there is nothing to say about the remaining patterns.
    const std::optional<QString> rest = profileUnreliablePatterns(improvement, !rows.isEmpty());
    // Leaving before the spacing is added keeps a card with only the overall part free of an empty
    // gap at its foot.
    if (rows.isEmpty() && !rest) return card;
    column->addSpacing(s.s12);
    if (!rows.isEmpty()) {
        column->addWidget(vlText(QStringLiteral("按形态"), s.small, &VlPalette::muted));
        column->addSpacing(s.s4);
    }
    for (const auto& [key, i] : rows) {
        // A row without a delta is shown as a change of zero instead of being dropped.
        const double delta = i.delta.value_or(0);
        // A key missing from the names map is displayed as it is. The object names are built from
        // the key and not from the display name, so they stay the same when a name changes.
        QWidget* line = profileFlow({vlText(names.value(key, key), s.small, &VlPalette::text, QStringLiteral("progress-pattern-") + key),
                                     vlFigureLabel(QStringLiteral("最近 ") + num(i.lastN) + QStringLiteral(" / 最早 ") + num(i.firstN) +
                                                       QStringLiteral(" 局"),
                                                   {12}, &VlPalette::faint),
                                     vlFigureLabel(pp(delta), {12, 600}, VlSignColours::accentAboveZero(),
                                                   QStringLiteral("progress-pattern-delta-") + key)},
                                    s.s8, 0, true);
        line->setContentsMargins(0, 0, 0, s.s2);
        column->addWidget(line);
    }
    if (rest) {
        // The extra gap separates the sentence from the rows above it. Without rows, the larger
        // space added earlier is already enough.
        if (!rows.isEmpty()) column->addSpacing(s.s4);
        column->addWidget(vlText(*rest, s.small, &VlPalette::faint, QStringLiteral("progress-unreliable")));
    }
    return card;
}

// Each row is either a shortfall message or a set of figures, never both. The stats are looked up
// by row key and serve only the win rate; the other figures come from the row itself.
QWidget* profileSkill(const QList<SkillRow>& rows, std::optional<int> minimum, const QHash<QString, PatternStat>& stats) {
    const ProfileStyle& s = ProfileStyle::of();
    ProfileBox* card = card2(QStringLiteral("profile-skill-card"));
    QVBoxLayout* column = card->column();
    // The middle sentence names the minimum number of games and is left out when no minimum is
    // known. With a minimum of 5 it reads 每行至少 5 局才算得出数；.
    column->addWidget(profileSpaced(vlText(QStringLiteral("超额 = 自己 − 同一只标的买入持有。") +
                                        (minimum ? QStringLiteral("每行至少 ") + num(*minimum) + QStringLiteral(" 局才算得出数；") : QString()) +
                                        QStringLiteral("更深的回撤那一格是这一组里最扎手的一次，不是平均。"),
                                    s.small, &VlPalette::faint)));
    column->addSpacing(s.s8);
    // Rows are laid out in the order profileSkillSorted returns, not in the order they arrive.
    for (const SkillRow& row : profileSkillSorted(rows)) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("skill-row-") + row.name);
        auto* rowColumn = vlColumn(line);
        rowColumn->setContentsMargins(0, 0, 0, s.s2);
        rowColumn->addWidget(profileFlow({vlText(row.name, s.body, &VlPalette::text),
                                          vlFigureLabel(num(row.n) + QStringLiteral(" 局"), {12}, &VlPalette::faint)},
                                         s.s8, 0, true));
        rowColumn->addSpacing(s.s2);
        // An unreliable row shows how far it is from the minimum and hides its figures, even if
        // some of them have values.
        if (!row.reliable) {
            rowColumn->addWidget(vlText(profileSkillShortfall(row.n, minimum), s.small, &VlPalette::muted, QStringLiteral("skill-short")));
        } else {
            const auto found = stats.constFind(row.key);
            QList<QWidget*> cells;
            // Appends to the list above by reference, so it must not be kept beyond this pass of
            // the loop. Cells are collected first because the choice between a flow and a fallback
            // text depends on whether any were added.
            const auto cell = [&](const QString& label, const QString& value, VlColorRole color) {
                cells << vlFigureLabel(label + QLatin1Char(' ') + value, {12}, color);
            };
            // A row whose key has no entry in the stats passes a null pointer, and the helper may
            // return nothing, in which case the cell is skipped. The pointer refers into the
            // caller's hash and is used only during the call.
            if (const auto rate = profileSkillWinRate(row, found == stats.cend() ? nullptr : &*found))
                cell(QStringLiteral("胜率"), *rate, &VlPalette::muted);
            // The figure is built twice because the cell takes its text and its colour separately;
            // both come from the same value, so sign and colour agree.
            if (row.excess) cell(QStringLiteral("超额"), pp(*row.excess).text(), pp(*row.excess).colour(VlSignColours::accentFromZero()));
            if (row.holdDays) cell(QStringLiteral("平均持有"), formatFixed(*row.holdDays, 1) + QStringLiteral(" 根"), &VlPalette::muted);
            if (row.maxDrawdown) cell(QStringLiteral("最深回撤"), formatFixed(*row.maxDrawdown, 1) + QLatin1Char('%'), &VlPalette::muted);
            // A row can be reliable and still have none of the four measures. It then says that no
            // return data could be had, instead of leaving a bare name.
            if (cells.isEmpty()) rowColumn->addWidget(vlText(QStringLiteral("这一组取不到收益数据"), s.small, &VlPalette::faint));
            else rowColumn->addWidget(profileFlow(cells, s.s12, 0));
        }
        column->addWidget(line);
    }
    return card;
}

// Headline and evidence are optional and bring their own spacing with them, so a card without them
// closes up. The title takes the spare width, which pushes the count to the right edge.
QWidget* profileOpsCard(const OpsCard& c) {
    const ProfileStyle& s = ProfileStyle::of();
    ProfileBox* card = card2(QStringLiteral("ops-") + c.id);
    QVBoxLayout* column = card->column();
    auto* head = new QWidget;
    auto* row = vlRow(head, s.s8);
    row->addWidget(vlText(c.title, s.bodyBold, &VlPalette::text), 1);
    row->addWidget(vlFigureLabel(VlFigure(c.n, VlFigureFormat::count(QLatin1Char(' ') + c.unit)), {12},
                                 VlSignColours::plain(&VlPalette::faint)),
                   0, Qt::AlignTop);
    column->addWidget(head);
    if (c.headline) {
        column->addSpacing(s.s2);
        column->addWidget(profileSpaced(vlText(*c.headline, s.body, &VlPalette::text, QStringLiteral("ops-headline-") + c.id)));
    }
    if (c.evidence) {
        column->addSpacing(s.s8);
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("ops-figure-") + c.id);
        vlColumn(holder)->addWidget(habitEvidenceFigure(*c.evidence));
        column->addWidget(holder);
    }
    column->addSpacing(s.s8);
    for (const QString& line : c.lines) {
        column->addSpacing(s.s2);
        column->addWidget(profileSpaced(vlText(line, s.small, &VlPalette::muted)));
    }
    // Takes up surplus height, so a card made taller than its content keeps the text at the top.
    column->addStretch(1);
    return card;
}

// Folding applies only to a narrow layout with more than two cards. Five cards there start as two
// plus a button that reveals the rest; two cards are shown whole, without a button. The expanded
// flag lives in the shared memory object, so a rebuilt view opens as the user left it.
QWidget* profileOpsCards(const QList<OpsCard>& cards, ProfileFit fit, const std::shared_ptr<ProfileMemory>& memory) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profile-ops"));
    auto* column = vlColumn(view);
    const bool fold = fit.narrow && cards.size() > 2;
    // Holds its own copy of the cards, because it runs again on later clicks, when the caller's
    // list may be gone. Each call creates fresh tiles for the first shown cards.
    const auto grid = [cards](qsizetype shown) {
        const ProfileStyle& st = ProfileStyle::of();
        QList<QWidget*> tiles;
        for (qsizetype i = 0; i < shown; ++i) tiles << profileOpsCard(cards[i]);
        return new VlTileGrid(tiles, st.tileMin, st.tileMax, st.tileColumns, st.tileSpacing);
    };
    if (!fold) {
        column->addWidget(grid(cards.size()));
        return view;
    }
    auto* holder = new QWidget;
    auto* holderColumn = vlColumn(holder);
    column->addWidget(holder);
    auto* more = profileTextButton(QStringLiteral("ops-more"), QString(), s.tapMin);
    // The closure below is copied into the click handler, while the local one makes the first
    // grid. Both copies must see the same current grid, hence the shared pointer: with a plain
    // QPointer the handler's copy would start out null, and the first grid would stay on screen
    // beside the second.
    auto current = std::make_shared<QPointer<QWidget>>();
    const auto show = [more, holderColumn, grid, cards, current](bool expanded) {
        // Deleting at once takes the old grid out of the layout before the new one is added. On
        // the first call the pointer is null, and deleting null does nothing.
        delete current->data();
        *current = grid(expanded ? cards.size() : 2);
        holderColumn->addWidget(*current);
        more->setText(profileOpsMore(cards, expanded));
    };
    // The button is also the context object, so the connection ends with it and the raw pointers
    // in the closure are not used after the view is destroyed. The flag is flipped first, then the
    // grid is rebuilt from it.
    QObject::connect(more, &QPushButton::clicked, more, [memory, show] {
        memory->opsExpanded = !memory->opsExpanded;
        show(memory->opsExpanded);
    });
    // The button sits in the outer column and the grid in its own holder, so replacing the grid
    // cannot move it below the button.
    column->addWidget(more, 0, Qt::AlignLeft);
    // The first call fills the holder and gives the button its label, which was created empty.
    show(memory->opsExpanded);
    return view;
}

// --- Families ---

namespace {

// Shared by the real bar and its skeleton, so both have the same margins and gaps and the page
// does not shift when one replaces the other.
QWidget* familyBarOf(const QList<QWidget*>& chips, QWidget* note) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* bar = new QWidget;
    auto* column = vlColumn(bar);
    column->setContentsMargins(0, s.s8, 0, 0);
    column->addWidget(profileFlow(chips, s.s8, s.s2));
    column->addSpacing(s.s2);
    column->addWidget(note);
    return bar;
}

// The common frame of the closed and the empty family. The button may be null, and its gap is then
// left out too. The card is wrapped in a scroll area with pull to refresh, so a family without
// content can still be reloaded by the same gesture.
QWidget* familyCard(const QString& key, const QString& title, const QString& body, QWidget* button,
                    std::function<QCoro::Task<void>()> refresh) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* box = new ProfileBox(&VlPalette::surface, &VlPalette::border, ProfileBox::Radius::small, s.s16);
    box->setObjectName(key);
    box->setMaximumWidth(s.readingWidth);
    box->column()->addWidget(profileSectionTitle(title));
    box->column()->addSpacing(s.s8);
    box->column()->addWidget(profileSpaced(vlText(body, s.body, &VlPalette::muted, key + QStringLiteral("-body")), s.verdictLineHeight));
    if (button) {
        box->column()->addSpacing(s.s12);
        box->column()->addWidget(button, 0, Qt::AlignLeft);
    }
    auto* content = new QWidget;
    auto* column = vlColumn(content);
    column->setContentsMargins(0, s.s16, 0, s.s16);
    column->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
    // The stretch takes the remaining height of the page and keeps the card at its top.
    column->addStretch(1);
    return new VlPullToRefresh(vlFittedScrollArea(content), std::move(refresh));
}

// One line that never wraps: scaled down to fit, at the left.
class FittedLine : public QWidget {
public:
    explicit FittedLine(const QString& text) : _text(text) {
        setObjectName(QStringLiteral("profile-family-note"));
        // The text is painted by hand and no child label exists, so the accessible name has to be
        // set here for screen readers to find it.
        setAccessibleName(text);
        // The height comes from the font at full size. Text that is scaled down is centred in the
        // same height, so the bar does not change size with the length of the note.
        setFixedHeight(QFontMetrics(ProfileStyle::of().small).height());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The font is fitted on each paint from the current width, so widening the window lets the
        // text grow back towards its full size.
        p.setFont(vlFittedFont(ProfileStyle::of().small, _text, width()));
        p.setPen(VlTheme::of(this).palette().faint);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, _text);
    }

private:
    QString _text;
};

}  // namespace

// A chip's selected state is fixed when it is built, by comparing its id with the selection. A
// click only reports the id through select; showing the new choice is up to the caller, who builds
// the bar again with another selection.
QWidget* profileFamilyBar(const QList<ProfileFamily>& families, const QString& selection, std::function<void(const QString&)> select) {
    QList<QWidget*> chips;
    // The chip for all families is not part of the list and uses the fixed id all, which callers
    // must be ready to receive.
    auto* all = new VlOptionChip(QStringLiteral("全部"), selection == u"all", [select] { select(QStringLiteral("all")); });
    all->setObjectName(QStringLiteral("profile-family-all"));
    chips << all;
    for (const ProfileFamily& f : families) {
        // Copied for the click handler, since the loop variable refers into the caller's list,
        // which may be gone by the time of the click.
        const QString id = f.id;
        auto* chip = new VlOptionChip(f.label, selection == f.id, [select, id] { select(id); });
        chip->setObjectName(QStringLiteral("profile-family-") + f.id);
        chips << chip;
    }
    QWidget* bar = familyBarOf(chips, new FittedLine(profileFamilyNote(families, selection)));
    bar->setObjectName(QStringLiteral("profile-family-bar"));
    return bar;
}

QWidget* profileFamilyBarSkeleton() {
    // Ideographic spaces give the blank chips and the note real text to measure, so they take up
    // width and line height without showing a glyph.
    const QString blank = QStringLiteral("\u3000\u3000");
    QList<QWidget*> chips;
    for (int i = 0; i < 4; ++i) chips << new VlOptionChip(blank, false, nullptr);
    auto* note = vlText(QStringLiteral("\u3000"), ProfileStyle::of().small, &VlPalette::faint);
    QWidget* bar = familyBarOf(chips, note);
    bar->setObjectName(QStringLiteral("profile-family-bar-skeleton"));
    // The effect dims the bar together with its children, so the chips need no dimmed colours of
    // their own.
    auto* dim = new QGraphicsOpacityEffect(bar);
    dim->setOpacity(ProfileStyle::of().familySkeletonOpacity);
    bar->setGraphicsEffect(dim);
    // Covers the child chips too, so clicks and hover pass through the placeholder.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setFocusPolicy(Qt::NoFocus);
    // Focus policy is not inherited from the parent, so each chip has to be taken out of the tab
    // order itself.
    for (QWidget* chip : chips) chip->setFocusPolicy(Qt::NoFocus);
    // Blank chips say nothing: assistive tools skip the placeholder.
    vlAccessibleLeaf(bar, QAccessible::NoRole);
    return bar;
}

// Offers no button, as there is nothing to start yet; the family's note is the whole body, and
// pulling to refresh is the only action.
QWidget* profileFamilyClosed(const ProfileFamily& family, std::function<QCoro::Task<void>()> refresh) {
    return familyCard(QStringLiteral("profile-family-closed"), family.label + QStringLiteral("训练还没开放"), family.note, nullptr,
                      std::move(refresh));
}

// Unlike the closed card, this one leads on to practice. The family's note is set into the middle
// of a sentence that adds its own full stop.
QWidget* profileFamilyEmpty(const ProfileFamily& family, std::function<QCoro::Task<void>()> refresh) {
    auto* go = new VlButton(VlButtonVariant::tonal, QStringLiteral("去练一局") + family.label);
    go->setObjectName(QStringLiteral("profile-family-go"));
    go->setTapTarget(true);
    QObject::connect(go, &QAbstractButton::clicked, go, [] { vlRouter().go(QStringLiteral("/practice")); });
    return familyCard(QStringLiteral("profile-family-empty"), QStringLiteral("还没打过") + family.label + QStringLiteral("局"),
                      QStringLiteral("打完的") + family.label + QStringLiteral("局会单独在这里算 —— ") + family.note + QStringLiteral("。"), go,
                      std::move(refresh));
}

}  // namespace vl
