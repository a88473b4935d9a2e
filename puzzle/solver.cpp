// The solver. A position is held as one small number per cell, the colour's class
// (1 to 15; 0 the hole), packed four bits a cell into two words, so positions hash
// and compare cheaply. The bound is, for every colour, the least total Manhattan
// distance that matches its squares to its cells (an assignment problem, solved
// once per set of cells and remembered): a move takes one square one step, so the
// bound changes by exactly one, and it never overestimates.
#include "puzzle/solver.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <map>
#include <queue>
#include <utility>

#include "console/platform.h"

namespace puzzle {

namespace {

constexpr int MAX_CLASSES = 15;  // colour classes that fit four bits beside the hole's 0
constexpr int UNREACHED = std::numeric_limits<int>::max();
constexpr std::size_t MAX_REMEMBERED = 1 << 17;  // bound values a matcher keeps
constexpr std::size_t TABLE_SLOTS = 1 << 16;     // positions the deepening search remembers
constexpr int NO_LIMIT = 10'000;                 // moves: more than any search reaches
constexpr int SHORTCUT_WINDOW = 30;              // moves of a path one shortcut search replaces

struct Packed {
    std::uint64_t lo = 0;  // cells 0-15
    std::uint64_t hi = 0;  // cells 16-24
    bool operator==(const Packed&) const = default;

    int at(int k) const { return static_cast<int>(((k < 16 ? lo >> (4 * k) : hi >> (4 * (k - 16)))) & 15); }
    void set(int k, int v) {
        std::uint64_t& w = k < 16 ? lo : hi;
        const int shift = 4 * (k < 16 ? k : k - 16);
        w = (w & ~(std::uint64_t{15} << shift)) | (static_cast<std::uint64_t>(v) << shift);
    }
    std::uint64_t hash() const {
        std::uint64_t h = lo * 0x9E3779B97F4A7C15ULL ^ (hi + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
        return h ^ (h >> 29);
    }
};

// The board's cells, their neighbours and the arrow that slides each neighbour's
// square into a hole at the cell.
struct Geometry {
    int side = 0;
    int cells = 0;
    int home = 0;
    std::array<int, SOLVER_MAX_CELLS> count{};
    std::array<std::array<int, 4>, SOLVER_MAX_CELLS> next{};
    std::array<std::array<std::uint8_t, 4>, SOLVER_MAX_CELLS> arrow{};

