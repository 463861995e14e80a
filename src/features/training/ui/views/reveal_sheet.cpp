/*
 * Builds the sheet that closes a game and runs what its controls start. revealSheet sets a
 * RevealBody over a footer holding the daily nudge and the buttons, and showRevealSheet opens that
 * in a route and waits for it to close. The session view is a snapshot laid out once, while the
 * ReviewSlot rows subscribe to providers and redraw themselves when the day's question, the
 * review, the strategy book or the sign-in changes. Work that may outlast the sheet runs in
 * coroutines, which take the route, the window or the snackbar host into guarded pointers or
 * copies before they suspend or dismiss.
 */
#include "features/training/ui/views/reveal_sheet.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/network/failure_policy.h"
#include "core/platform/links.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_arrival_guard.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_write_teller.h"
#include "design/controls/vl_figure.h"
#include "design/feedback/vl_snackbar.h"
#include "design/nav/vl_sign_in.h"
#include "design/sheets/vl_sheet.h"
#include "features/home/model/achievement_icon.h"
#include "features/training/state/review_providers.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/note_field.h"
#include "features/training/ui/views/result_parts.h"
#include "features/training/ui/views/review_blocks.h"
#include "features/training/ui/views/review_body.h"
#include "features/training/ui/views/review_lines.h"
#include "features/training/ui/views/review_widgets.h"
#include "features/training/ui/views/score_grid.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {
namespace {

const ReviewStyle& rs() { return vlStyle<ReviewStyle>(); }

// The host is cleared first, so this message does not wait behind earlier ones. A host must be
// reachable from context; quantLink meets that by passing the host itself, after testing that it
// still exists.
void say(QWidget* context, const QString& text, int ms) {
    VlSnackbarHost* host = VlSnackbarHost::of(context);
    host->clear();
    VlSnackBar bar;
    bar.message = text;
    bar.durationMs = ms;
    host->show(bar);
}

bool signedIn(const AuthState& s) { return s.status == AuthStatus::authenticated; }

// "/training" for today's question: its mode and the daily flag until it is played with a
// session, then that session.
QString dailyLocation(const DailyQuestion& q) {
    // Both tests are needed: a question marked played but without a session id has nothing to
    // reopen, so it falls through to the link with its mode and daily=1.
    if (q.played && q.sessionId) return locationOf(QStringLiteral("/training"), {{QStringLiteral("session"), *q.sessionId}});
    return locationOf(QStringLiteral("/training"), {{QStringLiteral("mode"), q.mode}, {QStringLiteral("daily"), QStringLiteral("1")}});
}

// A calendar icon and a muted line of at most two lines.
QWidget* plainLine(const QString& text, const QString& key) {
    const ReviewStyle& st = rs();
    QWidget* row = reviewRow({reviewIcon(QStringLiteral("today"), st.iconLine, &VlPalette::muted), reviewText(text, st.note, &VlPalette::muted, {}, 2)},
                             st.gapSmall, 1);
    row->setObjectName(key);
    return row;
}

// The daily rank, or why the game did not count, or how many played today.
class DailyRankLine : public ReviewSlot {
public:
    // Takes the session's counted flag once but follows the day's question, so the line can change
    // while the sheet is open. Nothing else here draws a first state: the line relies on the true
    // given to listen for that.
    explicit DailyRankLine(std::optional<bool> counted) : _counted(counted) {
        setContentsMargins(0, rs().gapBox, 0, 0);
        watches.push_back(appContainer().listen(
            dailyQuestionProvider, [this](const AsyncValue<std::optional<DailyQuestion>>& v) { show(v); }, true));
    }

private:
    // Tries the cases in order of strength. With myRank 2 and joined 5 the pill reads 今日第 2 / 5.
    // With joined 2 the rank is held back, and if the game counted the line says that 2 have
    // played and 3 are needed.
    void show(const AsyncValue<std::optional<DailyQuestion>>& value) {
        const std::optional<DailyQuestion>* daily = value.currentOrNull();
        // Two kinds of nothing: a null pointer means the provider has no value at hand, an empty
        // optional means it has answered and there is no question. Both leave the slot empty.
        if (!daily || !*daily) return set(nullptr);
        const DailyQuestion& q = **daily;
        // The 3 stands here and again in the .arg(3) of the last message. Change the two together,
        // or the line promises a ranking at a number that does not bring one.
        if (q.myRank && q.joined >= 3) {
            auto* pill = new ReviewChip(QStringLiteral("today"), QStringLiteral("今日第 %1 / %2").arg(*q.myRank).arg(q.joined), &VlPalette::accent,
                                        vlFigureFont({12, 700}));
            pill->setObjectName(QStringLiteral("reveal-daily-rank"));
            return set(pill, Qt::AlignLeft);
        }
        // The flag has three states. Empty says nothing about the game, so no line is shown; false
        // gives the reason it did not count; true falls through to the number of players.
        if (!_counted) return set(nullptr);
        if (!*_counted) return set(plainLine(QStringLiteral("这一局没算进今日榜 —— 下过单、或者走到最后一根才算"), QStringLiteral("reveal-daily-uncounted")));
        set(plainLine(QStringLiteral("今天已有 %1 人打了这道题 —— 排榜要 %2 个人").arg(q.joined).arg(3), QStringLiteral("reveal-daily-joined")));
    }
    std::optional<bool> _counted;
};

// "战法 · <name>", the execution check and what the rule would have done.
class StrategyLine : public ReviewSlot {
public:
    // Needs a view whose strategy is set, because show() and recordLine() read it directly.
    // RevealBody builds the line inside its own test of view.strategy.
    explicit StrategyLine(const SessionView& view) : _view(view) {
        watches.push_back(appContainer().listen(strategyBookProvider, [this](const AsyncValue<StrategyBook>& v) {
            // The book is copied into the member because show() also runs when the review changes,
            // and at that moment no book is handed over. A provider without a value clears the
            // copy, so the record goes away with it.
            _book = v.currentOrNull() ? std::optional(*v.currentOrNull()) : std::nullopt;
            show();
        }));
        watches.push_back(appContainer().listen(reviewProvider(view.sessionId), [this](const AsyncValue<SessionReview>& v) {
            _byRule = v.currentOrNull() ? v.currentOrNull()->byRule : std::nullopt;
            show();
        }));
        // The listeners above are registered without asking for the current value, so a book that
        // is already loaded is read by hand before the first draw.
        const AsyncValue<StrategyBook> book = appContainer().read(strategyBookProvider);
        if (book.currentOrNull()) _book = *book.currentOrNull();
        show();
    }

private:
    // Rebuilds the whole column from the members, whichever source has just changed, so it does
    // not matter whether the book or the review arrives first. Parts without data return null and
    // are skipped.
    void show() {
        const ReviewStyle& st = rs();
        const QList<ExecutionLine> lines = sessionExecutionLines(_view, _book ? &*_book : nullptr);
        set(reviewColumn([&](QVBoxLayout* column) {
            column->addWidget(reviewText(QStringLiteral("战法 · ") + _view.strategy->name, st.bodySemi, &VlPalette::text, QStringLiteral("reveal-strategy")));
            if (QWidget* record = recordLine()) column->addWidget(record);
            if (!lines.isEmpty()) column->addSpacing(st.gapRow);
            for (int i = 0; i < lines.size(); ++i) {
                // The gap goes between execution rows, not before the first, which already has
                // gapRow above it.
                if (i > 0) column->addSpacing(st.gapTiny);
                column->addWidget(executionRow(lines[i]));
            }
            if (QWidget* rule = ruleTradeLine(_byRule)) column->addWidget(rule);
        }));
    }
    // The strategy's own record once the book holds it.
    QWidget* recordLine() const {
        // The pointer leads into _book and is good until the book is next replaced. It is used
        // within this call and must not be kept in a member or a lambda.
        const TrainStrategy* strategy = _book ? _book->findById(_view.strategy->id) : nullptr;
        // The builder itself may be empty, which is tested like a missing strategy: the line then
        // does without a record.
        const StrategyRecordLine line = appContainer().read(strategyRecordLineProvider);
        if (!strategy || !line) return nullptr;
        QWidget* record = line(*strategy, _book->strategyMinN);
        if (record) record->setObjectName(QStringLiteral("reveal-strategy-record"));
        return record;
    }

