/*
 * Turns presses and keys into calls on the session desk. The commands check a freshly read
 * GameMoment before they act; the desk's coroutines are then started without waiting, so a
 * returned true means that the action was sent, not that it succeeded. Buying, shorting and
 * closing all end in placeOrder, which stops autoplay before the order goes out. An order is sized
 * by a fraction or by a quantity, not both. setOrderPct and setBracket pass their values on with
 * no check of the game's state.
 */
#include "features/training/ui/game/game_commands.h"

#include "core/async/fire_and_forget.h"
#include "features/training/state/train_providers.h"

namespace vl {

namespace {

// The reason picked for an opening or a closing order. Read through the notifier: GCC 12 at -O3
// takes a copied pick for uninitialised and fails the Release build.
std::optional<QString> pickedReason(ProviderContainer& container, bool opening) {
    const ReasonPick& pick = container.notifier(reasonPickProvider).state();
    return opening ? pick.openId : pick.closeId;
}

}  // namespace

GameCommands::GameCommands(ProviderContainer& container, SessionDesk& desk, MomentSource moment)
    : _container(container), _desk(desk), _moment(std::move(moment)) {}

double GameCommands::orderPct() const { return _container.read(orderPctProvider); }

bool GameCommands::buy() {
    if (!moment().canBuy()) return false;
    return placeOrder(QStringLiteral("buy"), orderPct(), std::nullopt);
}

bool GameCommands::shortSell() {
    if (!moment().canShort()) return false;
    return placeOrder(QStringLiteral("short"), orderPct(), std::nullopt);
}

bool GameCommands::close() {
    if (!moment().canClose()) return false;
    return placeClose();
}

bool GameCommands::closeByKey() {
    if (!moment().canCloseByKey()) return false;
    return placeClose();
}

bool GameCommands::placeClose() {
    const GameMoment m = moment();
    const QString side = m.view->qty < 0 ? QStringLiteral("cover") : QStringLiteral("sell");
    const double pct = orderPct();
    // A close rounded up to a lot is sent as a quantity, because its fraction would come to less
    // than a lot.
    if (m.view->closeRoundedUp(pct)) return placeOrder(side, std::nullopt, m.view->closeQtyFor(pct));
    return placeOrder(side, pct, std::nullopt);
}

bool GameCommands::placeOrder(const QString& side, std::optional<double> pct, std::optional<qint64> qty) {
    _desk.stopPlay();
    fireAndForget(sendOrder(&_desk, &_container, pct, side, qty), QStringLiteral("下单"));
    return true;
}

// Static, with the side held by value: the coroutine can outlive the caller's string and does not
// need this object, but the desk and the container must last until the order is done.
QCoro::Task<void> GameCommands::sendOrder(SessionDesk* desk, ProviderContainer* container, std::optional<double> pct,
                                          QString side, std::optional<qint64> qty) {
    const std::optional<QString> reason = pickedReason(*container, side == u"buy" || side == u"short");
    co_await desk->order(pct, side, qty, reason);
    // Reached only when the order returns normally; an order that throws keeps the picked reason.
    container->notifier(reasonPickProvider).clear();
}

bool GameCommands::step(int bars) {
    if (!moment().canStep()) return false;
    _desk.stopPlay();
    fireAndForget(_desk.step(bars), QStringLiteral("走一步"));
    return true;
}

bool GameCommands::advance() {
    const GameMoment m = moment();
    // Tests locked, not blocked: at the end of the bars no step is possible, but the game can
    // still be settled.
    if (m.locked()) return false;
    _desk.stopPlay();
    if (m.atEnd()) fireAndForget(_desk.finish(), QStringLiteral("结算"));
    else fireAndForget(_desk.step(1), QStringLiteral("走一步"));
    return true;
}

bool GameCommands::toggleAutoplay() {
    if (_desk.playing()) {
        _desk.stopPlay();
        return true;
    }
    if (!moment().canStep()) return false;
    _desk.play();
    return true;
}

void GameCommands::setOrderPct(double fraction) {
    fireAndForget(_container.notifier(orderPctProvider).set(fraction), QStringLiteral("下单比例"));
}

QCoro::Task<void> GameCommands::settle() {
    if (!moment().canSettle()) co_return;
    co_await _desk.finish();
}

QCoro::Task<void> GameCommands::setBracket(std::optional<double> stopLoss, std::optional<double> takeProfit) {
    co_await _desk.setBracket(stopLoss, takeProfit);
}

bool GameCommands::newGame() {
    const GameMoment m = moment();
    // A finished game passes here: only a missing view or a busy session stops the change.
    if (!m.view || m.busy) return false;
    _desk.stopPlay();
    fireAndForget(_desk.newGame(m.view->mode), QStringLiteral("换一局"));
    return true;
}

}  // namespace vl