    explicit Geometry(int s) : side(s), cells(s * s), home(s * s - 1) {
        for (int k = 0; k < cells; ++k) {
            const int r = k / side, c = k % side;
            auto add = [&](int n, std::uint8_t a) {
                next[k][count[k]] = n;
                arrow[k][count[k]] = a;
                ++count[k];
            };
            if (r > 0) add(k - side, con::SCAN_DOWN);  // the square above comes down
            if (r < side - 1) add(k + side, con::SCAN_UP);
            if (c > 0) add(k - 1, con::SCAN_RIGHT);
            if (c < side - 1) add(k + 1, con::SCAN_LEFT);
        }
    }
    int distance(int a, int b) const { return std::abs(a / side - b / side) + std::abs(a % side - b % side); }
    // The cell whose square the arrow slides into a hole at `hole`; -1 off the board.
    int source(int hole, std::uint8_t a) const {
        for (int i = 0; i < count[hole]; ++i)
            if (arrow[hole][i] == a) return next[hole][i];
        return -1;
    }
};

// The least total cost of giving every row its own column (the Hungarian method
// with potentials), for an n x n matrix, n at most SOLVER_MAX_CELLS.
int leastAssignment(int n, const std::array<std::array<int, SOLVER_MAX_CELLS>, SOLVER_MAX_CELLS>& cost) {
    constexpr int INF = std::numeric_limits<int>::max() / 4;
    std::array<int, SOLVER_MAX_CELLS + 1> u{}, v{}, p{}, way{}, minv{};
    std::array<bool, SOLVER_MAX_CELLS + 1> used{};
    for (int i = 1; i <= n; ++i) {
        p[0] = i;
        int j0 = 0;
        minv.fill(INF);
        used.fill(false);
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
        do {
            const int j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    return -v[0];
}

// The least total distance that takes n squares to n cells, one each.
int leastDistance(const Geometry& geo, const int* squares, const int* cells, int n) {
    if (n == 1) return geo.distance(squares[0], cells[0]);
    if (n == 2)
        return std::min(geo.distance(squares[0], cells[0]) + geo.distance(squares[1], cells[1]),
                        geo.distance(squares[0], cells[1]) + geo.distance(squares[1], cells[0]));
    // Left uninitialised: only the n x n corner is written and read.
    std::array<std::array<int, SOLVER_MAX_CELLS>, SOLVER_MAX_CELLS> cost;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) cost[a][b] = geo.distance(squares[a], cells[b]);
    return leastAssignment(n, cost);
}

// The bound towards one goal position: each class's least matching distance for
// a set of cells (a bit mask), remembered in an open-addressed table.
class Matcher {
public:
    Matcher(const Geometry& g, const Packed& goal) : geo_(g), goal_(goal) {
        for (int k = 0; k < g.cells; ++k)
            if (const int c = goal.at(k)) targets_[c].push_back(k);
    }

    int cost(int cls, std::uint32_t mask) {
        // Key and value share one word, so a look-up touches one cache line.
        const std::uint64_t key = (static_cast<std::uint64_t>(cls) << 32 | mask) + 1;
        std::size_t slot = slotOf(key, slots_.size());
        while (slots_[slot] != 0) {
            if ((slots_[slot] & KEY_BITS) == key) return static_cast<int>(slots_[slot] >> KEY_WIDTH);
            slot = (slot + 1) & (slots_.size() - 1);
        }
        const int value = compute(cls, mask);
        slots_[slot] = key | static_cast<std::uint64_t>(value) << KEY_WIDTH;
        if (++used_ * 2 > slots_.size()) {
            // Bounded memory (the page has little): past the cap, start afresh.
            if (slots_.size() >= MAX_REMEMBERED) {
                std::fill(slots_.begin(), slots_.end(), 0);
                used_ = 0;
            } else {
                grow();
            }
        }
        return value;
    }

    // The whole bound of a position, with its classes' masks.
    int bound(const Packed& s, std::array<std::uint32_t, MAX_CLASSES + 1>& masks) {
        masks.fill(0);
        for (int k = 0; k < geo_.cells; ++k) masks[s.at(k)] |= 1u << k;
        int total = 0;
        for (int c = 1; c <= MAX_CLASSES; ++c)
            if (masks[c] != 0 || !targets_[c].empty()) total += cost(c, masks[c]);
        return total;
    }

    int goalHole() const {
        for (int k = 0; k < geo_.cells; ++k)
            if (goal_.at(k) == 0) return k;
        return geo_.home;
    }

private:
    int compute(int cls, std::uint32_t mask) const {
        const auto& cells = targets_[cls];
        const int n = static_cast<int>(cells.size());
        if (std::popcount(mask) != n) return UNREACHED / 4;  // never: the classes match
        std::array<int, SOLVER_MAX_CELLS> squares{};
        int i = 0;
        for (std::uint32_t m = mask; m != 0; m &= m - 1) squares[i++] = std::countr_zero(m);
        return leastDistance(geo_, squares.data(), cells.data(), n);
    }

    static std::size_t slotOf(std::uint64_t key, std::size_t size) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & (size - 1);
    }

    void grow() {
        std::vector<std::uint64_t> slots(slots_.size() * 2, 0);
        for (const std::uint64_t entry : slots_) {
            if (entry == 0) continue;
            std::size_t slot = slotOf(entry & KEY_BITS, slots.size());
            while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = entry;
        }
        slots_.swap(slots);
    }

    static constexpr int KEY_WIDTH = 40;
    static constexpr std::uint64_t KEY_BITS = (std::uint64_t{1} << KEY_WIDTH) - 1;

    const Geometry& geo_;
    Packed goal_;
    std::array<std::vector<int>, MAX_CLASSES + 1> targets_;
    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024, 0);
    std::size_t used_ = 0;
};

// The board as classes: the start and the finished picture packed, or nothing
// when the squares' colours are not the picture's.
struct Encoded {
    Packed start;
    Packed goal;
    int hole = 0;
};

std::optional<Encoded> encode(const SolverInput& b) {
    const int cells = b.side * b.side, home = cells - 1;
    if ((b.side != 3 && b.side != 5) || b.hole < 0 || b.hole >= cells) return std::nullopt;
    std::map<int, int> classOf, balance;
    for (int k = 0; k < home; ++k) {
        if (!classOf.contains(b.picture[k])) {
            const int next = static_cast<int>(classOf.size()) + 1;
            if (next > MAX_CLASSES) return std::nullopt;
            classOf[b.picture[k]] = next;
        }
        ++balance[b.picture[k]];
    }
    for (int k = 0; k < cells; ++k)
        if (k != b.hole && (!classOf.contains(b.colors[k]) || --balance[b.colors[k]] < 0))
            return std::nullopt;
    Encoded e;
    e.hole = b.hole;
    for (int k = 0; k < cells; ++k) {
        if (k != b.hole) e.start.set(k, classOf[b.colors[k]]);
        if (k != home) e.goal.set(k, classOf[b.picture[k]]);
    }
    return e;
}

// A solvable position: with a repeated colour any arrangement is (two squares of
// one colour trade places for free); with all colours distinct, the permutation's
// parity must equal the parity of the hole's distance from home.
bool reachable(const Geometry& g, const Encoded& e) {
    std::array<int, MAX_CLASSES + 1> seen{};
    for (int k = 0; k < g.cells; ++k)
        if (const int c = e.goal.at(k); ++seen[c] > 1 && c != 0) return true;
    // Cycle decomposition of the map from each cell to the home of the class it holds.
    std::array<int, SOLVER_MAX_CELLS> homeOfClass{};
    for (int k = 0; k < g.cells; ++k) homeOfClass[e.goal.at(k)] = k;
    std::array<bool, SOLVER_MAX_CELLS> done{};
    int transpositions = 0;
    for (int k = 0; k < g.cells; ++k) {
        int length = 0;
        for (int j = k; !done[j]; j = homeOfClass[e.start.at(j)]) {
            done[j] = true;
            ++length;
        }
        if (length > 0) transpositions += length - 1;
    }
    return transpositions % 2 == g.distance(e.hole, g.home) % 2;
}

// One slide of a position: the square at `from` into the hole at `hole`.
Packed slid(Packed s, int hole, int from) {
    s.set(hole, s.at(from));
    s.set(from, 0);
    return s;
}

// The exact search: iterative deepening on the bound, never undoing the move
// just made. Moves of one square change its class's bound by exactly one.
class ExactSearch {
public:
    ExactSearch(const Geometry& g, Matcher& m, long maxNodes, const std::function<bool()>& stop)
        : geo_(g), matcher_(m), maxNodes_(maxNodes), stop_(stop) {}

