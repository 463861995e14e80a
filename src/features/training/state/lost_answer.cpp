#include "features/training/state/lost_answer.h"

#include "core/network/api_exception.h"
#include "features/training/data/train_repository.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

const QString kDash = QStringLiteral(" —— ");

bool sameLevel(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return !a && !b;
    return std::abs(*a - *b) <= 1e-9 * std::max(1.0, std::abs(*a));
}

QString orderLabel(FillSide side) {
    const QString word = fillSideWord(side);
    return word.isEmpty() ? QStringLiteral("委托") : word;
}

// One line for "carried out" and one for "not carried out" per kind of press; `held` is the game as
// the server holds it afterwards.
QString outcomeText(const SessionPress& press, bool done, int barsMoved, const SessionView& held) {
    switch (press.kind) {
    case SessionPress::Kind::order:
        return QStringLiteral("这笔") + orderLabel(press.side) + (done ? QStringLiteral("已经成交") : QStringLiteral("没有成交"));
    case SessionPress::Kind::step:
        return done ? QStringLiteral("已经往后走了 %1 根").arg(barsMoved) : QStringLiteral("没有往后走，还停在原处");
    case SessionPress::Kind::bracket:
        return done ? QStringLiteral("止损止盈已经改好") : QStringLiteral("止损止盈没有改，还是原来的");
    case SessionPress::Kind::finish:
        if (done) return QStringLiteral("这一局已经结算");
        // At the last bar settling is all there is to do.
        return held.atEnd() ? QStringLiteral("这一局没有结算，可以再点结算") : QStringLiteral("这一局没有结算，可以接着打");
    }
    return {};
}

}  // namespace

bool pressCarriedOut(const SessionPress& press, const SessionView& before, const SessionView& held) {
    switch (press.kind) {
    case SessionPress::Kind::order: return held.fills.size() > before.fills.size() || held.qty != before.qty;
    case SessionPress::Kind::step: return held.cursor > before.cursor;
    case SessionPress::Kind::bracket: {
        const bool asAsked = sameLevel(held.stopLoss, press.stopLoss) && sameLevel(held.takeProfit, press.takeProfit);
        const bool changed = !sameLevel(held.stopLoss, before.stopLoss) || !sameLevel(held.takeProfit, before.takeProfit);
        return asAsked || changed;
    }
    case SessionPress::Kind::finish: return held.isFinished();
    }
    return false;
}

bool answerMayBeLost(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StaleSessionException&) {
        return false;
    } catch (const ApiException& e) {
        return !e.refused();
    } catch (const JsonReadError&) {
        return true;
    } catch (...) {
    }
    return false;
}

QString lostAnswerCause(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        const std::optional<int> status = e.statusCode();
        if (!status) return QStringLiteral("网络断了一下");
        if (*status > 399) return QStringLiteral("服务器没有正常答复（%1）").arg(*status);
    } catch (...) {
    }
    return QStringLiteral("服务器的答复读不出来");
}

QString lostAnswerOutcome(const QString& cause, const SessionPress& press, const SessionView& before,
                          const SessionView& held) {
    const bool done = pressCarriedOut(press, before, held);
    return cause + kDash + outcomeText(press, done, held.cursor - before.cursor, held);
}

QString lostAnswerPending(const QString& cause) { return cause + kDash + QStringLiteral("刚才那一步的结果还在确认"); }

QString leftGameOutcome(const SessionPress& press, const SessionView& before, const SessionView& held) {
    return lostAnswerOutcome(QStringLiteral("刚才离开的那一局"), press, before, held);
}

LostAnswerNotice lostAnswerNotice(const QString& cause, const SessionPress& press, const SessionView& before,
                                  const SessionView& held) {
    const bool done = pressCarriedOut(press, before, held);
    return {lostAnswerOutcome(cause, press, before, held), leftGameOutcome(press, before, held),
            done ? std::nullopt : std::optional<SessionPress>(press),
            !done && press.kind == SessionPress::Kind::finish && !held.atEnd()};
}

QCoro::Task<std::optional<SessionView>> readHeldSession(std::shared_ptr<TrainRepository> repo, QString sessionId) {
    try {
        auto read = repo->getSession(sessionId);
        co_return co_await std::move(read);
    } catch (...) {
        co_return std::nullopt;  // not known yet
    }
}

namespace {

QString openedGame(OpenPress::Kind kind) {
    switch (kind) {
    case OpenPress::Kind::start: return QStringLiteral("这一局");
    case OpenPress::Kind::newGame: return QStringLiteral("新的一局");
    case OpenPress::Kind::replay: return QStringLiteral("重打的这一局");
    }
    return {};
}

// The unfinished game the words send the trainee back to, when they do.
const SessionView* gameToPlayOn(const OpenHeld& held) {
    if (held.opened && held.earlier) return &*held.opened;
    if (!held.opened && held.left && !held.left->isFinished()) return &*held.left;
    return nullptr;
}

QString openOutcome(const OpenPress& press, const OpenHeld& held) {
    const QString game = openedGame(press.kind);
    const SessionView* playOn = gameToPlayOn(held);
    // At its last bar a game can only be settled.
    const QString lastBar = QStringLiteral("已经到最后一根，可以结算");
    if (playOn && held.opened) {
        if (press.daily) return QStringLiteral("今天这一局之前就开好了，") + (playOn->atEnd() ? lastBar : QStringLiteral("接着打"));
        return QStringLiteral("没开新的一局，") + (playOn->atEnd() ? QStringLiteral("上一局") + lastBar : QStringLiteral("接着打上一局"));
    }
    if (held.opened) return game + QStringLiteral("已经开好");
    const bool settledNow = held.left && held.left->isFinished() && press.left && !press.left->isFinished();
    if (settledNow) return QStringLiteral("上一局已经结算，") + game + QStringLiteral("没开成");
    if (playOn) return game + QStringLiteral("没开成，这一局") + (playOn->atEnd() ? lastBar : QStringLiteral("还可以接着打"));
    if (held.earlier) return game + QStringLiteral("没开成，没打完的那一局是之前的，可以再试一次");
    return game + QStringLiteral("没开成，可以再试一次");
}

bool sameWhenAsked(const std::optional<QString>& asked, const std::optional<QString>& got) { return !asked || asked == got; }

}  // namespace

