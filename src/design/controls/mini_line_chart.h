#pragma once
// The small line chart of the program: equally long series drawn across the full width on one shared
// scale, over a thin baseline; no axes, labels or interaction. Used by the training, review, home,
// profile, statistics and strategy pages.

#include "design/theme/vl_palette.h"
#include "design/theme/vl_style.h"

#include <QList>
#include <QPainter>
#include <QWidget>
#include <optional>

namespace vl {

// A colour that follows the theme (a palette role at an opacity), or a fixed one when `fixed` is set.
struct MiniInk {
    VlColorRole role = &VlPalette::text;
    qreal opacity = 1;
    std::optional<QColor> fixed = std::nullopt;

    QColor resolve(const VlPalette& palette) const;
    bool operator==(const MiniInk&) const = default;
};

struct MiniSeries {
    QList<double> values;
    MiniInk color;
    qreal strokeWidth = 1.6;
    // Present: drawn in 3 px dashes with 3 px gaps, whatever the value.
    std::optional<qreal> dash = std::nullopt;
};

struct MiniLineChartStyle {
    qreal baselineWidth = 1;
    qreal dashLength = 3;
    static MiniLineChartStyle build(const VlStyleContext&) { return {}; }
};

// What the chart draws: the series, the baseline value and its colour.
struct MiniLineData {
    QList<MiniSeries> series;
    double baseline = 0;
    MiniInk baselineColor{&VlPalette::muted, 1};

    // Not the same picture: another baseline, baseline colour or number of series, or a series with
    // another colour, dash or values list. Values compare as list objects, not element by element,
    // so a caller whose values change hands in a new list.
    bool differsFrom(const MiniLineData& other) const;
};

class MiniLineChart : public QWidget {
    Q_OBJECT
public:
    MiniLineChart(MiniLineData data, qreal height, QWidget* parent = nullptr);

    // At least 2 values in the first series, every series as long, and every value a finite number.
    static bool ok(const QList<MiniSeries>& series);

    // Repaints only when the new data `differsFrom` the old.
    void setData(MiniLineData data);
    const MiniLineData& data() const { return _data; }
    // Whether anything is drawn; otherwise the chart takes no space.
    bool drawable() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applySize();

    VlStyleRef<MiniLineChartStyle> _st{this};
    MiniLineData _data;
    qreal _height;
};

// Paints `data` into a box of `size` (the chart's own painter, open for renders and tests).
void paintMiniLines(QPainter& painter, const QSizeF& size, const MiniLineData& data, const VlPalette& palette,
                    const MiniLineChartStyle& st);

}  // namespace vl
