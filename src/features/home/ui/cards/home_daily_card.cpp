/*
 * Builds the daily question card as a tree of widgets, once, from the question it is given. The
 * widgets keep no link to that question, so a change in it shows only when the card is built
 * again. homeDailyCard derives one state from the question and the sign-in, and that state decides
 * the whole middle part: the rank with its board, or a single crowd line. The same state goes on
 * to callToAction, so the button and the text above it agree.
 */
#include "features/home/ui/cards/home_daily_card.h"

#include "core/router/router_provider.h"
#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_button.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_icons.h"
#include "features/home/model/daily_card.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

namespace vl {
namespace {

// Shared by three places that must agree: the rows drawn, the ranks painted in the accent, and the
// number taken off the player count for the closing line.
constexpr int kBoardShown = 3;

QWidget* header(const DailyQuestion& question) {
    const HomeStyle& s = HomeStyle::of();
    auto* line = new QWidget;
    auto* row = vlRow(line, s.s8);
    auto* icon = new VlIconView(QStringLiteral("calendar_today"), s.iconDaily);
    icon->setColorRole(&VlPalette::muted);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(new VlHeading(QStringLiteral("今日一题"), s.heading), 1, Qt::AlignVCenter);
    // An empty label adds no pill at all, so the heading takes the full width.
    if (!question.modeLabel.isEmpty()) row->addWidget(new HomePill(question.modeLabel, s.small, &VlPalette::muted), 0, Qt::AlignVCenter);
    return line;
}

QWidget* rankLine(int rank, int players) {
    const HomeStyle& s = HomeStyle::of();
    auto* pill = new HomePill(QStringLiteral("今日第 ") + QString::number(rank) + QStringLiteral(" / ") + QString::number(players),
                              vlFigureFont({14, 700}), &VlPalette::accent, &VlPalette::accent, s.rankFillAlpha);
    pill->setObjectName(QStringLiteral("daily-my-rank"));
    auto* box = new QWidget;
    auto* row = vlRow(box);
    row->addWidget(pill);
    // The stretch takes up the spare width, so the pill stays at its own size on the left.
    row->addStretch();
    return box;
}

QWidget* boardRow(const DailyBoardRow& entry) {
    const HomeStyle& s = HomeStyle::of();
    auto* line = new QWidget;
    if (entry.isMe) line->setObjectName(QStringLiteral("daily-board-me"));
    auto* row = vlRow(line);
    row->setContentsMargins(0, s.s2, 0, s.s2);
    // The colour follows the rank in the entry, not the row's position: 3 is still accent, 4 is
    // faint.
    auto* rank = vlText(QString::number(entry.rank), vlFigureFont({12, 700}), entry.rank <= kBoardShown ? &VlPalette::accent : &VlPalette::faint);
    // One fixed width for every rank makes the names start at the same x in all rows.
    rank->setFixedWidth(s.rankBox);
    row->addWidget(rank, 0, Qt::AlignVCenter);
    const QString name = entry.isMe ? entry.nickname + QStringLiteral(" · 你") : entry.nickname;
    row->addWidget(vlText(name, s.label, entry.isMe ? &VlPalette::accent : &VlPalette::text, {}, 1), 1, Qt::AlignVCenter);
    row->addSpacing(s.s8);
    row->addWidget(vlFigureLabel(VlFigure(entry.excessPct, VlFigureFormat::signedPoints()), {14}, VlSignColours::accentAboveZero()),
                   0, Qt::AlignVCenter);
    return line;
}

// Reads the first kBoardShown entries with no size check of its own, so the caller must make sure
// that many exist.
QWidget* board(const DailyQuestion& question) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("daily-board"));
    auto* column = vlColumn(box);
    for (int i = 0; i < kBoardShown; ++i) column->addWidget(boardRow(question.board[i]));
    return box;
}

QWidget* callToAction(const DailyQuestion& question, DailyCardState state) {
    // Worked out now and copied into the click handler, because the question is only a reference
    // and may be gone by the time of a click.
    const QString route = dailyCtaRoute(question);
    VlButton* button = state == DailyCardState::start
                           ? new VlButton(VlButtonVariant::focus, QStringLiteral("开始今日一题 →"))
                           : new VlButton(VlButtonVariant::tertiary, question.sessionId ? QStringLiteral("回到今天这一局 →")
                                                                                        : QStringLiteral("再打一次 →"));
    button->setObjectName(QStringLiteral("daily-cta"));
    QObject::connect(button, &QPushButton::clicked, button, [route] { vlRouter().push(route); });
    auto* box = new QWidget;
    auto* row = vlRow(box);
    // The start button stretches across the card; in the other states the button keeps its own
    // width and the stretch below fills the rest.
    row->addWidget(button, state == DailyCardState::start ? 1 : 0);
    if (state != DailyCardState::start) row->addStretch();
    return box;
}

}  // namespace

QWidget* homeDailyCard(const DailyQuestion& question, bool signedIn) {
    const HomeStyle& s = HomeStyle::of();
    const DailyCardState state = dailyCardState(question, signedIn);
    auto* card = new HomeCard(QStringLiteral("home-daily-card"), s.s16);
    QVBoxLayout* column = card->column();
    column->addWidget(header(question));
    column->addSpacing(s.s4);
    column->addWidget(vlText(QStringLiteral("全网同一题 —— 今天所有人打的是同一段行情。打完看你在今天排第几。"), s.small, &VlPalette::muted));
    column->addSpacing(s.s12);
    if (state == DailyCardState::ranked) {
        // Reads myRank without a test, so this branch relies on dailyCardState giving ranked only
        // when a rank is present.
        column->addWidget(rankLine(*question.myRank, question.joined));
        // A board with fewer than three entries is left out whole instead of being drawn short;
        // this test is also what board() depends on.
        if (question.board.size() >= kBoardShown) {
            column->addSpacing(s.s8);
            column->addWidget(board(question));
        }
        // With 10 players the line says 7 more; with 3 or fewer it is left out, so it never shows
        // zero or a negative count.
        if (question.joined > kBoardShown) {
            column->addSpacing(s.s4);
            column->addWidget(vlText(QStringLiteral("榜上还有 ") + QString::number(question.joined - kBoardShown) + QStringLiteral(" 人"),
                                       s.small, &VlPalette::faint, QStringLiteral("daily-board-rest")));
        }
    } else {
        column->addWidget(vlText(dailyCrowdLine(question), s.label, &VlPalette::muted, QStringLiteral("daily-empty")));
    }
    column->addSpacing(s.s12);
    column->addWidget(callToAction(question, state));
    return card;
}

}  // namespace vl
