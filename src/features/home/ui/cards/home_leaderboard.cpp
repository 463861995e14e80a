/*
 * Builds the season leaderboard in a short form and a full one. LeaderboardCard listens to
 * leaderboardProvider, copies what it gets into its own fields and then rebuilds its whole content
 * in show(int). The number of rows depends on the window's width, so a layout change or a show
 * event rebuilds the card when that number differs from the one on screen. A tap hands a copy of
 * the board to showLeaderboardSheet, whose body switches between a table and stacked tiles by
 * width. Card and sheet share leaderRowTile and leaderMeLine.
 */
#include "features/home/ui/cards/home_leaderboard.h"

#include "core/async/fire_and_forget.h"
#include "core/state/providers.h"
#include "design/controls/vl_figure.h"
#include "design/feedback/vl_failure_view.h"
#include "design/layout/vl_layout.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/home/state/home_boards.h"
#include "features/home/ui/home_sheet.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace vl {
namespace {

constexpr int kTopRanks = 3;
// Upper bound for the games-to-go number in leaderMeLine, so a large minimum cannot stretch the
// sentence.
constexpr int kNeedMax = 999;

// Returns a palette entry, not a fixed colour. Ranks 1 to 3 get the accent, rank 4 and below the
// faint one.
VlColorRole rankColour(int rank) { return rank <= kTopRanks ? &VlPalette::accent : &VlPalette::faint; }
// Net wins: "+" only above 0, in the accent colour above 0 and muted otherwise.
VlFigure netWins(int net) { return VlFigure(net, VlFigureFormat::signedAboveZero(0, QStringLiteral(" 局"))); }
QString count(int n) { return VlFigure(n, VlFigureFormat::count()).text(); }

// The user's own row: a wash of the accent behind it.
class MeRow : public QWidget {
public:
    // The table header and other players' rows use this class too, with `me` false. Only the
    // user's row gets the object name and the painted background.
    explicit MeRow(bool me) : _me(me) {
        if (me) setObjectName(QStringLiteral("leader-row-me"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!_me) return;
        const HomeStyle& s = HomeStyle::of();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), s.meRadius, s.meRadius);
        painter.fillPath(path, vlAlpha(s.accent, s.meFillAlpha));
    }

private:
    bool _me;
};

// The suffix marks the user's row in words as well, so it does not depend on colour alone.
QString nameOf(const LeaderRow& row) { return row.me ? row.name + QStringLiteral(" · 你") : row.name; }

// A width of 0 means no fixed width: the label is left to the layout's stretch, as the name column
// needs. The same label comes back, so the call can be nested while a row is built.
QWidget* sized(VlTextLabel* label, int width, Qt::Alignment align) {
    label->setAlignment(align);
    if (width > 0) label->setFixedWidth(width);
    return label;
}

QWidget* cell(const QString& text, const QFont& font, VlColorRole colour, int width, Qt::Alignment align) {
    return sized(vlText(text, font, colour, {}, 1), width, align);
}

// Text comes from the figure's format and colour from `rule`, so one number can be signed and
// coloured independently of its column.
QWidget* figureCell(const VlFigure& figure, const VlFigureFace& face, const VlSignColours& rule, int width, Qt::Alignment align) {
    return sized(new VlTextLabel(figure.text(), vlFigureFont(face), figure.colour(rule), 1), width, align);
}