    // A copy, since the line redraws on provider events long after the constructor's reference may
    // have ended.
    SessionView _view;
    std::optional<StrategyBook> _book;
    std::optional<ReviewByRule> _byRule;
};

// "看「<name>」当时发生了什么": opens the instrument's market-data page in the browser.
QWidget* quantLink(const QString& url, const QString& name) {
    const ReviewStyle& st = rs();
    auto* box = new ReviewBox({std::nullopt, std::nullopt, 0, &ReviewStyle::radiusSmall, QMargins(0, st.gapRow, 0, st.gapRow)});
    box->setObjectName(QStringLiteral("reveal-quant-link"));
    box->column()->addWidget(reviewRow({reviewIcon(QStringLiteral("open_in_new"), st.iconLine, &VlPalette::accent),
                                        reviewText(QStringLiteral("看「%1」当时发生了什么 —— 行情 / 资金 / 龙虎榜").arg(name), st.noteSemi, &VlPalette::accent, {}, 3)},
                                       st.gapRow, 1));
    // Told in the window's host, taken at the tap: the sheet may have closed meanwhile.
    box->setOnTap([box, url] { fireAndForget([](QPointer<VlSnackbarHost> host, QString address) -> QCoro::Task<void> {
        // Host and address come in as parameters, not captures. A coroutine copies its parameters
        // into its own frame, while captures stay in the lambda object, a temporary that is gone
        // once the coroutine has suspended.
        QCoro::Task<bool> open = openExternal(address);
        const bool opened = co_await open;
        // Success needs no word, as the browser comes up. On failure the address is part of the
        // message, so the trainee can still type it in.
        if (!opened && host) say(host, QStringLiteral("打不开浏览器，请手动访问 ") + address, 4000);
    }(VlSnackbarHost::of(box), url), QStringLiteral("open the market-data page")); });
    return box;
}

// The review's lesson in one line; a tap closes the sheet and opens the review sheet.
class LessonLine : public ReviewSlot {
public:
    LessonLine(VlSheetRoute* route, const QString& sessionId) {
        setContentsMargins(0, rs().gapSmall, 0, 0);
        watches.push_back(appContainer().listen(
            reviewProvider(sessionId),
            [this, route, sessionId](const AsyncValue<SessionReview>& v) {
                // The slot stays empty while the review has no value and when it carries no
                // lesson, so the row appears by itself once a review with a lesson arrives.
                const SessionReview* review = v.currentOrNull();
                if (!review || !review->lesson) return set(nullptr);
                // Taken while the route is still there, because the tap dismisses the route before
                // it needs a parent for the next sheet. The guarded pointer covers the window
                // going away as well.
                QPointer<QWidget> window = route->parentWidget();
                set(reviewTapLine(QStringLiteral("lightbulb"), review->lesson->text, QStringLiteral("看复盘 →"), QStringLiteral("reveal-lesson"),
                                  [route, window, sessionId] {
                                      route->dismiss();
                                      if (window) fireAndForget(showReviewSheet(window, sessionId), QStringLiteral("open the review sheet"));
                                  }));
            },
            true));
    }
};

// "这一局有什么想记的？" for a signed-in trainee; a tap hands the note field the focus.
class NoteEntry : public ReviewSlot {
public:
    // onTap is copied into the listener and used again whenever the trainee signs in, so it must
    // stay callable as long as this row exists. RevealBody passes a lambda on itself, the widget
    // that holds the row.
    explicit NoteEntry(std::function<void()> onTap) {
        setContentsMargins(0, rs().gapSmall, 0, 0);
        watches.push_back(appContainer().listen(
            authControllerProvider.select(signedIn),
            [this, onTap](bool in) {
                set(in ? reviewTapLine(QStringLiteral("edit_note"), QStringLiteral("这一局有什么想记的？"), QStringLiteral("记一句 →"),
                                       QStringLiteral("reveal-note-entry"), onTap)
                       : nullptr);
            },
            true));
    }
};

// Whether the session's goal is the standing one, and the switch to make it so or stop.
class StandingGoalRow : public ReviewSlot {
public:
    // Neither listener uses the value it is given: both call show(), which reads the two providers
    // afresh. That way a change of account and a change of the goal go through one path, and the
    // last call here draws the first state.
    explicit StandingGoalRow(const QString& goal) : _goal(goal) {
        setObjectName(QStringLiteral("reveal-standing-goal"));
        watches.push_back(appContainer().listen(standingGoalProvider, [this](const AsyncValue<StandingGoalSettings>&) { show(); }));
        watches.push_back(appContainer().listen(authControllerProvider.select(signedIn), [this](bool) { show(); }));
        show();
    }

private:
    void show() {
        const ReviewStyle& st = rs();
        const bool in = signedIn(appContainer().read(authControllerProvider));
        const AsyncValue<StandingGoalSettings> settings = appContainer().read(standingGoalProvider);
        const StandingGoalSettings* loaded = settings.valueOrNull();
        // All three must hold. While signed out or still loading, the row reads as not standing,
        // even if a setting with the same id is at hand.
        const bool standing = in && loaded && loaded->id == _goal;
        const VlColorRole colour = standing ? &VlPalette::accent : &VlPalette::faint;
        // 2 px after the flag only: the error and the button follow the text directly.
        QList<QWidget*> parts{reviewRow({reviewIcon(standing ? QStringLiteral("flag") : QStringLiteral("outlined_flag"), st.iconPin, colour),
                                         reviewText(standing ? standingGoalLine(loaded->record) : QStringLiteral("以后每一局都练这个"), st.note,
                                                    colour, QStringLiteral("reveal-standing-text"), 2)},
                                        st.gapTiny, 1)};
        if (_error) parts << reviewText(*_error, st.note, vlErrorRole, QStringLiteral("reveal-standing-error"), 2);
        VlButton* button;
        if (in) {
            button = new VlButton(VlButtonVariant::tertiary, _busy ? QStringLiteral("…") : standing ? QStringLiteral("不练了") : QStringLiteral("一直练"));
            button->setObjectName(QStringLiteral("goal-stand"));
            button->setLook(standing ? st.goalStanding : st.goalOpen);
            // The button shows … and is disabled during a write; the test of _busy at the top of
            // run() stops a second write that would come in some other way.
            button->setEnabled(!_busy);
            // The tap writes the opposite of what is shown: an empty optional stops the standing
            // goal, _goal sets it. The value is fixed when the button is drawn, so a tap sends
            // what its label said.
            const std::optional<QString> next = standing ? std::nullopt : std::optional(_goal);
            connect(button, &QPushButton::clicked, this, [this, next] { fireAndForget(run(next), QStringLiteral("set the standing goal")); });
        } else {
            button = new VlButton(VlButtonVariant::tertiary, QStringLiteral("登录后一直练"));
            button->setObjectName(QStringLiteral("goal-stand-login"));
            button->setLook(st.goalOpen);
            connect(button, &QPushButton::clicked, this, [this] { fireAndForget(vlShowSignIn(this), QStringLiteral("sign-in from the reveal")); });
        }
        parts << button;
        set(reviewRow(parts, 0, 0));
    }
    // Marks the row busy, sends the goal (empty to stop), then reports in one of two places: in
    // the row through _error while it is alive, or through the window's host once the reveal is
    // closed. After each co_await the token must be tested before a member is touched, since the
    // widget may be gone.
    QCoro::Task<void> run(std::optional<QString> goal) {
        if (_busy) co_return;
        const CancelToken task = _running.start();
        // Taken before the first suspension, because this can no longer be asked for its window
        // once the sheet has closed.
        const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);
        // Kept to compare after the write. If another account is signed in by then, the result is
        // dropped and not told to the wrong person.
        const QString account = appContainer().notifier(authControllerProvider).account();
        _busy = true;
        _error.reset();
        show();
        std::exception_ptr failure;
        // Held by shared pointer and copied into the closures below, so the object that does the
        // writing lives as long as a retry or a read-back may still be asked for.
        std::shared_ptr<StandingGoalActions> actions = appContainer().read(standingGoalActionsProvider);
        try {
            QCoro::Task<void> write = actions->set(goal);
            co_await write;
        } catch (...) {
            // C++ allows no co_await inside a catch block, so the exception is stored here and
            // dealt with after it.
            failure = std::current_exception();
        }
        const WriteAct act = writes::standingGoal(goal.has_value());
        // These two closures capture actions and goal, not this, which lets the snackbar run them
        // after the row has been destroyed.
        VlWrite again = [actions, goal] { return actions->set(goal); };
        WriteReadBack readBack = [actions, goal] { return actions->held(goal); };
        if (task->isCancelled()) {
            // The reveal was closed: what came of the goal is told where the trainee is, to them only.
            if (appContainer().notifier(authControllerProvider).account() == account)
                fireAndForget(vlTellWrite(host, act, failure, std::move(again), std::move(readBack)), QStringLiteral("tell the standing goal"));
            co_return;
        }
        std::optional<WriteOutcome> lost;
        // Failures part here. One whose answer may be lost is settled by reading back what the
        // server holds; a clear refusal skips that and goes straight to the error text.
        if (failure && writeAnswerMayBeLost(failure)) {
            // The server may have set it: what it holds is read, and the line shows it.
            QCoro::Task<WriteOutcome> settled = settleFailedWrite(act, failure, readBack);
            lost = co_await std::move(settled);
            // Settling suspended once more, so the token is tested a second time. The outcome is
            // already known on this path, and so it is told as it is instead of being worked out
            // again.
            if (task->isCancelled()) {
                if (appContainer().notifier(authControllerProvider).account() == account)
                    vlTellOutcome(host, act, *lost, std::move(again), std::move(readBack));
                co_return;
            }
        }
        _busy = false;
        // An outcome that stays unknown shows its own text. Otherwise a failure counts unless the
        // read-back proved the write done: if the answer was lost but the goal is found as asked,
        // lost->done() holds, _error stays empty and the row simply shows the new state.
        if (lost && lost->kind == WriteOutcome::Kind::unknown) _error = lost->text;
        else if (failure && !(lost && lost->done()))
            _error = needsLogin(failure) ? QStringLiteral("登录已失效，重新登录后再设") : QStringLiteral("没成功，再试一次");
        show();
    }

