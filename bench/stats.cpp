/*
 * Computes order statistics, with NaN for empty input.
 */
#include "bench/stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bench {

double percentile(std::vector<double> values, double q) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    // The rank may fall between two values: for 1, 2, 4, 8 and q = 0.5 it is 1.5, which gives 3.
    const double at = q * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    // At q = 1 lo is already the last index, so hi must stop there too.
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - static_cast<double>(lo));
}

double maximum(const std::vector<double>& values) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    return *std::max_element(values.begin(), values.end());
}

}  // namespace bench