// There is no shared grid: each row has its own layout. The columns line up only because the
// header and the data rows pass the same widths in the same order, so a column must be changed in
// both places.
QWidget* table(const QList<LeaderRow>& rows) {
    const HomeStyle& s = HomeStyle::of();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("leaderboard-table"));
    auto* column = vlColumn(box, s.s4);
    // Puts the cells into `owner` and returns it, ready for addWidget. Cell 1, the name, is the
    // only one with stretch and takes the width the fixed columns leave.
    const auto line = [&](QList<QWidget*> cells, MeRow* owner) {
        auto* row = vlRow(owner, s.s8);
        row->setContentsMargins(s.s4, s.s2, s.s4, s.s2);
        for (int i = 0; i < cells.size(); ++i) row->addWidget(cells[i], i == 1 ? 1 : 0);
        return owner;
    };
    column->addWidget(line({cell(QStringLiteral("名次"), s.small, &VlPalette::faint, s.colRank, Qt::AlignLeft),
                            cell(QStringLiteral("玩家"), s.small, &VlPalette::faint, 0, Qt::AlignLeft),
                            cell(QStringLiteral("段位"), s.small, &VlPalette::faint, s.colTier, Qt::AlignLeft),
                            cell(QStringLiteral("成就"), s.small, &VlPalette::faint, s.colCount, Qt::AlignRight),
                            cell(QStringLiteral("局数"), s.small, &VlPalette::faint, s.colCount, Qt::AlignRight),
                            cell(QStringLiteral("净胜局"), s.small, &VlPalette::faint, s.colNet, Qt::AlignRight)},
                           new MeRow(false)));
    column->addWidget(new HomeDivider);
    // A missing tier becomes a dash instead of an empty cell. Achievements are optional too and go
    // through VlFigure::optional, while games and net wins are plain numbers.
    for (const LeaderRow& r : rows)
        column->addWidget(line({figureCell(VlFigure(r.rank, VlFigureFormat::count()), {14, 700}, VlSignColours::plain(rankColour(r.rank)),
                                           s.colRank, Qt::AlignLeft),
                                cell(nameOf(r), s.label, r.me ? &VlPalette::accent : &VlPalette::text, 0, Qt::AlignLeft),
                                cell(r.tierLabel.value_or(QStringLiteral("—")), s.label, &VlPalette::muted, s.colTier, Qt::AlignLeft),
                                figureCell(VlFigure::optional(r.achievements, VlFigureFormat::count()), {14},
                                           VlSignColours::plain(&VlPalette::muted), s.colCount, Qt::AlignRight),
                                figureCell(VlFigure(r.games, VlFigureFormat::count()), {14}, VlSignColours::plain(&VlPalette::muted), s.colCount,
                                           Qt::AlignRight),
                                figureCell(netWins(r.netWins), {14, 700}, VlSignColours::accentAboveZero(), s.colNet, Qt::AlignRight)},
                               new MeRow(r.me)));
    return box;
}

// The narrow form of the sheet: tiles in normal size with their detail line, which carries the
// tier, achievements and games that the table shows as columns.
QWidget* tiles(const QList<LeaderRow>& rows) {
    auto* box = new QWidget;
    auto* column = vlColumn(box);
    for (const LeaderRow& r : rows) column->addWidget(leaderRowTile(r, false, false));
    return box;
}

QWidget* sheetBody(const Leaderboard& board) {
    const HomeStyle& s = HomeStyle::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("leaderboard-sheet"));
    auto* column = vlColumn(body, s.s8);
    column->addWidget(vlText(QStringLiteral("每局跑赢「一直拿着」+1、跑输 −1 累加；并列先看平均超额再看局数。打满 ") + QString::number(board.minGames) +
                                   QStringLiteral(" 局才上榜，不看绝对收益 —— 抽到什么票不是本事。每打完一局就刷新。"),
                               s.small, &VlPalette::faint));
    // The builder below captures this list by value, because `board` is a reference that need not
    // outlive this call.
    const QList<LeaderRow> rows = board.rows;
    column->addWidget(new HomeWidthSwitch(s.tableFrom, [rows](bool wide) { return wide ? table(rows) : tiles(rows); }));
    // With a total of 120 and 50 rows delivered, the line reports 70 people not listed. When the
    // rows cover the total, it is left out.
    if (board.rows.size() < board.total)
        column->addWidget(vlText(QStringLiteral("另有 ") + QString::number(board.total - board.rows.size()) + QStringLiteral(" 人没列出来"), s.small,
                                   &VlPalette::faint, QStringLiteral("leaderboard-rest")));
    // Added only for a user who has an entry but no rank yet. Without an entry nothing is added
    // here, unlike on the card, which shows the sentence in every case.
    if (board.me && !board.me->rank) column->addWidget(vlText(leaderMeLine(board), s.label, &VlPalette::muted));
    column->addStretch();
    return body;
}

}  // namespace

// Same sign rule as netWins but without the unit, which leaderMeLine writes itself.
QString leaderSigned(int n) { return VlFigure(n, VlFigureFormat::signedAboveZero(0)).text(); }

