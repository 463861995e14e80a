#pragma once
// The reveal data source as the chart view kit reads it: series by key, row labels "#n".

#include "kline/chart/kit/chart_data.h"

namespace vl {

class RevealDataSource;

class RevealChartData : public VlChartData {
public:
    explicit RevealChartData(const RevealDataSource& source) : _source(source) {}

    int rowCount() const override;
    std::span<const double> series(QStringView key) const override;
    QString pointLabel(double point) const override;

private:
    const RevealDataSource& _source;
};

}  // namespace vl
