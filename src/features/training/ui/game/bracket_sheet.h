#pragma once
// The dialog that sets, changes or removes the take-profit and stop-loss prices of the open
// position. It sends nothing itself: it answers the chosen levels.

#include "features/training/model/session_view.h"

#include <QMetaType>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

class QWidget;

namespace vl {

struct BracketChoice {
    std::optional<double> stopLoss;    // none: no stop
    std::optional<double> takeProfit;  // none: no take profit
    bool operator==(const BracketChoice&) const = default;
};

// The prices of the position as the dialog sees it.
class BracketMath {
public:
    explicit BracketMath(const SessionView& view);

    bool isLong() const { return _view.qty > 0; }
    double base() const { return _view.avgCost > 0 ? _view.avgCost : _view.lastClose; }
    // The price `fraction` away from the base on the take-profit (true) or stop (false) side.
    double at(bool takeSide, double fraction) const;
    bool onRightSide(bool takeSide, double price) const;
    QString sideError(bool takeSide) const;
    bool showStopSuggestion() const;
    // A price of the session as the dialog writes it.
    QString priceText(double price) const { return _digits.text(price, 2); }
    VlPriceDigits digits() const { return _digits; }
    // The two field texts read into levels, or the message that refuses them.
    std::variant<BracketChoice, QString> submit(const QString& takeText, const QString& stopText) const;

private:
    const SessionView& _view;
    VlPriceDigits _digits;
};

// A stored level as its field shows it: the session's decimals (two, or three for a session written in
// thousandths), or every decimal it has when it has more.
QString bracketLevelText(double price, VlPriceDigits digits);

// None when the dialog was dismissed.
QCoro::Task<std::optional<BracketChoice>> showBracketSheet(QWidget* context, SessionView view);

}  // namespace vl

Q_DECLARE_METATYPE(vl::BracketChoice)
