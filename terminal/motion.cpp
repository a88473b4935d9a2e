// Choosing the shortest cursor motion among what the terminal offers.
#include "terminal/motion.h"

namespace con {

// Formats each capability once per parameter pair and keeps even an empty result, so a missing one
// is not tried again. The map's elements stay put when it grows, so views taken from earlier calls
// survive later ones.
const std::string& MotionPlanner::cached(Kind kind, int a, int b) {
    auto& cache = cache_[kind];
    // Pairs stay distinct while b is below 65536: row 2, column 5 gives 131077.
    const int key = a * 65536 + b;
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    std::string s;
    switch (kind) {
        case CUP:
            s = caps_.moveTo(a, b);
            break;
        case VPA:
            s = caps_.row(a);
            break;
        case HPA:
            s = caps_.column(a);
            break;
        case UP:
            s = caps_.up(a);
            break;
        case DOWN:
            s = caps_.down(a);
            break;
        case LEFT:
            s = caps_.left(a);
            break;
        case RIGHT:
            s = caps_.right(a);
            break;
        case KINDS:
            break;
    }
    return cache.emplace(key, std::move(s)).first->second;
}

Motion MotionPlanner::plan(std::optional<std::pair<int, int>> from, int row, int col,
                           std::string_view rewrite) {
    if (from && from->first == row && from->second == col) return {};
    // Absolute addressing is the one to beat, and the answer when the start is unknown.
    Motion best{{cached(CUP, row, col)}};
    if (!from) return best;
    const auto [curRow, curCol] = *from;

    // Ways to reach the row, and ways to reach the column from there; a missing
    // capability formats as empty and is no way at all.
    std::array<std::string_view, 2> vertical{};
    int verticals = 0;
    if (row == curRow) {
        // One empty row part, so the column motions below still have something to pair with.
        vertical[verticals++] = {};
    } else {
        for (std::string_view v :
             {std::string_view(cached(VPA, row)),
              std::string_view(row > curRow ? cached(DOWN, row - curRow) : cached(UP, curRow - row))})
            if (!v.empty()) vertical[verticals++] = v;
    }
    std::array<Motion, 4> horizontal{};
    int horizontals = 0;
    if (col == curCol) {
        // The single default entry is empty: the row part alone completes the motion.
        horizontals = 1;
    } else {
        const auto add = [&](std::string_view a, std::string_view b = {}) {
            horizontal[horizontals++] = Motion{{a, b}};
        };
        if (const std::string& h = cached(HPA, col); !h.empty()) add(h);
        if (const std::string& h = col > curCol ? cached(RIGHT, col - curCol) : cached(LEFT, curCol - col);
            !h.empty())
            add(h);
        // A carriage return, then forward from the first column.
        if (!caps_.cr.empty()) {
            if (col == 1) {
                add(caps_.cr);
            } else if (const std::string& rest = cached(RIGHT, col - 1); !rest.empty()) {
                add(caps_.cr, rest);
            }
        }
        // The fourth and last candidate the array has room for.
        if (row == curRow && col > curCol && !rewrite.empty()) add(rewrite);
    }
    // From (3, 10) to (5, 1), row 5 or down 2 pairs with column 1, left 9 or a carriage return: up
    // to six motions. With no way to reach the row, nothing is tried and absolute addressing
    // stands.
    for (int v = 0; v < verticals; ++v)
        for (int h = 0; h < horizontals; ++h) {
            const Motion m{{vertical[v], horizontal[h].parts[0], horizontal[h].parts[1]}};
            // Strictly shorter, so a tie keeps the earlier candidate.
            if (m.size() < best.size()) best = m;
        }
    return best;
}

}  // namespace con
