/*
 * Prints the table to standard output, flushing each row so that it shows while a long measurement
 * goes on. A figure formats both values and their ratio; with a target it also judges ours and
 * folds the verdict into allMet_, which once false stays false. NaN stands for a missing value: it
 * prints as "-" and meets no target.
 */
#include "bench/report.h"

#include <cmath>
#include <cstdio>

namespace bench {

namespace {

constexpr int NAME_WIDTH = 58;

std::string number(double v, const std::string& unit, int decimals) {
    if (std::isnan(v)) return "-";
    char s[64];
    std::snprintf(s, sizeof s, "%.*f %s", decimals, v, unit.c_str());
    return s;
}

std::string ratio(double ours, double naive) {
    if (std::isnan(ours) || std::isnan(naive)) return "-";
    // Errors may have either sign; the ratio compares their sizes.
    ours = std::fabs(ours);
    naive = std::fabs(naive);
    // Settled before the division: 0 against 0 gives "1x", 0 against 5 gives "inf".
    if (ours == 0) return naive == 0 ? "1x" : "inf";
    char s[32];
    const double r = naive / ours;
    // Fewer decimals as the ratio grows: 2.5 prints as 2.50x, 12.34 as 12.3x, 250 as 250x.
    std::snprintf(s, sizeof s, r >= 100 ? "%.0fx" : r >= 10 ? "%.1fx" : "%.2fx", r);
    return s;
}

}  // namespace

void Report::header() const {
    std::printf("%-*s %14s %14s %11s  %s\n", NAME_WIDTH, "figure", "ours", "naive", "naive/ours",
                "target (ours)");
    std::fflush(stdout);
}

void Report::figure(const std::string& name, double ours, double naive, const std::string& unit, int decimals,
                    std::optional<Target> target) {
    std::string goal;
    if (target) {
        const bool met = !std::isnan(ours) && (target->atMost ? ours <= target->limit : ours < target->limit);
        allMet_ = allMet_ && met;
        goal = std::string(target->atMost ? "<= " : "< ") + number(target->limit, unit, decimals) +
               (met ? "  met" : "  NOT MET");
    }
    std::printf("%-*s %14s %14s %11s  %s\n", NAME_WIDTH, name.c_str(), number(ours, unit, decimals).c_str(),
                number(naive, unit, decimals).c_str(), ratio(ours, naive).c_str(), goal.c_str());
    std::fflush(stdout);
}

void Report::note(const std::string& text) const {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace bench