// Three cases in order: no entry, a ranked entry, and an entry still short of a rank. The first
// check must stay first, since the lines after it dereference board.me.
QString leaderMeLine(const Leaderboard& board) {
    if (!board.me) return QStringLiteral("登录后你打完的局才会上榜。");
    const LeaderMe& me = *board.me;
    if (me.rank)
        return QStringLiteral("你排第 ") + QString::number(*me.rank) + QStringLiteral("（净胜 ") + leaderSigned(me.netWins) + QStringLiteral(" 局）。");
    // With a minimum of 20 and 13 games played, 7 are left. With 25 played the difference is -5
    // and is raised to 0, so the sentence never shows a negative number.
    const int need = std::clamp(me.minGames - me.games, 0, kNeedMax);
    return QStringLiteral("你近 ") + QString::number(board.windowDays) + QStringLiteral(" 天打了 ") + QString::number(me.games) +
           QStringLiteral(" 局，再打 ") + QString::number(need) + QStringLiteral(" 局上榜。");
}

// The two flags are independent: `compact` tightens the vertical padding and drops the detail
// line, `large` picks bigger type. The card passes both, the sheet's tiles neither.
QWidget* leaderRowTile(const LeaderRow& row, bool compact, bool large) {
    const HomeStyle& s = HomeStyle::of();
    auto* tile = new MeRow(row.me);
    auto* line = vlRow(tile, s.s8);
    line->setContentsMargins(s.s4, compact ? s.s2 : s.s4, s.s4, compact ? s.s2 : s.s4);
    const VlFigureFace strong = large ? VlFigureFace{15, 700} : VlFigureFace{14, 700};
    auto* rank = vlFigureLabel(VlFigure(row.rank, VlFigureFormat::count()), strong, VlSignColours::plain(rankColour(row.rank)),
                               QStringLiteral("leader-rank"));
    // A fixed width lets the names start at the same x whether the rank has one digit or three.
    rank->setFixedWidth(s.rankBox28);
    line->addWidget(rank, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* column = vlColumn(texts);
    column->addWidget(vlText(nameOf(row), large ? s.nameLarge : s.label, row.me ? &VlPalette::accent : &VlPalette::text, {}, 2));
    if (!compact) {
        // Missing parts are skipped before the join, so no stray separator appears. Without a
        // tier, 4 achievements and 30 games give "成就 4 · 30 局". The games part is always there, so
        // the line is never empty.
        QStringList parts;
        if (row.tierLabel) parts << *row.tierLabel;
        if (row.achievements) parts << QStringLiteral("成就 ") + count(*row.achievements);
        parts << count(row.games) + QStringLiteral(" 局");
        column->addWidget(vlText(parts.join(QStringLiteral(" · ")), s.small, &VlPalette::faint, QStringLiteral("leader-detail")));
    }
    line->addWidget(texts, 1);
    line->addWidget(vlFigureLabel(netWins(row.netWins), strong, VlSignColours::accentAboveZero()), 0, Qt::AlignTop);
    return tile;
}

LeaderboardCard::LeaderboardCard(QWidget* parent) : QWidget(parent) {
    vlColumn(this);
    _board = appContainer().listen(
        leaderboardProvider,
        [this](const AsyncValue<Leaderboard>& value) {
            const Leaderboard* board = value.valueOrNull();
            // The board is copied because the pointer belongs to `value`. An error may arrive
            // together with an earlier board; both are stored, and show(int) then prefers the
            // board.
            _shown = board ? std::optional<Leaderboard>(*board) : std::nullopt;
            _failure = value.hasError() ? value.error() : nullptr;
            _retrying = value.isRefreshing();
            // New data rebuilds the card even when the row count is unchanged, unlike a width
            // change.
            show(rowCount());
        },
        true);
    VlLayout::watch(this, [this](const VlLayout&) { showRowsForWindow(); });
}

// The rows follow the window's width, which is known only once the card is in its window.
int LeaderboardCard::rowCount() const {
    const HomeStyle& s = HomeStyle::of();
    return VlLayout::of(this).width >= s.leaderWideFrom ? s.leaderRowsWide : s.leaderRowsNarrow;
}

// Comparing with _rows keeps a resize that stays on the same side of the limit from rebuilding the
// card. Before the first board there are no rows to adjust.
void LeaderboardCard::showRowsForWindow() {
    if (_shown && rowCount() != _rows) show(rowCount());
}

void LeaderboardCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showRowsForWindow();
}

