// Rating start arrangements: an exact search on the small board, a matching bound
// on the large one.
#include "tools/difficulty.h"

#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "puzzle/solver.h"
#include "tools/palette.h"

namespace tool {

namespace {

// The small board's arrangements as numbers: four bits a cell, the hole's cell
// above them.
std::uint64_t keyOf(const Arrangement& a) {
    // Nine cells of four bits fill bits 0 to 35, clear of the hole's number from bit 40 up. Colour
    // 3 in cell 2 adds 3 << 8. The hole's own four bits stay 0. Twenty-five cells would not fit in
    // 64 bits, so this serves the small board only.
    std::uint64_t key = static_cast<std::uint64_t>(a.hole) << 40;
    for (int k = 0; k < cellsOf(a.side); ++k)
        if (k != a.hole) key |= static_cast<std::uint64_t>(a.colors[k] & 15) << (4 * k);
    return key;
}

}  // namespace

int matchingLowerBound(const Colors& picture, const Arrangement& a) {
    return puzzle::matchingBound(puzzle::solverInputOf(boardOf(a), picture));
}

Arrangement randomSolvableDeal(const Colors& picture, int side, Random& random) {
    const Arrangement solved = solvedArrangement(picture, side);
    for (;;) {
        Arrangement a = solved;
        // A Fisher-Yates shuffle: each cell from the last down swaps with one at or before it. The
        // hole mark travels along, so the hole has to be found again afterwards.
        for (int k = cellsOf(side) - 1; k > 0; --k) std::swap(a.colors[k], a.colors[random.below(k + 1)]);
        for (int k = 0; k < cellsOf(side); ++k)
            if (a.colors[k] == HOLE_MARK) a.hole = k;
        if (solvableBySliding(picture, a)) return a;
    }
}

StartRating::StartRating(const Colors& picture, int side) : picture_(picture), side_(side) {
    if (side == SMALL_SIDE) {
        // Every arrangement sliding reaches from the picture, with its distance.
        const Arrangement solved = solvedArrangement(picture, side);
        // The queue hands out arrangements in order of distance, so the first distance stored for
        // a key is the shortest. Slides can be undone, so it is also the length of the shortest
        // solution.
        std::deque<std::pair<Arrangement, int>> queue{{solved, 0}};
        distances_.emplace(keyOf(solved), 0);
        double sum = 0;
        while (!queue.empty()) {
            // The pair is copied, not referenced, because `pop_front` destroys the element.
            const auto [a, d] = queue.front();
            queue.pop_front();
            sum += d;
            std::array<int, 4> next{};
            const int n = neighboursOf(a.hole, next, side);
            for (int i = 0; i < n; ++i) {
                Arrangement b = a;
                slide(b, next[i]);
                if (distances_.emplace(keyOf(b), d + 1).second) queue.emplace_back(b, d + 1);
            }
        }
        average_ = sum / static_cast<double>(distances_.size());
        return;
    }
    // The fixed seed gives a picture the same average on every run.
    Random random(DEALS_SEED);
    double sum = 0;
    for (int i = 0; i < RANDOM_DEALS; ++i)
        sum += matchingLowerBound(picture, randomSolvableDeal(picture, side, random));
    average_ = sum / RANDOM_DEALS;
}

int StartRating::figure(const Arrangement& a) const {
    if (side_ != SMALL_SIDE) return matchingLowerBound(picture_, a);
    // An arrangement that sliding cannot reach from the picture has no entry and gets -1.
    const auto it = distances_.find(keyOf(a));
    return it == distances_.end() ? -1 : it->second;
}

const char* StartRating::measure() const {
    return side_ == SMALL_SIDE ? "shortest solution" : "lower bound";
}

}  // namespace tool