    QString _goal;
    bool _busy = false;
    std::optional<QString> _error;
    // run() draws its token from here and takes a cancelled one to mean that the reveal was
    // closed.
    TaskSlot _running;
};

// A nudge to today's question, unless the finished game was that question or it is played.
class DailyNudgeLine : public ReviewSlot {
public:
    DailyNudgeLine(VlSheetRoute* route, bool isDaily) {
        setContentsMargins(0, rs().gapBox, 0, 0);
        // Returns before subscribing, so no later change of the day's question can bring the nudge
        // into the sheet of that same question.
        if (isDaily) {
            set(nullptr);
            return;
        }
        watches.push_back(appContainer().listen(
            dailyQuestionProvider,
            [this, route](const AsyncValue<std::optional<DailyQuestion>>& v) {
                const std::optional<DailyQuestion>* daily = v.currentOrNull();
                // The order matters, as each test makes the next dereference valid: a value, a
                // question in it, then its content and its played flag.
                if (!daily || !*daily || !(*daily)->hasQuestion() || (*daily)->played) return set(nullptr);
                // played is false by now, so dailyLocation gives the link with the mode and
                // daily=1. It is worked out here and captured by value, which leaves the tap
                // independent of the provider's value.
                const QString location = dailyLocation(**daily);
                set(reviewTapLine(QStringLiteral("today"), dailyNudgeLine((*daily)->playBars), QStringLiteral("去打 →"), QStringLiteral("reveal-daily-nudge"),
                                  [route, location] {
                                      route->dismiss();
                                      vlRouter().push(location);
                                  }));
            },
            true));
    }
};