    // Weighted: the search is on den * g + num * bound, so its path is at most
    // num / den times the shortest. Exact with the default 1 / 1.
    void setWeight(int num, int den) {
        num_ = num;
        den_ = den;
    }

    // A path of at most `limit` moves from s to the matcher's goal.
    std::optional<std::vector<std::uint8_t>> run(const Packed& s, int hole, int limit, int* proven) {
        std::array<std::uint32_t, MAX_CLASSES + 1> masks{};
        const int h = matcher_.bound(s, masks);
        goalHole_ = matcher_.goalHole();
        limit_ = limit;
        int threshold = num_ * h;
        if (proven) *proven = h;
        state_ = s;
        masks_ = masks;
        for (int c = 1; c <= MAX_CLASSES; ++c) costs_[c] = masks[c] != 0 ? matcher_.cost(c, masks[c]) : 0;
        while (threshold <= num_ * limit) {
            nextThreshold_ = UNREACHED;
            ++pass_;
            path_.clear();
            if (depthFirst(hole, -1, 0, h, threshold)) return path_;
            if (aborted_) return std::nullopt;
            if (proven && num_ == den_) *proven = nextThreshold_ == UNREACHED ? limit + 1 : nextThreshold_;
            if (nextThreshold_ == UNREACHED) break;
            threshold = nextThreshold_;
        }
        return std::nullopt;
    }
    long nodes() const { return nodes_; }

private:
    bool depthFirst(int hole, int cameFrom, int g, int h, int threshold) {
        if (h == 0 && hole == goalHole_) return true;
        if (++nodes_ > maxNodes_ || (stop_ && (nodes_ & 0xFFFF) == 0 && stop_())) {
            aborted_ = true;
            return false;
        }
        // A position met before in this pass, as early or earlier, has been searched
        // out from there with as much room: its moves need no second look.
        Seen& seen = table_[static_cast<std::size_t>(state_.hash()) & (TABLE_SLOTS - 1)];
        if (seen.pass == pass_ && seen.s == state_ && seen.g <= g) return false;
        seen = {state_, g, pass_};
        // The successors, the most promising first.
        struct Next {
            int i;
            int h;
            int cost;  // the moved square's class's bound after the move
        };
        std::array<Next, 4> order{};
        int n = 0;
        for (int i = 0; i < geo_.count[hole]; ++i) {
            const int from = geo_.next[hole][i];
            if (from == cameFrom) continue;
            const int cls = state_.at(from);
            const std::uint32_t after = masks_[cls] ^ (1u << from) ^ (1u << hole);
            const int cost = matcher_.cost(cls, after);
            const int h2 = h - costs_[cls] + cost;
            const int f = den_ * (g + 1) + num_ * h2;
            if (f > threshold || g + 1 + h2 > limit_) {
                if (g + 1 + h2 <= limit_) nextThreshold_ = std::min(nextThreshold_, f);
                continue;
            }
            order[n++] = {i, h2, cost};
        }
        for (int k = 1; k < n; ++k)
            for (int j = k; j > 0 && order[j].h < order[j - 1].h; --j) std::swap(order[j], order[j - 1]);
        for (int k = 0; k < n; ++k) {
            const int i = order[k].i;
            const int from = geo_.next[hole][i];
            const int cls = state_.at(from);
            const std::uint32_t before = masks_[cls];
            const int costBefore = costs_[cls];
            state_.set(hole, cls);
            state_.set(from, 0);
            masks_[cls] = before ^ (1u << from) ^ (1u << hole);
            costs_[cls] = order[k].cost;
            path_.push_back(geo_.arrow[hole][i]);
            if (depthFirst(from, hole, g + 1, order[k].h, threshold)) return true;
            path_.pop_back();
            masks_[cls] = before;
            costs_[cls] = costBefore;
            state_.set(from, cls);
            state_.set(hole, 0);
            if (aborted_) return false;
        }
        return false;
    }

