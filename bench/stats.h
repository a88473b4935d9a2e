// Order statistics of a handful of measurements.
#pragma once

#include <vector>

namespace bench {

// The value below which a share q (0-1) of the values lie, interpolated between
// neighbours; NaN for no values.
double percentile(std::vector<double> values, double q);
inline double median(const std::vector<double>& values) {
    return percentile(values, 0.5);
}
double maximum(const std::vector<double>& values);

}  // namespace bench