// Opens a new game of its own and moves to the training page that shows it (the game, or what
// became of the press).
QCoro::Task<void> openNewGameAway(QString mode, AskedFrom asked) {
    // Runs after the sheet has been dismissed, so it works on its own copies and touches no widget
    // of the sheet. The empty first argument asks for a new game, where ReplayButton passes the
    // session to replay.
    QCoro::Task<GameOpenedAway> open = openGameAway(std::nullopt, std::move(mode));
    GameOpenedAway game = co_await std::move(open);
    showGameOpenedAway(std::move(game), asked, true);
}

// "重打这一局": one replay at a time; the sheet closes once the call has ended, and the training page
// shows the outcome.
class ReplayButton : public VlButton {
public:
    ReplayButton(VlSheetRoute* route, const QString& sessionId, std::function<QCoro::Task<void>(QString)> replay)
        : VlButton(VlButtonVariant::secondary, QStringLiteral("重打这一局")), _route(route), _sessionId(sessionId),
          _replay(std::move(replay)) {
        setObjectName(QStringLiteral("reveal-replay"));
        setLook(rs().replay);
        connect(this, &QPushButton::clicked, this, [this] { fireAndForget(go(), QStringLiteral("replay from the reveal")); });
    }
    bool busy() const { return _busy; }

private:
    QCoro::Task<void> go() {
        if (_busy) co_return;
        // Copied to a local because the sheet, and this button with it, may be closed during the
        // wait; after a co_await the members are not to be read. A null route then means there is
        // nothing left to dismiss.
        QPointer<VlSheetRoute> route = _route;
        // Both paths end by dismissing the sheet once the call has completed, so neither of them
        // sets this back.
        _busy = true;
        setText(QStringLiteral("…"));
        setEnabled(false);
        // With a replay from the training page the outcome is already in that session's state when
        // the call completes, so closing the sheet is all that remains to be done.
        if (_replay) {
            QCoro::Task<void> replayed = _replay(_sessionId);
            co_await std::move(replayed);
            if (route) route->dismiss();
            co_return;
        }
        // Taken before the wait, while the button it is read from still exists. The sheet is
        // dismissed before the outcome is shown, so the page is not covered.
        const AskedFrom asked = askedFrom(this);
        QCoro::Task<GameOpenedAway> open = openGameAway(_sessionId, QString());
        GameOpenedAway game = co_await std::move(open);
        if (route) route->dismiss();
        showGameOpenedAway(std::move(game), asked, true);
    }