    const Geometry& geo_;
    Matcher& matcher_;
    long maxNodes_;
    const std::function<bool()> stop_;  // a copy: callers may hand a temporary
    long nodes_ = 0;
    bool aborted_ = false;
    int goalHole_ = 0;
    int limit_ = 0;
    int num_ = 1;
    int den_ = 1;
    int nextThreshold_ = UNREACHED;
    Packed state_;
    std::array<std::uint32_t, MAX_CLASSES + 1> masks_{};
    std::array<int, MAX_CLASSES + 1> costs_{};  // each class's bound in state_
    std::vector<std::uint8_t> path_;
    struct Seen {
        Packed s;
        int g = 0;
        int pass = 0;
    };
    std::vector<Seen> table_ = std::vector<Seen>(TABLE_SLOTS);
    int pass_ = 0;
};

// The positions a path passes through, the start first.
std::vector<std::pair<Packed, int>> positionsOf(const Geometry& geo, Packed s, int hole,
                                                const std::vector<std::uint8_t>& path) {
    std::vector<std::pair<Packed, int>> out{{s, hole}};
    for (const std::uint8_t a : path) {
        const int from = geo.source(hole, a);
        s = slid(s, hole, from);
        hole = from;
        out.emplace_back(s, hole);
    }
    return out;
}

// The moves between consecutive positions.
std::vector<std::uint8_t> movesOf(const Geometry& geo, const std::vector<std::pair<Packed, int>>& positions) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const int hole = positions[i - 1].second, from = positions[i].second;
        for (int n = 0; n < geo.count[hole]; ++n)
            if (geo.next[hole][n] == from) out.push_back(geo.arrow[hole][n]);
    }
    return out;
}

// A path that comes back to a position it passed wastes the moves between: they
// are cut out, from the first visit straight on from the last.
std::vector<std::uint8_t> withoutLoops(const Geometry& geo, const Encoded& e,
                                       const std::vector<std::uint8_t>& path) {
    const auto positions = positionsOf(geo, e.start, e.hole, path);
    std::vector<std::pair<Packed, int>> kept;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t j = positions.size() - 1; j > i; --j)
            if (positions[j] == positions[i]) {
                i = j;
                break;
            }
        kept.push_back(positions[i]);
    }
    return movesOf(geo, kept);
}

