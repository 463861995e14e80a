#pragma once
// A lesson figure on screen: the legend of its labelled lines above a canvas laid out for the
// width it gets. Static: no cursor, no animation; it repaints in the other palette when the theme
// changes.

#include "features/learn/model/learn_chart_data.h"
#include "features/learn/ui/learn_chart_layout.h"

#include <QWidget>
#include <optional>

namespace vl {

// The legend: a swatch in the line's colour and its label, wrapping; unlabelled lines are left
// out but keep their position for the colour.
class LearnChartLegend : public QWidget {
    Q_OBJECT
public:
    explicit LearnChartLegend(QList<LearnLine> lines, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry {
        QRectF swatch;
        QRectF text;
        QString label;
        int index;
    };
    QList<Entry> entries(int width) const;
    QList<LearnLine> _lines;
};

class LearnChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LearnChartCanvas(LearnChartData data, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The layout for the current width (or the unbounded width before the first resize).
    LearnChartLayout currentLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LearnChartData _data;
};

class LearnChart : public QWidget {
    Q_OBJECT
public:
    LearnChart(const LearnChartData& data, const std::optional<QString>& label, QWidget* parent = nullptr);
    LearnChartCanvas* canvas() const { return _canvas; }

private:
    LearnChartCanvas* _canvas;
};

}  // namespace vl