    QPointer<VlSheetRoute> _route;
    QString _sessionId;
    std::function<QCoro::Task<void>(QString)> _replay;
    bool _busy = false;
};

QWidget* chipOf(const QString& icon, const QString& text, VlColorRole colour, const QString& key) {
    auto* chip = new ReviewChip(icon, text, colour);
    chip->setObjectName(key);
    return chip;
}

// The plus sign is fixed text, so delta is taken to be a gain: a delta of 30 with a balance of 120
// reads +30 爆竹 · 余额 120.
QWidget* walletChip(VlSheetRoute* route, const WalletChange& change) {
    const ReviewStyle& st = rs();
    auto* chip = new ReviewChip(QStringLiteral("celebration"), QStringLiteral("+%1 爆竹 · 余额 %2").arg(change.delta).arg(change.balance), &VlPalette::accent);
    chip->setObjectName(QStringLiteral("reveal-wallet-change"));
    // 4 px after the icon, 2 px before the chevron: the row's own spacing set aside for the two.
    chip->row()->setSpacing(0);
    chip->row()->insertSpacing(1, st.gapRow);
    chip->row()->addSpacing(st.gapTiny);
    chip->row()->addWidget(reviewIcon(QStringLiteral("chevron_right"), st.iconChip, &VlPalette::accent));
    auto* tap = new ReviewBox({std::nullopt, std::nullopt, 0, &ReviewStyle::radiusPill, {}});
    tap->setObjectName(QStringLiteral("reveal-wallet-open"));
    tap->column()->addWidget(chip, 0, Qt::AlignLeft);
    tap->setOnTap([route] {
        route->dismiss();
        // replace, where the daily nudge pushes: the wallet takes the place of the current page,
        // so Back does not lead to the finished game.
        vlRouter().replace(QStringLiteral("/wallet"));
    });
    return tap;
}