// Shortens a path piece by piece: between two of its positions a window apart, an
// exact search looks for a shorter way from the one to the other and takes it. A
// weighted search's path wanders; over a short stretch the exact search is cheap.
std::vector<std::uint8_t> shortcuts(const Geometry& geo, const Encoded& e,
                                    const std::vector<std::uint8_t>& path, int window, long maxNodes,
                                    long totalNodes) {
    auto positions = positionsOf(geo, e.start, e.hole, path);
    const std::function<bool()> none;
    long spent = 0;
    for (std::size_t i = 0; i + 2 < positions.size() && spent < totalNodes;) {
        const std::size_t j = std::min(positions.size() - 1, i + static_cast<std::size_t>(window));
        Matcher matcher(geo, positions[j].first);
        ExactSearch search(geo, matcher, maxNodes, none);
        const auto better =
            search.run(positions[i].first, positions[i].second, static_cast<int>(j - i) - 1, nullptr);
        spent += search.nodes();
        if (better) {
            auto replaced = positionsOf(geo, positions[i].first, positions[i].second, *better);
            std::vector<std::pair<Packed, int>> joined(positions.begin(), positions.begin() + i);
            joined.insert(joined.end(), replaced.begin(), replaced.end());
            joined.insert(joined.end(), positions.begin() + j + 1, positions.end());
            positions.swap(joined);
        }
        if (j == positions.size() - 1 && !better) break;
        i += static_cast<std::size_t>(window / 2);
    }
    return movesOf(geo, positions);
}

// Shortens a path from its end: from each point, going back, an exact search
// looks for a shorter way home than the path's rest, and takes it. Near the end
// these searches are cheap; the walk back stops when they grow too costly.
std::vector<std::uint8_t> exactTail(const Geometry& geo, Matcher& matcher, const Encoded& e,
                                    const std::vector<std::uint8_t>& path, long maxNodes, long totalNodes) {
    auto positions = positionsOf(geo, e.start, e.hole, path);
    const std::function<bool()> none;
    int misses = 0;
    long spent = 0;
    for (std::size_t i = positions.size() - 1; i-- > 0 && misses < 3 && spent < totalNodes;) {
        const int rest = static_cast<int>(positions.size() - 1 - i);
        ExactSearch search(geo, matcher, maxNodes, none);
        const auto better = search.run(positions[i].first, positions[i].second, rest - 1, nullptr);
        spent += search.nodes();
        if (search.nodes() > maxNodes) {
            ++misses;
            continue;
        }
        misses = 0;
        if (!better) continue;  // the path's rest is already a shortest way home
        auto replaced = positionsOf(geo, positions[i].first, positions[i].second, *better);
        positions.resize(i);
        positions.insert(positions.end(), replaced.begin(), replaced.end());
    }
    return movesOf(geo, positions);
}

// Rounds a bound up to the parity every solution has: each move takes the hole
// one step, so a solution's length has the parity of the hole's way home.
int withParity(int bound, int parity) {
    return bound % 2 == parity ? bound : bound + 1;
}

// The exact search from the start, with the bound it proved when it gave up.
std::optional<std::vector<std::uint8_t>> exactly(const Geometry& geo, Matcher& matcher, const Encoded& e,
                                                 long maxNodes, const std::function<bool()>& stop,
                                                 int* provenBound) {
    ExactSearch search(geo, matcher, maxNodes, stop);
    int proven = 0;
    auto path = search.run(e.start, e.hole, std::numeric_limits<int>::max() / 2, &proven);
    if (provenBound) *provenBound = path ? static_cast<int>(path->size()) : proven;
    return path;
}

}  // namespace

SolverInput solverInputOf(const Board& board, std::span<const int> target) {
    SolverInput in;
    in.side = board.side();
    in.hole = board.hole();
    for (int k = 0; k < board.cellCount(); ++k) {
        in.colors[k] = board.colorAt(k);
        in.picture[k] = k < static_cast<int>(target.size()) ? target[static_cast<std::size_t>(k)] : 0;
    }
    return in;
}

bool applyMove(SolverInput& board, std::uint8_t arrow) {
    const Geometry geo(board.side);
    const int from = geo.source(board.hole, arrow);
    if (from < 0) return false;
    board.colors[board.hole] = board.colors[from];
    board.hole = from;
    return true;
}

bool isSolved(const SolverInput& board) {
    const int home = board.side * board.side - 1;
    if (board.hole != home) return false;
    for (int k = 0; k < home; ++k)
        if (board.colors[k] != board.picture[k]) return false;
    return true;
}

bool isSolvable(const SolverInput& board) {
    const auto e = encode(board);
    return e && reachable(Geometry(board.side), *e);
}

