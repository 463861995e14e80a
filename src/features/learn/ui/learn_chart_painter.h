#pragma once
// Paints one lesson figure from its layout: zones, grid, levels, candles, lines, the lower pane,
// leaders and labels, in that order. Stateless; every colour comes from the chart style.

#include "features/learn/model/learn_chart_data.h"
#include "features/learn/ui/learn_chart_layout.h"
#include "features/learn/ui/learn_style.h"

#include <QColor>

class QPainter;

namespace vl {

// "MA5", "MA10" and "MA20" have their own colours; any other line takes ma5, accent, violet, muted
// by its position.
QColor learnLineColor(const LearnChartStyle& style, const QString& label, int index);
// Up when it closed above its open (or, when flat, above the previous close), down below, else muted.
QColor learnBarColor(const LearnChartStyle& style, const QList<KlineBar>& bars, int i);

void paintLearnChart(QPainter& painter, const LearnChartData& data, const LearnChartLayout& layout,
                     const LearnChartStyle& style);

}  // namespace vl