QWidget* actions(VlSheetRoute* route, const SessionView& view, const std::optional<QString>& lesson, const RevealExits& exits) {
    const ReviewStyle& st = rs();
    return reviewColumn([&](QVBoxLayout* column) {
        column->parentWidget()->setObjectName(QStringLiteral("reveal-actions"));
        auto* again = new VlButton(VlButtonVariant::primary, QStringLiteral("再来一局"));
        again->setObjectName(QStringLiteral("reveal-new-game"));
        QObject::connect(again, &QPushButton::clicked, again, [again, route, mode = view.mode, newGame = exits.newGame] {
            // The order matters: askedFrom reads from the button, and the dismissal may take the
            // button down with the sheet. What follows uses captured copies of the mode and the
            // callback, since view and exits are references that end with actions().
            const AskedFrom asked = askedFrom(again);
            route->dismiss();
            if (newGame) {
                newGame();
                return;
            }
            fireAndForget(openNewGameAway(mode, asked), QStringLiteral("new game from the reveal"));
        });
        column->addWidget(again);
        // The link needs three things: a lesson with text, a builder from the provider, and a
        // widget from that builder. If one is missing the row is left out along with its alignment
        // and name.
        if (lesson && !lesson->isEmpty())
            if (const ReviewLessonLinks links = appContainer().read(reviewLessonLinksProvider))
                if (QWidget* link = links(ReviewLessonAsk{view.sessionId, lesson, false, std::nullopt, [route] { route->dismiss(); }, st.gapRow})) {
                    link->setObjectName(QStringLiteral("reveal-back-lesson"));
                    column->addWidget(link, 0, Qt::AlignLeft);
                }
        column->addSpacing(st.gapSmall);
        auto* review = new VlButton(VlButtonVariant::secondary, QStringLiteral("看复盘"));
        review->setObjectName(QStringLiteral("reveal-review"));
        QObject::connect(review, &QPushButton::clicked, review, [route, id = view.sessionId] {
            // The window is taken before the dismissal, as in LessonLine, because the review sheet
            // needs a parent after this route is closed.
            QPointer<QWidget> window = route->parentWidget();
            route->dismiss();
            if (window) fireAndForget(showReviewSheet(window, id), QStringLiteral("open the review sheet"));
        });
        auto* done = new VlButton(VlButtonVariant::secondary, QStringLiteral("知道了"));
        done->setObjectName(QStringLiteral("reveal-done"));
        QObject::connect(done, &QPushButton::clicked, done, [route] { route->dismiss(); });
        auto* row = new QWidget;
        auto* three = new QHBoxLayout(row);
        three->setContentsMargins(0, 0, 0, 0);
        three->setSpacing(st.gapSmall);
        // The equal stretch gives the three buttons equal shares of the width, whatever the length
        // of their labels.
        for (QWidget* button : QList<QWidget*>{review, new ReplayButton(route, view.sessionId, exits.replay), done}) three->addWidget(button, 1);
        column->addWidget(row);
    });
}