int matchingBound(const SolverInput& board) {
    // Colour by colour, however many colours there are (the search's classes are
    // limited to fifteen; this bound is not).
    const int cells = board.side * board.side, home = cells - 1;
    if ((board.side != 3 && board.side != 5) || board.hole < 0 || board.hole >= cells) return -1;
    const Geometry geo(board.side);
    std::map<int, std::pair<std::vector<int>, std::vector<int>>> byColor;  // squares, cells
    for (int k = 0; k < cells; ++k)
        if (k != board.hole) byColor[board.colors[k]].first.push_back(k);
    for (int k = 0; k < home; ++k) byColor[board.picture[k]].second.push_back(k);
    int total = 0;
    for (const auto& [color, where] : byColor) {
        const auto& [squares, targets] = where;
        if (squares.size() != targets.size()) return -1;  // not an arrangement of this picture
        total += leastDistance(geo, squares.data(), targets.data(), static_cast<int>(squares.size()));
    }
    return total;
}

std::optional<std::vector<std::uint8_t>> solveExactly(const SolverInput& board, long maxNodes,
                                                      const std::function<bool()>& stop, int* provenBound) {
    const auto e = encode(board);
    const Geometry geo(board.side);
    if (!e || !reachable(geo, *e)) return std::nullopt;
    Matcher matcher(geo, e->goal);
    return exactly(geo, matcher, *e, maxNodes, stop, provenBound);
}

Solution solve(const SolverInput& board, const SolverBudget& budget) {
    Solution out;
    const auto e = encode(board);
    const Geometry geo(board.side);
    if (!e || !reachable(geo, *e)) return out;
    out.solvable = true;
    const int parity = geo.distance(e->hole, geo.home) % 2;

    // The small board's whole space is a few hundred thousand positions at most:
    // the exact search always ends, and quickly.
    const bool small = board.side == 3;
    int proven = 0;
    const long exactNodes = small ? std::numeric_limits<long>::max() : budget.exactNodes;
    // One matcher for every search, so the bounds of the cells' sets are worked out once.
    Matcher matcher(geo, e->goal);
    if (auto exact = exactly(geo, matcher, *e, exactNodes, budget.stop, &proven)) {
        out.moves = std::move(*exact);
        out.lowerBound = static_cast<int>(out.moves.size());
        out.optimal = true;
        return out;
    }
    out.lowerBound = withParity(proven, parity);

    // Weighted searches, the greediest first so a solution is soon in hand; each
    // later one, nearer the exact search, looks only for a shorter path than the
    // best so far. Then the path's end is made exact.
    constexpr std::array<std::pair<int, int>, 4> WEIGHTS = {{{3, 1}, {2, 1}, {3, 2}, {5, 4}}};
    for (const auto& [num, den] : WEIGHTS) {
        if (static_cast<int>(out.moves.size()) == out.lowerBound) break;
        // The last and least greedy search seldom gains: a quarter of the budget.
        const long nodes = num * 4 == den * 5 ? budget.weightedNodes / 4 : budget.weightedNodes;
        ExactSearch search(geo, matcher, nodes, budget.stop);
        search.setWeight(num, den);
        const int limit = out.moves.empty() ? NO_LIMIT : static_cast<int>(out.moves.size()) - 2;
        if (auto path = search.run(e->start, e->hole, limit, nullptr)) out.moves = std::move(*path);
    }
    for (int num = 4; out.moves.empty(); num *= 2) {
        // Every budget ran out: greedier searches until one ends.
        ExactSearch search(geo, matcher, budget.weightedNodes, {});
        search.setWeight(num, 1);
        if (auto path = search.run(e->start, e->hole, NO_LIMIT, nullptr)) out.moves = std::move(*path);
    }
    out.moves = shortcuts(geo, *e, out.moves, SHORTCUT_WINDOW, budget.tailNodes, budget.shortcutNodes);
    out.moves = exactTail(geo, matcher, *e, out.moves, budget.tailNodes, budget.tailTotalNodes);
    out.moves = withoutLoops(geo, *e, out.moves);
    out.optimal = static_cast<int>(out.moves.size()) == out.lowerBound;
    return out;
}

int movesToGoBound(const SolverInput& board) {
    constexpr long QUICK_NODES = 20'000;
    const auto e = encode(board);
    const Geometry geo(board.side);
    if (!e || !reachable(geo, *e)) return -1;
    int proven = 0;
    const long nodes = board.side == 3 ? std::numeric_limits<long>::max() : QUICK_NODES;
    if (const auto exact = solveExactly(board, nodes, {}, &proven)) return static_cast<int>(exact->size());
    return withParity(proven, geo.distance(e->hole, geo.home) % 2);
}

}  // namespace puzzle