// Throws away the old content and builds it anew from _shown, _failure and _retrying, so those
// must be set before the call. This overload hides QWidget::show() inside the class, which is why
// visibility goes through setVisible.
void LeaderboardCard::show(int rows) {
    // Direct children only: deleting them deletes their descendants too, and a recursive list
    // would delete those twice. The card's own layout is no widget, so it stays and is filled
    // again below.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Set before setVisible, because becoming visible can run showEvent, which compares rowCount()
    // with this value.
    _rows = rows;
    // With neither a board nor a failure, as during the first load, the card hides.
    setVisible(_shown.has_value() || _failure);
    if (!_shown) {
        // A failed read says so in the card's place, with its retry.
        if (_failure)
            layout()->addWidget(vlFailureView(QStringLiteral("home-leaderboard-error"), QStringLiteral("本赛季榜单"), _failure, _retrying,
                                              [] { appContainer().invalidate(leaderboardProvider); }));
        return;
    }
    const Leaderboard* board = &*_shown;
    const HomeStyle& s = HomeStyle::of();
    // The tap comes long after this function returns, when _shown may hold a newer board or none,
    // so the handler owns its copy.
    const Leaderboard copy = *board;
    // Created with an empty handler first, since the real one needs the card's own pointer as the
    // sheet's context.
    auto* card = new HomeTapCard(QStringLiteral("home-leaderboard"), {}, true);
    card->setOnTap([card, copy] { fireAndForget(showLeaderboardSheet(card, copy), QStringLiteral("leaderboard sheet")); });
    auto* column = vlColumn(card, s.s4);
    column->setContentsMargins(s.s16, s.s16, s.s16, s.s16);
    auto* header = new QWidget;
    auto* row = vlRow(header, s.s8);
    auto* icon = new VlIconView(vlOutlined(QStringLiteral("leaderboard")), s.iconMedium);
    icon->setColorRole(&VlPalette::accent);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(new VlHeading(QStringLiteral("本赛季 · 近 ") + QString::number(board->windowDays) + QStringLiteral(" 天"), s.heading), 1,
                   Qt::AlignVCenter);
    row->addWidget(vlText(QString::number(board->total) + QStringLiteral(" 人上榜"), s.small, &VlPalette::faint), 0, Qt::AlignVCenter);
    auto* chevron = new VlIconView(QStringLiteral("chevron_right"), s.iconChevron);
    chevron->setColorRole(&VlPalette::faint);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addWidget(header);
    column->addWidget(vlText(QStringLiteral("每打完一局就刷新"), s.small, &VlPalette::faint, QStringLiteral("leaderboard-refresh-note")));
    // A note delivered with the board replaces the built-in sentence about what is compared.
    auto* scope = vlText(board->note.value_or(QStringLiteral("按各自抽到的题比 —— 只有「今日一题」是全网同一道")), s.small,
                         &VlPalette::faint, QStringLiteral("leaderboard-scope-note"));
    scope->setLineHeight(s.noteLineHeight);
    column->addWidget(scope);
    // With 3 rows on the board and room for 5, 3 are drawn. An empty board gives 0 and leads to
    // the message below instead of a blank card.
    const int shown = std::min<int>(board->rows.size(), rows);
    for (int i = 0; i < shown; ++i) column->addWidget(leaderRowTile(board->rows[i], true, true));
    if (shown == 0)
        column->addWidget(vlText(QStringLiteral("还没有人打满 ") + QString::number(board->minGames) + QStringLiteral(" 局。"), s.label, &VlPalette::muted));
    column->addWidget(vlText(leaderMeLine(*board), s.label, &VlPalette::muted, QStringLiteral("home-leaderboard-me")));
    layout()->addWidget(card);
}

// `board` is taken by value because a coroutine can suspend, and a reference could then outlive
// the caller's object. The content builder captures another copy for the same reason.
QCoro::Task<void> showLeaderboardSheet(QWidget* context, Leaderboard board) {
    auto sheet = showHomeSheet(VlSheetId::leaderboard, context, QStringLiteral("本赛季 · 近 ") + QString::number(board.windowDays) + QStringLiteral(" 天净胜局榜"),
                               [board](VlSheetRoute*) { return sheetBody(board); }, QStringLiteral("leaderboard-sheet-close"));
    // The task finishes only when the sheet's own task does, so a caller that awaits it waits for
    // that too.
    co_await std::move(sheet);
}

}  // namespace vl
