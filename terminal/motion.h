// The cheapest bytes that take a terminal's cursor from one cell to another, from
// the motions its entry offers: absolute addressing (cup), a row or column of its
// own (vpa, hpa), relative steps (cuu, cud, cub, cuf and their one-step forms),
// carriage return, or writing the cells in between again. The renderer asks the
// same planner both what a motion costs and what to send, so the two never differ.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "terminal/termcaps.h"

namespace con {

// A motion: up to three pieces sent one after the other (a row part, then a
// carriage return and a step, say). The pieces point into the planner's caches or
// into the text handed in to write over, and stay valid while those do.
struct Motion {
    std::array<std::string_view, 3> parts{};
    std::size_t size() const { return parts[0].size() + parts[1].size() + parts[2].size(); }
    void appendTo(std::string& out) const {
        for (std::string_view p : parts) out += p;
    }
};

class MotionPlanner {
public:
    explicit MotionPlanner(TermCaps caps) : caps_(std::move(caps)) {}

    // From (fromRow, fromCol) to (row, col), 1-based; without a known start only
    // absolute addressing is safe. `rewrite`, when not empty, writes the cells from
    // the start up to the target again (same row, forward): one more candidate.
    Motion plan(std::optional<std::pair<int, int>> from, int row, int col, std::string_view rewrite = {});

private:
    enum Kind { CUP, VPA, HPA, UP, DOWN, LEFT, RIGHT, KINDS };
    // The formatted capability for a parameter, made once; empty when the terminal lacks it.
    const std::string& cached(Kind kind, int a, int b = 0);

    TermCaps caps_;
    std::array<std::unordered_map<int, std::string>, KINDS> cache_;
};

}  // namespace con
