#pragma once
// The view of one chart controller. It builds the controller's chart on first use, reports its
// height and the text scale, turns the pointer into hovered row, mouse position and selection,
// opens a day's minute bars or drills a week or month down to its days on a double press, shows a
// readout card beside the pointer and, while a drawing tool is active, catches the drawing's
// clicks and shows the draw hint. The controller outlives the view.

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "design/theme/vl_palette.h"
#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"
#include "kline/model/chart_options.h"
#include "kline/model/extra_metric.h"

class QHBoxLayout;
class QLabel;

namespace vl {

class VlButton;
class VlChartController;
class VlChartView;

struct VlDrawHintStyle {
    QColor background, accent, muted;
    QMargins padding;
    int iconSize = 0;
    int gap = 0;
    QFont font;
    // The compact "取消": a muted text button as tall as the hint's line.
    VlButtonLook cancel;

    static VlDrawHintStyle build(const VlStyleContext& c);
};

// The bar along the bottom of the chart while a drawing tool is placed.
class VlDrawHint : public QWidget {
    Q_OBJECT
public:
    explicit VlDrawHint(QWidget* parent = nullptr);
    void showFor(VlDrawTool tool, int pointsPlaced);
    QString text() const;

signals:
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes, colours and the icon from the style of the current theme and text scale.
    void applyStyle();
    void elide();

    QHBoxLayout* _row;
    QLabel* _icon;
    QLabel* _text;
    VlButton* _cancel;
    QString _full;
    VlStyleRef<VlDrawHintStyle> _st{this, [this] { applyStyle(); }};
};

class VlCandleChart : public QWidget {
    Q_OBJECT
public:
    using RowAction = std::function<void(int row)>;

    explicit VlCandleChart(VlChartController& controller, std::optional<VlExtraMetric> extraMetric = std::nullopt,
                           RowAction onOpenIntraday = {}, RowAction onDrillToDay = {}, QWidget* parent = nullptr);
    ~VlCandleChart() override;

    // The session's extra metric, for the readout card's extra line.
    void setExtraMetric(std::optional<VlExtraMetric> metric);

    VlChartView* chartView() const { return _view; }
    QWidget* readoutCard() const { return _card; }
    VlDrawHint* drawHint() const { return _hint; }

    // The chart text scale for a window `width` logical pixels wide: 1 up to 1440, 1.22 from 2560,
    // smoothly between.
    static qreal scaleForWidth(double width);

signals:
    // The chart took a new theme or text scale.
    void themeApplied();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyThemeIfChanged();
    // The draw hint along the bottom edge, as high as it asks to be.
    void placeHint();
    void onPointerDown(QPointF position, qint64 timestampMs, bool doubleClick);
    void drill(int row);
    void refreshCard();
    void refreshDrawing();

    VlChartController& _controller;
    QPointer<VlChartController> _controllerAlive;
    std::optional<VlExtraMetric> _extraMetric;
    RowAction _onOpenIntraday;
    RowAction _onDrillToDay;
    VlChartView* _view;
    QWidget* _capture;
    VlDrawHint* _hint;
    QPointer<QWidget> _card;
    std::optional<VlBrightness> _appliedBrightness;
    std::optional<qreal> _appliedScale;
    std::optional<qint64> _lastPressMs;
    QPointF _lastPressAt;
    QList<QMetaObject::Connection> _subscriptions;
};

}  // namespace vl