// The sheet's body; keeps the note field so the note entry can hand it the focus.
class RevealBody : public QWidget {
public:
    // Lays the blocks out from top to bottom. A block that depends on the view adds its own gap
    // first, so an absent one leaves no hole. The slots that may be empty or fill later (daily
    // rank, lesson, note entry) get no gap here: they carry it as their own top margin.
    RevealBody(VlSheetRoute* route, const SessionView& view) {
        setObjectName(QStringLiteral("reveal-body"));
        const ReviewStyle& st = rs();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        reviewHeightForWidth(this);
        auto gap = [column](int px) { column->addSpacing(px); };
        column->addWidget(reviewText(QStringLiteral("揭晓"), st.caption, &VlPalette::muted));
        gap(st.gapRow);
        column->addWidget(reviewText(revealTitle(view), st.revealTitle, &VlPalette::text, QStringLiteral("reveal-title")));
        gap(st.gapTiny);
        column->addWidget(reviewText(revealSubtitle(view), vlFigureFont({12}), &VlPalette::muted, QStringLiteral("reveal-subtitle")));
        if (const std::optional<QString> notice = notCountedText(view)) {
            gap(st.gapBox);
            column->addWidget(reviewText(*notice, st.note, &VlPalette::muted, QStringLiteral("reveal-not-counted")));
        }
        gap(st.gapBox);
        column->addWidget(reviewText(noveltyText(view.novelty), st.note, &VlPalette::muted, QStringLiteral("reveal-novelty")));
        if (view.daily) column->addWidget(new DailyRankLine(view.counted));
        if (view.strategy) {
            gap(st.gapBox);
            column->addWidget(new StrategyLine(view));
        }
        if (view.pattern) {
            gap(st.gapBox);
            column->addWidget(patternVerdictLine(*view.pattern));
        }
        // The row appears when quantPageFor has a page for this mode and code. Its label names the
        // instrument, or its code when there is no display name.
        if (const std::optional<QString> url = quantPageFor(view.mode, view.tsCode.value_or(QString()))) {
            gap(st.gapBox);
            column->addWidget(quantLink(*url, view.displayName.value_or(view.tsCode.value_or(QString()))));
        }
        if (view.trial) {
            gap(st.gapBox);
            column->addWidget(reviewText(QStringLiteral("体验局 · 短一点，先让你看到揭晓。再来一局就是完整长度。"), st.note, &VlPalette::muted, QStringLiteral("reveal-trial")));
        }
        if (const std::optional<TierChange>& tier = view.tierChange) {
            gap(st.gapBox);
            column->addWidget(chipOf(tier->up ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"),
                                     (tier->up ? QStringLiteral("升段 · ") : QStringLiteral("降段 · ")) + tier->from.label + QStringLiteral(" → ") + tier->to.label,
                                     tier->up ? &VlPalette::accent : &VlPalette::muted, QStringLiteral("reveal-tier-change")),
                              0, Qt::AlignLeft);
        }
        if (view.walletChange) {
            gap(st.gapBox);
            column->addWidget(walletChip(route, *view.walletChange), 0, Qt::AlignLeft);
        }
        if (!view.newAchievements.isEmpty()) {
            gap(st.gapBox);
            QList<QWidget*> chips;
            for (const QMap<QString, QString>& a : view.newAchievements)
                chips << chipOf(achievementIcon(a.value(QStringLiteral("icon"))), QStringLiteral("新成就 · ") + a.value(QStringLiteral("title")),
                                &VlPalette::accent, QStringLiteral("reveal-achievement"));
            QWidget* wrap = reviewWrap(chips, st.gapSmall, st.gapRow);
            wrap->setObjectName(QStringLiteral("reveal-new-achievements"));
            column->addWidget(wrap);
        }
        if (view.score) {
            gap(st.gapLarge);
            column->addWidget(sessionVerdict(*view.score));
            column->addWidget(new LessonLine(route, view.sessionId));
            // Offered under the same isFinished() test that creates the note field at the end of
            // the body, so a tap has a field to go to.
            if (view.isFinished()) column->addWidget(new NoteEntry([this] { focusNote(); }));
            gap(st.gapBlock);
            column->addWidget(new ScoreGrid(*view.score, view.elapsedSec, view.barUnit));
        }
        if (view.goal) {
            gap(st.gapBlock);
            column->addWidget(new StandingGoalRow(*view.goal));
        }
        if (view.prev) {
            // prevCompare may return null, which is why the gap is added after the call and not
            // before it.
            if (QWidget* compare = prevCompare(*view.prev, PrevNow::of(view.score))) {
                gap(st.gapBlock);
                column->addWidget(compare);
            }
        }
        if (view.isFinished()) {
            gap(st.gapLarge);
            _note = new NoteField(view.sessionId, view.note, view.noteMax, false);
            // Kept because setInputs takes the id, the note and the limit again together with the
            // focus flag. The field above starts with that flag false, so opening the sheet does
            // not put the cursor in it.
            _inputs = {view.sessionId, view.note, view.noteMax};
            column->addWidget(_note);
        }
    }
    bool noteFocus() const { return _noteFocus; }

private:
    // Acts on the first tap, when the flag turns true; later taps return early. The focus is
    // passed on first and the scrolling comes last, because the field may change size when it gets
    // its inputs.
    void focusNote() {
        const bool first = !_noteFocus;
        _noteFocus = true;
        if (!first || !_note) return;
        _note->setInputs(_inputs.id, _inputs.note, _inputs.max, true);
        // The field sits at the end of the body: brought into view, so the trainee sees where the
        // typing goes.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* sheet = qobject_cast<VlSheet*>(w)) {
                // The walk up the parents ends at the enclosing sheet. Its content's layout is
                // activated by hand, since ensureWidgetVisible works from the present geometry and
                // a pending layout would make it scroll to the old place.
                QWidget* body = sheet->scrollArea()->widget();
                if (body && body->layout()) body->layout()->activate();  // the field as it is now laid out
                sheet->scrollArea()->ensureWidgetVisible(_note, 0, 0);
                break;
            }
    }
    // What setInputs needs besides the focus flag. The 60 is a filler until the constructor copies
    // the view's own limit.
    struct Inputs {
        QString id;
        std::optional<QString> note;
        int max = 60;
    };
    // Null for a session that is not finished, hence the test in focusNote(). The layout's parent
    // widget owns the field.
    NoteField* _note = nullptr;
    Inputs _inputs;
    bool _noteFocus = false;
};

}  // namespace

