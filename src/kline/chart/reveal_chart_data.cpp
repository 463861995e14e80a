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
    return _source.pointLabelAt(int(std::lround(point)));
}

}  // namespace vl