bool ofPressedKind(const OpenPress& press, const SessionView& candidate) {
    if (candidate.isFinished() || (press.left && candidate.sessionId == press.left->sessionId)) return false;
    if (press.kind == OpenPress::Kind::replay) return candidate.replayOf == press.replayOf;
    const std::optional<QString> strategy = candidate.strategy ? std::optional<QString>(candidate.strategy->id) : std::nullopt;
    return candidate.mode == press.mode && candidate.daily == press.daily && sameWhenAsked(press.pattern, candidate.pattern) &&
           sameWhenAsked(press.strategyId, strategy);
}

bool untouched(const SessionView& game) {
    return game.playedBars <= 0 &&
           std::all_of(game.fills.begin(), game.fills.end(), [](const TrainFill& fill) { return fill.kind == FillKind::seeded; });
}

bool openedBy(const OpenPress& press, const SessionView& candidate) {
    if (!ofPressedKind(press, candidate)) return false;
    // A game already played into was there before the press, whatever the pointer said: the game a
    // press takes up may not be the one the server pointed to (another opened since is newer), and
    // a new game's press finds an older one of its mode when the pointer had moved on.
    if (!untouched(candidate)) return false;
    return !press.heldBefore || candidate.sessionId != *press.heldBefore;
}

QCoro::Task<std::optional<QString>> readHeldPointer(std::shared_ptr<TrainRepository> repo) {
    try {
        auto read = repo->heldActivePointer();
        const std::optional<ActivePointer> pointer = co_await std::move(read);
        co_return pointer ? pointer->sessionId : QString();
    } catch (...) {
        co_return std::nullopt;  // not known
    }
}

namespace {

// The newest unfinished game of the pressed kind in the game list, read whole. The list is asked
// because the server's pointer may stay on a newer game when the day's game or a mode's game is
// taken up again.
// Thrown when the game asked for may lie beyond the games the list gives: not known yet.
struct BeyondTheList {};

QCoro::Task<std::optional<SessionView>> listedGameOfPressedKind(std::shared_ptr<TrainRepository> repo, OpenPress press) {
    auto readList = repo->history();
    const QList<SessionRecord> games = co_await std::move(readList);
    for (const SessionRecord& game : games) {
        if (!game.isActive() || game.archived || game.mode != press.mode || game.daily != press.daily) continue;
        if (press.left && game.sessionId == press.left->sessionId) continue;
        auto readGame = repo->getSession(game.sessionId);
        SessionView candidate = co_await std::move(readGame);
        if (ofPressedKind(press, candidate)) co_return candidate;
    }
    // The list is given only so deep: a full one may stop short of a game taken up again, which may
    // be older than any game in it.
    if (press.resumes() && games.size() >= TrainRepository::kHistoryDepth) throw BeyondTheList{};
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<OpenHeld>> readOpenHeld(std::shared_ptr<TrainRepository> repo, OpenPress press) {
    OpenHeld held;
    try {
        auto readPointer = repo->heldActivePointer();
        const std::optional<ActivePointer> pointer = co_await std::move(readPointer);
        if (pointer && !(press.left && pointer->sessionId == press.left->sessionId)) {
            auto readNewest = repo->getSession(pointer->sessionId);
            SessionView newest = co_await std::move(readNewest);
            held.earlier = ofPressedKind(press, newest) && !openedBy(press, newest);
            if (openedBy(press, newest) || (held.earlier && press.resumes())) held.opened = std::move(newest);
        }
        // The pointer may stay on another game when the press takes one up again, or name none at
        // all: the game list says what there is of the kind asked for.
        if (!held.opened && (press.resumes() || !pointer)) {
            auto readListed = listedGameOfPressedKind(repo, press);
            std::optional<SessionView> listed = co_await std::move(readListed);
            if (listed) {
                const bool opened = openedBy(press, *listed);
                held.earlier = held.earlier || !opened;
                if (opened || press.resumes()) held.opened = std::move(listed);
            }
        }
        if (!held.opened && press.left) {
            auto readLeft = repo->getSession(press.left->sessionId);
            held.left = co_await std::move(readLeft);
        }
    } catch (...) {
        co_return std::nullopt;  // not known yet
    }
    co_return held;
}

LostAnswerNotice lostOpenNotice(const QString& cause, const OpenPress& press, const OpenHeld& held) {
    const QString outcome = openOutcome(press, held);
    const SessionView* playOn = gameToPlayOn(held);
    // A press made with no game on screen (a lesson's 去练, a card's start) left no game behind.
    const QString away = press.left ? QStringLiteral("刚才离开的那一局") : QStringLiteral("刚才要开的那一局");
    std::optional<QString> toPlay;
    if (held.opened && !held.opened->isFinished()) toPlay = held.opened->sessionId;
    return {cause + kDash + outcome, away + kDash + outcome, std::nullopt, playOn && !playOn->atEnd(), toPlay};
}

QString lostOpenPending(const QString& cause, const OpenPress& press) {
    return cause + kDash + openedGame(press.kind) + QStringLiteral("开没开成还在确认");
}

int nextConfirmWait(int waitMs) { return std::clamp(waitMs * 2, kFirstConfirmWaitMs, kLongestConfirmWaitMs); }

}  // namespace vl
