#pragma once
// The chart settings dialog behind the indicator bar's gear: chart mode, overlays and panels, price
// axis, candle style, strategy level lines and the periods of the indicators that are on. Nothing
// applies while it is open; "确定" returns every choice at once.

#include "core/async/cancel_token.h"
#include "design/theme/vl_style.h"
#include "features/training/model/indicator_choices.h"
#include "features/training/state/indicator_prefs.h"
#include "kline/model/chart_options.h"

#include <QMetaType>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vl {

class VlSheetRoute;

struct ChartSettingsStyle {
    QColor muted;
    QFont titleFont, noteFont;
    qreal chipGap = 0;
    qreal sectionGap = 0;
    qreal rowLabelWidth = 0;  // at text scale 1
    qreal rowLabelDrop = 0;   // how far the row label sits below the top of its options
    qreal textScale = 1;
    qreal heightFactor = 0;
    qreal maxWidth = 0;

    static ChartSettingsStyle build(const VlStyleContext& c);
};

// What "确定" returns.
struct ChartSettings {
    VlPriceAxis axis = VlPriceAxis::normal;
    VlChartMode mode = VlChartMode::candle;
    QList<VlOverlay> overlays;
    VlIndicatorParams params;
    bool stratLevels = true;
    VlCandleStyle style = VlCandleStyle::solid;
    QList<VlSubIndicator> subs;

    bool operator==(const ChartSettings&) const = default;
};

struct ChartSettingsInputs {
    VlPriceAxis axis = VlPriceAxis::normal;
    VlIndicatorChoices choices = VlIndicatorChoices::forWarmup(250);
    std::optional<QString> extraLabel = std::nullopt;
    bool hasBenchmark = false;
    bool canStratLevels = false;
    VlChartMode mode = VlChartMode::candle;
    QList<VlOverlay> overlays;
    VlIndicatorParams params;
    bool stratLevels = true;
    VlCandleStyle style = VlCandleStyle::solid;
    QList<VlSubIndicator> subs;
};

// The dialog's content: a working copy of the choices, redrawn on every tap.
class ChartSettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit ChartSettingsForm(ChartSettingsInputs inputs, QWidget* parent = nullptr);

    // The working copy as "确定" would return it.
    const ChartSettings& current() const { return _now; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void change(const std::function<void()>& edit);
    void rebuild();
    QWidget* buildContent();
    void addParamRows(QVBoxLayout* column);
    // A label in a fixed column beside option chips; a tap selects that option's value.
    template <class V>
    QWidget* choiceRow(const QString& label, const QList<std::pair<QString, V>>& options, const V& current,
                       std::function<void(V)> select);

    VlStyleRef<ChartSettingsStyle> _st{this, [this] { rebuild(); }};
    ChartSettingsInputs _in;
    ChartSettings _now;
    QWidget* _content = nullptr;
    bool _shown = false;
};

// Opens the dialog; none when it was cancelled or dismissed.
QCoro::Task<std::optional<ChartSettings>> showChartSettingsSheet(QWidget* context, ChartSettingsInputs inputs);

// Stores the dialog's choices one setter after another; the mode goes last, so the chosen mode is
// what stays although the axis and style setters switch to candles on the way. Stops when the
// controller goes away meanwhile.
template <class Prefs>
QCoro::Task<void> applyChartSettingsTo(Prefs& prefs, ChartSettings result, CancelToken alive) {
    // Plain lambdas that hand back the setters' tasks; they live in this frame while awaited.
    const std::array<std::function<QCoro::Task<void>()>, 7> steps{
        [&] { return prefs.setPriceAxis(result.axis); },
        [&] { return prefs.setCandleStyle(result.style); },
        [&] { return prefs.setParams(result.params); },
        [&] { return prefs.setOverlays(result.overlays); },
        [&] { return prefs.setSubs(result.subs); },
        [&] { return prefs.setShowStrategyLevels(result.stratLevels); },
        [&] { return prefs.setChartMode(result.mode); },
    };
    for (const auto& step : steps) {
        if (alive && alive->isCancelled()) co_return;
        QCoro::Task<void> running = step();
        co_await std::move(running);
    }
}

QCoro::Task<void> applyChartSettings(IndicatorPrefsController& controller, ChartSettings result);

}  // namespace vl

Q_DECLARE_METATYPE(vl::ChartSettings)
