/*
 * Builds a metric's description from JSON and hashes the same four members that equality compares,
 * so equal descriptions hash alike.
 */
#include "kline/model/extra_metric.h"

namespace vl {

VlExtraMetric VlExtraMetric::fromJson(const Json& json) {
    VlExtraMetric metric;
    metric.key = jr::str(json, "key");
    metric.label = jr::str(json, "label");
    metric.unit = jr::str(json, "unit");
    metric.precision = jr::integer(json, "precision", 2);
    return metric;
}

size_t qHash(const VlExtraMetric& metric, size_t seed) {
    return qHashMulti(seed, metric.key, metric.label, metric.unit, metric.precision);
}

}  // namespace vl
