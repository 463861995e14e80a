#pragma once
// The minute prices of one day of the training chart: closes and the day's average over the previous
// close, time ticks, and a readout of the day or of the minute under the pointer. A pure view of one
// intraday view handed in by the page; it fetches nothing.

#include "design/controls/mini_line_chart.h"
#include "design/controls/vl_button.h"
#include "design/theme/vl_style.h"
#include "features/training/model/intraday_view.h"
#include "features/training/ui/chart_spans.h"
#include "kline/model/price_digits.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace vl {

class VlChartController;

struct IntradayPanelStyle {
    QColor background, text, faint, muted;
    const VlPalette* palette = nullptr;  // the figures' sign colours are read from it
    QColor average;  // the average price line, the same in both themes
    QMarginsF padding;
    qreal headerGap = 0, readoutGap = 0, axisGap = 0;
    QFont headerFont, labelFont;  // its values and ticks take the number face from the figure piece
    qreal lineHeight = 0;      // of a readout line
    qreal tickRowHeight = 0;
    qreal tickBoxWidth = 0;
    qreal averageWidth = 0, closeWidth = 0;
    qreal baselineOpacity = 0;
    qreal nominalChartHeight = 0;
    qreal backMinHeight = 0;
    VlButtonLook back;  // 8 across

    static IntradayPanelStyle build(const VlStyleContext& c);
};

// The readout: the day's summary without a hovered minute, else that minute; prices as the session
// writes them.
SpanRun intradayReadout(const IntradayView& view, std::optional<int> hovered, const IntradayPanelStyle& st,
                        VlPriceDigits digits = {});

// The minute a pointer at `x` over a chart `width` wide points at: the nearest of `count` points,
// halves up, kept inside the points.
int intradayIndexAt(qreal x, qreal width, int count);

// Where each shown tick's label box goes in a row `width` wide: a box centred on its minute, kept
// inside the row; ticks outside the bars are skipped.
QList<QPair<QString, QRectF>> intradayTickBoxes(const QList<IntradayTick>& ticks, int bars, qreal width,
                                                qreal boxWidth, qreal height);

class IntradayPanel : public QWidget {
    Q_OBJECT
public:
    // `digits`: how the session the day belongs to writes its prices.
    IntradayPanel(IntradayView view, VlPriceDigits digits, std::function<void()> onBack,
                  QWidget* parent = nullptr);

    // Another day: the hovered minute is dropped.
    void setView(IntradayView view);
    std::optional<int> hoveredIndex() const { return _hovered; }
    QString readoutText() const;

    // A pointer at a global position: over the chart it hovers the nearest minute, over the header it
    // clears the readout back to the day.
    void pointAt(QPoint globalPos);
    void clearPoint();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void refreshReadout();
    MiniLineData chartData() const;

    VlStyleRef<IntradayPanelStyle> _st{this, [this] { rebuild(); }};
    IntradayView _view;
    VlPriceDigits _digits;
    std::function<void()> _onBack;
    std::optional<int> _hovered;
    QWidget* _body = nullptr;
    QWidget* _header = nullptr;
    QWidget* _chart = nullptr;
    QWidget* _pointLine = nullptr;
    SpanParagraph* _readout = nullptr;
    QList<double> _closes;
    QList<double> _avgs;
};

// "看分时 #n": the minute bars of the day the chart acts on (its selected bar, else its last one).
// It follows the chart's selection and data itself, and hides while that day has none.
class IntradayEntry : public VlButton {
    Q_OBJECT
public:
    IntradayEntry(VlChartController& chart, std::function<void(int row)> onOpen, QWidget* parent = nullptr);

    std::optional<int> row() const { return _row; }
    // Keeps the room of its widest label for a game of `totalBars` bars, shown or not, so that what
    // stands beside it never moves when it comes or goes.
    void keepRoom(int totalBars);

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    QPointer<VlChartController> _chart;
    std::function<void(int row)> _onOpen;
    std::optional<int> _row;
};

}  // namespace vl
