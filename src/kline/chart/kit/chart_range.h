#pragma once
// Ranges of the chart view kit: a span of points (rows) or values, and a run of rows.

#include <cmath>

namespace vl {

// A span from `start` to `end`. Valid when both ends are finite and end lies above start.
struct VlRange {
    double start = 0;
    double end = 0;

    bool valid() const { return std::isfinite(start) && std::isfinite(end) && end > start; }
    double span() const { return end - start; }
    // A range that is always valid, so mapping through it never gives inf or NaN: non-finite ends
    // become 0 … 1, and an empty or reversed span is widened about its middle.
    VlRange widened() const;

    bool operator==(const VlRange&) const = default;
};

// Rows first … last, ends included; empty when last < first.
struct VlRowRange {
    int first = 0;
    int last = -1;

    bool empty() const { return last < first; }
    int count() const { return empty() ? 0 : last - first + 1; }

    bool operator==(const VlRowRange&) const = default;
};

}  // namespace vl