QWidget* revealSheet(VlSheetRoute* route, const SessionView& view, const std::optional<QString>& lesson, RevealExits exits) {
    const ReviewStyle& st = rs();
    auto* footer = reviewColumn([&](QVBoxLayout* column) {
        column->addWidget(new DailyNudgeLine(route, view.daily));
        column->addWidget(actions(route, view, lesson, exits));
    });
    auto* sheet = new VlSheet(new RevealBody(route, view), footer, st.sheetHeightFactor, std::nullopt, QMarginsF(st.sheetPadding));
    sheet->setObjectName(QStringLiteral("reveal-sheet"));
    // The reveal opens where the game was being played, under a pointer and keys still at it: its
    // buttons, its scrim and Escape wait a moment before they act.
    VlArrivalGuard::hold(route);
    return sheet;
}

// view, lesson and exits are taken by value and copied into the builder, because this coroutine
// stays suspended for as long as the sheet is open and the caller's own objects need not last that
// long. The sheet's bool result is not used.
QCoro::Task<void> showRevealSheet(QWidget* context, SessionView view, std::optional<QString> lesson, RevealExits exits) {
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(
        VlSheetId::reveal, context, [view, lesson, exits](VlSheetRoute* route) { return revealSheet(route, view, lesson, exits); });
    co_await shown;
}

}  // namespace vl
