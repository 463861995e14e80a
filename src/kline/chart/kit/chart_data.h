#pragma once
// What the chart view kit reads: rows of series addressed by key, one contiguous column of doubles
// per series (NaN where a row has no value). Rows are the kit's points: row r sits at point r.

#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>
#include <span>
#include <vector>

namespace vl {

class VlChartData {
public:
    virtual ~VlChartData() = default;

    virtual int rowCount() const = 0;
    // The column of a series; empty for an unknown key. Valid until the data next changes.
    virtual std::span<const double> series(QStringView key) const = 0;
    // The text of a row on the point axis and the crosshair; empty for none.
    virtual QString pointLabel(double point) const = 0;
};

// A table of columns filled by hand: for tests, benchmarks and renders without a session.
class VlColumnTable : public VlChartData {
public:
    void set(const QString& key, std::vector<double> values);
    void setPointLabel(std::function<QString(double)> label) { _label = std::move(label); }

    int rowCount() const override { return _rows; }
    std::span<const double> series(QStringView key) const override;
    QString pointLabel(double point) const override;

private:
    QHash<QString, std::vector<double>> _columns;
    std::function<QString(double)> _label;
    int _rows = 0;
};

}  // namespace vl
