#pragma once
// The description of a session's optional extra data series.

#include <QHashFunctions>
#include <QString>

#include "core/json/json_reader.h"

namespace vl {

struct VlExtraMetric {
    QString key;
    QString label;
    QString unit;
    int precision = 2;

    // Lenient: missing texts give "", a missing precision 2; a value of the wrong kind throws.
    static VlExtraMetric fromJson(const Json& json);

    // Summed over an aggregated bar, except open interest ("oi"), which keeps the period's last value.
    bool additive() const { return key != QLatin1String("oi"); }

    bool operator==(const VlExtraMetric&) const = default;
};

size_t qHash(const VlExtraMetric& metric, size_t seed = 0);

}  // namespace vl
