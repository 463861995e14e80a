#include "kline/chart/reveal_chart_data.h"

#include <cmath>

#include "kline/chart/reveal_data_source.h"

namespace vl {

int RevealChartData::rowCount() const { return _source.rowCount(); }

std::span<const double> RevealChartData::series(QStringView key) const {
    return _source.columnValues(RevealDataSource::columnOf(key));
}

QString RevealChartData::pointLabel(double point) const {
    if (!std::isfinite(point)) return {};
    // The empty points right of the last row hold no bar, so they get no number either.
    const int row = int(std::lround(point));
    return row < _source.rowCount() ? _source.pointLabelAt(row) : QString();
}

}  // namespace vl
