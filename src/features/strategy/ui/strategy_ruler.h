#pragma once
// What a strategy's rules look like on history: a small line chart, the ruler card (a window of
// closes with the bars where the rules buy and sell) and the card of one historical example.

#include "features/strategy/model/strategy_examples.h"
#include "features/strategy/ui/strategy_style.h"
#include "design/theme/vl_palette.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace vl {

struct StrategyMiniSeries {
    QList<double> values;
    VlColorRole color = &VlPalette::text;
};

// Draws nothing unless the first series has at least 2 points and every series as many; the
// range spans the reference value and every value (a span below 1e-9 counts as 1).
class StrategyMiniChart : public QWidget {
    Q_OBJECT
public:
    StrategyMiniChart(QList<StrategyMiniSeries> series, double reference, VlColorRole referenceColor,
                      QWidget* parent = nullptr);

    bool drawable() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<StrategyStyle> _st{this};
    QList<StrategyMiniSeries> _series;
    double _reference;
    VlColorRole _referenceColor;
};

// The horizontal place of bar i of n as an alignment: -1 at the left edge, +1 at the right.
qreal rulerAlignment(int index, int count);

class StrategyRulerCard : public QWidget {
    Q_OBJECT
public:
    explicit StrategyRulerCard(const StrategyRuler& ruler, QWidget* parent = nullptr);

    // The card is built only for a ruler that passes this.
    static bool ok(const std::optional<StrategyRuler>& ruler) { return ruler && ruler->ok(); }
};

class StrategyExampleCard : public QWidget {
    Q_OBJECT
public:
    explicit StrategyExampleCard(const StrategyExample& example, QWidget* parent = nullptr);
};

}  // namespace vl
