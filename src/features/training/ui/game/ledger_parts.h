#pragma once
// The read-only cards of the ledger (result, liquidation distance, counts, days, fills) and the
// rows of the order size and the bracket. The texts they show are computed by the free
// functions here, so they can be checked without a window. The cards that show the game's numbers
// bind them to live fields, so a later answer sets them in place.

#include "features/training/model/catalogue.h"
#include "features/training/model/session_view.h"
#include "features/training/ui/game/live_fields.h"

#include <QList>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace vl {

// The order size slider: its filled part and its handle in the theme's accent.
class TrAccentSlider : public QSlider {
    Q_OBJECT
public:
    explicit TrAccentSlider(QWidget* parent = nullptr);
    // Where the handle stands.
    QRect handleRect() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followTheme();
};

struct QtyItem {
    QString key;    // "qty-open" / "qty-close"
    QString label;  // "买", "加空", "卖", "平空"
    QString text;
    bool bad = false;
};
// What a buy and a close would move at the fraction.
QList<QtyItem> qtyPreview(const SessionView& view, double fraction);

// "领先 …%" etc. after "一直拿着 …% · "; none when both numbers are within 0.05 of 0.
struct HoldCompare {
    QString text;
    QString verdict;
    enum class Tone { lead, even, behind } tone = Tone::even;
};
std::optional<HoldCompare> holdCompare(const SessionView& view);

// The 5 % stop under the average cost is worth suggesting: long, flat bracket, below the last close.
bool suggestsQuickStop(const SessionView& view);
// The average cost less 5 %, to the cent.
double quickStopPrice(double avgCost);

// "上面还有 1 笔 —— 点开看全部 7 笔" / "收起，只看最近 6 笔"; empty when every fill shows.
QString fillFooter(int fills, bool showAll);

QWidget* pnlCard(const GameMoment& m, LiveFields& fields);
QWidget* liquidationBar(const GameMoment& m, LiveFields& fields);
QWidget* statGrid(const GameMoment& m, LiveFields& fields);
QWidget* dayStrip(const GameMoment& m, LiveFields& fields);
QWidget* fillList(const QList<TrainFill>& fills, VlPriceDigits digits, bool showAll,
                  std::function<void()> onToggle);

// Disabled when onChanged is empty. `sliderOut` is given the slider itself, for the panel to switch off
// while an action is out; the next answer shown gives it back.
QWidget* positionSlider(const GameMoment& m, double fraction, std::function<void(double)> onChanged,
                        LiveFields& fields, QWidget** sliderOut);
QWidget* bracketRow(const SessionView& view, bool locked, std::function<void()> onOpen, std::function<void()> onQuickStop);

}  // namespace vl
