// The benchmark's table: one line per figure, ours and the naive form's side by
// side with their ratio and, where there is one, the target ours must meet.
#pragma once

#include <optional>
#include <string>

namespace bench {

struct Target {
    double limit;
    bool atMost;  // true: ours <= limit; false: ours < limit
};

class Report {
public:
    void header() const;
    // A figure in its unit, with the given decimals.
    void figure(const std::string& name, double ours, double naive, const std::string& unit, int decimals,
                std::optional<Target> target = std::nullopt);
    void note(const std::string& text) const;
    // Every target met so far.
    bool allMet() const { return allMet_; }

private:
    bool allMet_ = true;
};

}  // namespace bench
