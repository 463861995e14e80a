/*
 * Keeps the columns in a hash and hands out views of them without copying.
 */
#include "kline/chart/kit/chart_data.h"

#include <algorithm>

namespace vl {

void VlColumnTable::set(const QString& key, std::vector<double> values) {
    _columns.insert(key, std::move(values));
    // Counted anew over every column, since replacing the longest can lower the count: lengths 100
    // and 80 give 100, and cutting the first to 50 gives 80.
    _rows = 0;
    for (const std::vector<double>& column : std::as_const(_columns)) _rows = std::max(_rows, int(column.size()));
}

std::span<const double> VlColumnTable::series(QStringView key) const {
    const auto it = _columns.constFind(key.toString());
    return it == _columns.cend() ? std::span<const double>() : std::span<const double>(*it);
}

QString VlColumnTable::pointLabel(double point) const { return _label ? _label(point) : QString(); }

}  // namespace vl
