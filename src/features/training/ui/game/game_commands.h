#pragma once
// The one path from the trainee's hand to the session: the order and stepping buttons and the
// keyboard both call these commands, which apply the same checks (what is allowed at this point of
// the game), stop autoplay first, send the picked reason and clear it afterwards, and round a close
// that comes to less than a lot up to one lot.

#include "core/state/provider_container.h"
#include "features/training/model/session_view.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

struct PlaySpeedChoice {
    QString id;
    QString label;
};

// The session core as the training screen uses it: the running session's actions and autoplay.
class SessionDesk {
public:
    virtual ~SessionDesk() = default;
    virtual QCoro::Task<void> step(int bars) = 0;
    virtual QCoro::Task<void> order(std::optional<double> pct, QString side, std::optional<qint64> qty,
                                    std::optional<QString> reason) = 0;
    virtual QCoro::Task<void> finish() = 0;
    virtual QCoro::Task<void> setBracket(std::optional<double> stopLoss, std::optional<double> takeProfit) = 0;
    virtual QCoro::Task<void> newGame(QString mode) = 0;
    virtual QCoro::Task<void> replay(QString sessionId) = 0;
    virtual bool playing() const = 0;
    // Autoplay steps one bar per tick until stopped.
    virtual void play() = 0;
    virtual void stopPlay() = 0;
    virtual QList<PlaySpeedChoice> speeds() const = 0;
    virtual PlaySpeedChoice speed() const = 0;
    // A running autoplay continues at the new speed.
    virtual void setSpeed(const QString& id) = 0;
};

// What the game is at: the shown session and whether the session core is busy.
struct GameMoment {
    const SessionView* view = nullptr;
    bool busy = false;

    bool finished() const { return view && view->isFinished(); }
    bool atEnd() const { return view && view->cursor >= view->totalBars; }
    bool locked() const { return !view || busy || finished(); }
    bool blocked() const { return locked() || atEnd(); }

    bool canBuy() const { return !blocked() && view->qty >= 0; }
    bool canClose() const { return !blocked() && (view->qty < 0 || view->sellable > 0); }
    // The sell key still closes on the last bar, before the game is settled; the button does not.
    bool canCloseByKey() const { return !locked() && (view->qty < 0 || view->sellable > 0); }
    bool canShort() const { return !blocked() && view->allowShort && view->qty <= 0; }
    bool canStep() const { return !blocked(); }
    bool canSettle() const { return !locked(); }
    bool canAutoplay(bool playing) const { return playing || (!blocked()); }
};

class GameCommands {
public:
    using MomentSource = std::function<GameMoment()>;
    GameCommands(ProviderContainer& container, SessionDesk& desk, MomentSource moment);

    GameMoment moment() const { return _moment(); }
    SessionDesk& desk() const { return _desk; }

    // Each returns false, doing nothing, when the game does not allow it now.
    bool buy();
    // The sell or cover button: not at the end of the bars.
    bool close();
    // The sell key: also at the end of the bars.
    bool closeByKey();
    bool shortSell();
    bool step(int bars);
    // At the end of the bars: settles; otherwise one bar.
    bool advance();
    // Stops a running autoplay at any time (also while a step is in flight); starts it only when
    // stepping is allowed.
    bool toggleAutoplay();
    void setOrderPct(double fraction);
    QCoro::Task<void> settle();
    QCoro::Task<void> setBracket(std::optional<double> stopLoss, std::optional<double> takeProfit);
    bool newGame();
    double orderPct() const;

private:
    bool placeOrder(const QString& side, std::optional<double> pct, std::optional<qint64> qty);
    bool placeClose();
    static QCoro::Task<void> sendOrder(SessionDesk* desk, ProviderContainer* container, std::optional<double> pct,
                                       QString side, std::optional<qint64> qty);

    ProviderContainer& _container;
    SessionDesk& _desk;
    MomentSource _moment;
};

}  // namespace vl
