// Rating start arrangements: an exact search on the small board, a matching bound
// on the large one.
#include "tools/difficulty.h"

#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "tools/palette.h"

namespace tool {

namespace {

// The least total cost of giving every row a column of its own (the Hungarian
// method, with potentials), for a square matrix.
int leastAssignment(const std::vector<std::vector<int>>& cost) {
    // Rows and columns count from 1 in here, which is why cost is read at [i0 - 1][j - 1]. An
    // empty matrix costs 0.
    const int n = static_cast<int>(cost.size());
    // A quarter of the largest int leaves room for the additions and subtractions below without
    // overflow.
    constexpr int INF = std::numeric_limits<int>::max() / 4;
    // u and v are the row and column potentials, p[j] is the row that holds column j (0 when
    // free), and way[j] is the column before j on the search path. Column 0 is a dummy that holds
    // the row being placed.
    std::vector<int> u(n + 1), v(n + 1), p(n + 1), way(n + 1);
    for (int i = 1; i <= n; ++i) {
        p[0] = i;
        int j0 = 0;
        std::vector<int> minv(n + 1, INF);
        std::vector<bool> used(n + 1, false);
        do {
            used[j0] = true;
            const int i0 = p[j0];
            int delta = INF, j1 = 0;
            for (int j = 1; j <= n; ++j) {
                if (used[j]) continue;
                const int cur = cost[i0 - 1][j - 1] - u[i0] - v[j];
                if (cur < minv[j]) {
                    minv[j] = cur;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            // Shifting the potentials by delta makes the nearest new column free to reach, while
            // pairs already chosen keep a reduced cost of 0.
            for (int j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        // Walks the path back to the dummy column, moving each row one column along. This frees a
        // place for the new row without unseating any other.
        do {
            const int j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    // v[0] falls by every delta, so its negative is the total. For rows {1, 2} and {1, 3} it goes
    // to -1 and then -3: row 1 takes column 2 and row 2 takes column 1, at 2 + 1 = 3.
    return -v[0];
}

// The small board's arrangements as numbers: four bits a cell, the hole's cell
// above them.
std::uint64_t keyOf(const Arrangement& a) {
    // Nine cells fill bits 0 to 35, clear of the hole at bit 40. The key is unique only for boards
    // of that size and colours up to 15.
    std::uint64_t key = static_cast<std::uint64_t>(a.hole) << 40;
    for (int k = 0; k < cellsOf(a.side); ++k)
        if (k != a.hole) key |= static_cast<std::uint64_t>(a.colors[k] & 15) << (4 * k);
    return key;
}

}  // namespace

// One slide moves one square by one cell, so the summed distances drop by at most 1 a slide and
// can never exceed the true solution length. Squares of one colour may go to any cell of that
// colour, hence the cheapest matching.
int matchingLowerBound(const Colors& picture, const Arrangement& a) {
    const int side = a.side, home = homeOfHole(side);
    std::map<int, std::pair<std::vector<int>, std::vector<int>>> byColor;  // squares, cells
    for (int k = 0; k < cellsOf(side); ++k)
        if (k != a.hole) byColor[a.colors[k]].first.push_back(k);
    for (int k = 0; k < home; ++k) byColor[picture[k]].second.push_back(k);
    int total = 0;
    for (const auto& [color, where] : byColor) {
        const auto& [squares, cells] = where;
        // This also catches a colour found on one side only, whose other list is empty.
        // leastAssignment needs the square matrix that equal sizes give.
        if (squares.size() != cells.size()) return -1;  // not an arrangement of this picture
        std::vector<std::vector<int>> cost(squares.size(), std::vector<int>(cells.size()));
        for (std::size_t i = 0; i < squares.size(); ++i)
            for (std::size_t j = 0; j < cells.size(); ++j)
                cost[i][j] = std::abs(squares[i] / side - cells[j] / side) +
                             std::abs(squares[i] % side - cells[j] % side);
        total += leastAssignment(cost);
    }
    return total;
}

Arrangement randomSolvableDeal(const Colors& picture, int side, Random& random) {
    const Arrangement solved = solvedArrangement(picture, side);
    for (;;) {
        Arrangement a = solved;
        // A Fisher-Yates shuffle that moves the hole mark with the squares, so a.hole is out of
        // date until the next loop finds the mark again.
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
        // Breadth-first, so an arrangement is first reached by a shortest path. Slides can be
        // undone, which makes the distance from the picture also the distance back to it.
        std::deque<std::pair<Arrangement, int>> queue{{solved, 0}};
        distances_.emplace(keyOf(solved), 0);
        double sum = 0;
        while (!queue.empty()) {
            const auto [a, d] = queue.front();
            queue.pop_front();
            sum += d;
            std::array<int, 4> next{};
            const int n = neighboursOf(a.hole, next, side);
            for (int i = 0; i < n; ++i) {
                Arrangement b = a;
                slide(b, next[i]);
                // emplace refuses a key that is already there, so each arrangement is queued once
                // and keeps its smallest distance.
                if (distances_.emplace(keyOf(b), d + 1).second) queue.emplace_back(b, d + 1);
            }
        }
        average_ = sum / static_cast<double>(distances_.size());
        return;
    }
    // The fixed seed gives a picture the same average on every run, so a start is always judged by
    // the same bar.
    Random random(DEALS_SEED);
    double sum = 0;
    for (int i = 0; i < RANDOM_DEALS; ++i)
        sum += matchingLowerBound(picture, randomSolvableDeal(picture, side, random));
    average_ = sum / RANDOM_DEALS;
}

// Gives 0 for the picture itself and -1 for an arrangement that the small board's search never
// reached or whose colours differ from the large picture's.
int StartRating::figure(const Arrangement& a) const {
    if (side_ != SMALL_SIDE) return matchingLowerBound(picture_, a);
    const auto it = distances_.find(keyOf(a));
    return it == distances_.end() ? -1 : it->second;
}

const char* StartRating::measure() const {
    return side_ == SMALL_SIDE ? "shortest solution" : "lower bound";
}

}  // namespace tool
