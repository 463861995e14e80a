#pragma once
// The vertical range of one panel's values. While its automatic scaling is on it spans the minimum
// and maximum of named series over the visible rows, with optional fixed ends and margins; the
// user's own vertical pan or zoom switches it off.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "kline/chart/kit/chart_range.h"

namespace vl {

class VlChartData;

// Room beyond the data: pixels, or a part of the panel height.
struct VlValueMargin {
    double amount = 0;
    bool fraction = false;

    double pixels(double height) const { return fraction ? amount * height : amount; }
};

class VlValueViewport : public QObject {
    Q_OBJECT
public:
    VlValueViewport(QString id, int precision, QObject* parent = nullptr);

    const QString& id() const { return _id; }
    int precision() const { return _precision; }
    void setPrecision(int precision) { _precision = precision; }

    bool hasRange() const { return _hasRange; }
    const VlRange& range() const { return _range; }
    void setRange(const VlRange& range);

    bool autoScale() const { return _autoScale; }
    void setAutoScale(bool on) { _autoScale = on; }
    // The series the automatic scaling covers. The list is shared: the program may refill it in
    // place and the next rescale follows.
    void setScaleKeys(std::shared_ptr<const QStringList> keys) { _keys = std::move(keys); }
    void setFixedStart(std::optional<double> start) { _fixedStart = start; }
    void setFixedEnd(std::optional<double> end) { _fixedEnd = end; }
    void setMargins(VlValueMargin top, VlValueMargin bottom);

    // The automatic range over rows first … last of a panel `height` pixels tall.
    VlRange autoRange(const VlChartData& data, int first, int last, double height) const;
    // Sets the automatic range when automatic scaling is on.
    void rescale(const VlChartData& data, int first, int last, double height);

    // A range whose end labels the value axis draws; none by default.
    const std::optional<VlRange>& selection() const { return _selection; }
    void setSelection(std::optional<VlRange> selection);

    // The user's gestures; each turns automatic scaling off. `dy` in pixels of a panel `height`
    // tall; `factor` > 1 zooms in about `anchor` (0 bottom … 1 top).
    void pan(double dy, double height);
    void zoom(double factor, double anchor);

signals:
    void changed();

private:
    VlRange withMargins(VlRange range, double height) const;

    QString _id;
    int _precision;
    VlRange _range{0, 1};
    bool _hasRange = false;
    bool _autoScale = true;
    std::shared_ptr<const QStringList> _keys;
    std::optional<double> _fixedStart;
    std::optional<double> _fixedEnd;
    VlValueMargin _top;
    VlValueMargin _bottom;
    std::optional<VlRange> _selection;
};

}  // namespace vl
