/*
 * Runs the hints' solver over shipped and shuffled boards and reports how long it takes and how
 * short its answers are. Data files become lists of starts, and measure solves each start and
 * replays the answer on the game's own board before the figures go into rows. Two further checks
 * solve starts again: some large ones against an exact search under a deadline, the small ones
 * against a breadth-first search. Worker threads serve just the random deals, so the times of the
 * shipped starts, which carry targets, are taken one solve at a time.
 */
#include "bench/solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/stats.h"
#include "puzzle/board.h"
#include "puzzle/solver.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PICTURES = 7;
constexpr std::uint64_t DEALS_SEED = 2027;
constexpr auto EXACT_LIMIT = std::chrono::seconds(10);
constexpr int HOLE_MARK = 8;
constexpr int DEAL_WORKERS = 4;  // random deals solved at a time, so thousands take minutes

// The records of a shipped pattern file: the picture first, then the starts.
std::vector<std::string> recordsOf(const std::string& name) {
    std::ifstream in(std::string(DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::vector<std::string> out;
    const std::string text = all.str();
    // A record counts only once its CR LF is found, so bytes after the last pair are dropped, and
    // a file that could not be read yields no records.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

// A record's attribute bytes as colours; the hole is the first hole mark.
puzzle::SolverInput boardOf(int side, const std::string& picture, const std::string& start) {
    puzzle::SolverInput b;
    b.side = side;
    b.hole = -1;
    for (int k = 0; k < side * side; ++k) {
        // Two bytes describe a square and the odd one holds its colour: square 24 of a large board
        // is byte 49, so a record needs at least 50 bytes. The cast keeps bytes above 127 from
        // turning negative.
        b.picture[k] = static_cast<unsigned char>(picture[2 * k + 1]);
        b.colors[k] = static_cast<unsigned char>(start[2 * k + 1]);
        // Later squares with the same value stay ordinary squares of colour 8. Without a mark the
        // hole stays -1.
        if (b.colors[k] == HOLE_MARK && b.hole < 0) b.hole = k;
    }
    return b;
}

struct Start {
    std::string name;
    puzzle::SolverInput board;
};

std::vector<Start> shippedStarts(const char* prefix, int side) {
    std::vector<Start> out;
    for (int file = 1; file <= PICTURES; ++file) {
        const std::string name = prefix + std::to_string(file) + ".dat";
        const auto records = recordsOf(name);
        // Record 0 is the picture, so starts begin at 1, and a file without records adds none.
        // Names count from one: records[1] is called "record 2".
        for (std::size_t r = 1; r < records.size(); ++r)
            out.push_back({name + " record " + std::to_string(r + 1), boardOf(side, records[0], records[r])});
    }
    return out;
}

// Seeded shuffles of the picture's squares and the hole that sliding can solve.
std::vector<Start> randomDeals(int count) {
    // One generator runs on through all the pictures, so a different count changes the deals of
    // every picture after the first. Runs compare only with the same count and the same standard
    // library, whose shuffle decides the order.
    std::mt19937_64 random(DEALS_SEED);
    std::vector<Start> out;
    for (int file = 1; file <= PICTURES; ++file) {
        const std::string name = "bigclr" + std::to_string(file) + ".dat";
        const auto records = recordsOf(name);
        puzzle::SolverInput solved = boardOf(5, records[0], records[0]);
        solved.colors = solved.picture;
        // The solved large board has its hole in the last cell, so the mark replaces the picture's
        // colour there before shuffling.
        solved.colors[24] = HOLE_MARK;
        for (int n = 0; n < count;) {
            puzzle::SolverInput b = solved;
            std::shuffle(b.colors.begin(), b.colors.begin() + 25, random);
            b.hole = static_cast<int>(std::find(b.colors.begin(), b.colors.begin() + 25, HOLE_MARK) -
                                      b.colors.begin());
            // An unsolvable shuffle is drawn again without advancing n, so each picture gets
            // exactly count deals.
            if (!puzzle::isSolvable(b)) continue;
            out.push_back({name + " deal " + std::to_string(n), b});
            ++n;
        }
    }
    return out;
}

// The moves played on the game's own board: true when each is legal and the
// picture is there at the end.
bool playsHome(const puzzle::SolverInput& start, const std::vector<std::uint8_t>& moves) {
    puzzle::Board board(start.side);
    for (int k = 0; k < start.side * start.side; ++k)
        board.put(k, {' ', k == start.hole ? 0 : start.colors[k]});
    board.setHole(start.hole);
    for (const std::uint8_t m : moves)
        if (!board.slide(m)) return false;
    return board.solved(
        std::span<const int>(start.picture.data(), static_cast<std::size_t>(board.cellCount())));
}

// The small board's fewest moves by a breadth-first search on the game's board.
int fewestMovesByBreadth(const puzzle::SolverInput& start) {
    puzzle::Board board(3);
    for (int k = 0; k < 9; ++k) board.put(k, {' ', k == start.hole ? 0 : start.colors[k]});
    board.setHole(start.hole);
    const std::span<const int> target(start.picture.data(), 9);
    // Packs a position into one number: the hole (0-8) needs 4 bits and nine colours take 5 bits
    // each, 49 in all, which fits in 64. Squares of one colour are interchangeable, so positions
    // that differ only by such a swap share a key and are searched once.
    auto key = [](const puzzle::Board& b) {
        std::uint64_t v = static_cast<std::uint64_t>(b.hole());
        for (int k = 0; k < 9; ++k) v = v << 5 | static_cast<std::uint64_t>(b.colorAt(k) & 31);
        return v;
    };
    std::map<std::uint64_t, int> seen{{key(board), 0}};
    std::deque<puzzle::Board> queue{board};
    while (!queue.empty()) {
        const puzzle::Board b = queue.front();
        queue.pop_front();
        const int d = seen[key(b)];
        if (b.solved(target)) return d;
        for (const puzzle::Direction m : b.legalMoves()) {
            puzzle::Board n = b;
            n.slide(m);
            // Only the first arrival at a position is queued. The queue is first in, first out, so
            // that arrival has the smallest depth, and the first solved board taken out gives the
            // fewest moves.
            if (seen.emplace(key(n), d + 1).second) queue.push_back(n);
        }
    }
    // No solved position can be reached. As a length is never -1, solverRows then counts the start
    // as differing.
    return -1;
}

struct Measured {
    std::vector<double> ms;       // time to the solution, as the first hint asks it
    std::vector<double> ratio;    // solution length over lower bound
    std::vector<double> optimal;  // 1 when the solver proved its solution shortest
    int invalid = 0;              // solutions that do not play home
};

// Each start solved as the first hint solves it, `workers` starts at a time (each
// solve is timed on its own thread; the results keep the starts' order).
Measured measure(const std::vector<Start>& starts, int workers = 1) {
    const std::size_t n = starts.size();
    Measured m;
    m.ms.resize(n);
    m.ratio.resize(n);
    m.optimal.resize(n);
    // Threads write neighbouring entries without a lock, which is sound for separate chars but
    // would not be for vector<bool>, whose entries share bytes. The other vectors are sized
    // beforehand for the same reason: growing them here would move them under other threads.
    std::vector<char> invalid(n, 0);
    auto work = [&](std::size_t first) {
        // Worker w takes every workers-th start from w on: with 4 workers and 10 starts, worker 1
        // solves 1, 5 and 9. No index is taken twice.
        for (std::size_t i = first; i < n; i += static_cast<std::size_t>(workers)) {
            const Start& s = starts[i];
            const auto began = Clock::now();
            const puzzle::Solution solution = puzzle::solve(s.board);
            m.ms[i] = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
            const double length = static_cast<double>(solution.moves.size());
            // A lower bound of zero cannot be divided by and counts as a ratio of 1.
            m.ratio[i] = solution.lowerBound > 0 ? length / solution.lowerBound : 1;
            m.optimal[i] = solution.optimal ? 1 : 0;
            // The replay comes after the clock has been read, so checking adds nothing to the
            // measured time.
            invalid[i] = !solution.solvable || !playsHome(s.board, solution.moves);
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(work, static_cast<std::size_t>(w));
    // The calling thread is worker 0, so one worker starts no threads at all. The joins must come
    // before the invalid marks are summed.
    work(0);
    for (std::thread& t : threads) t.join();
    for (const char bad : invalid) m.invalid += bad;
    return m;
}

double share(const std::vector<double>& ones) {
    double sum = 0;
    for (const double v : ones) sum += v;
    // A percentage, for example 3 ones among 4 values give 75; no values give NaN, not a
    // misleading 0.
    return ones.empty() ? NAN : 100 * sum / static_cast<double>(ones.size());
}

// With targets false the times are reported without a limit, while the row of solutions that do
// not play home keeps its target of 0. NAN fills the column for the naive form, which has no
// solver figure here.
void largeRows(Report& report, const std::string& what, const Measured& m, bool targets) {
    const auto timeTarget = [&](double limit) {
        return targets ? std::optional<Target>(Target{limit, false}) : std::nullopt;
    };
    report.figure("vorlith first hint, " + what + ", median", median(m.ms), NAN, "ms", 1, timeTarget(100));
    report.figure("vorlith first hint, " + what + ", max", maximum(m.ms), NAN, "ms", 1, timeTarget(1000));
    report.figure("vorlith solution / lower bound, " + what + ", median", median(m.ratio), NAN, "", 3);
    report.figure("vorlith solution / lower bound, " + what + ", worst", maximum(m.ratio), NAN, "", 3);
    report.figure("vorlith solutions proved shortest, " + what, share(m.optimal), NAN, "%", 1);
    report.figure("vorlith solutions that do not play home, " + what, m.invalid, NAN, "", 0, Target{0, true});
}

}  // namespace

void solverRows(Report& report, int deals, int optimumSamples) {
    report.note("the hints' solver (F4), timed in this process:");
    const std::vector<Start> large = shippedStarts("bigclr", 5);
    const Measured shipped = measure(large);
    largeRows(report, std::to_string(large.size()) + " shipped starts", shipped, true);

    const std::vector<Start> dealt = randomDeals(deals);
    largeRows(report, std::to_string(dealt.size()) + " random deals", measure(dealt, DEAL_WORKERS), false);
    report.note("random deals solved " + std::to_string(DEAL_WORKERS) +
                " at a time, each timed on its own thread");

    // Against the optimum, where an exact search finds it in time: starts spread
    // evenly over the shipped ones.
    std::vector<double> overOptimum;
    int tried = 0;
    // With 100 starts and 20 samples the step is 5, taking 0, 5 and so on to 95. The inner maximum
    // avoids dividing by zero, the outer one a step of 0 that would never advance.
    const std::size_t step =
        std::max<std::size_t>(1, large.size() / static_cast<std::size_t>(std::max(1, optimumSamples)));
    for (std::size_t i = 0; i < large.size() && tried < optimumSamples; i += step, ++tried) {
        const auto deadline = Clock::now() + EXACT_LIMIT;
        const auto exact = puzzle::solveExactly(large[i].board, std::numeric_limits<long>::max(),
                                                [&] { return Clock::now() > deadline; });
        // A search that ran out of time still counts as tried, but gives no ratio, so median and
        // worst cover only starts with a known optimum.
        if (!exact) continue;
        const double length = static_cast<double>(puzzle::solve(large[i].board).moves.size());
        // An empty optimum means the start is already solved, and dividing by its length would
        // fail.
        overOptimum.push_back(exact->empty() ? 1 : length / static_cast<double>(exact->size()));
    }
    report.figure("vorlith solution / optimum, median", median(overOptimum), NAN, "", 3);
    report.figure("vorlith solution / optimum, worst", maximum(overOptimum), NAN, "", 3, Target{1.2, true});
    report.note("optimum found within " + std::to_string(EXACT_LIMIT.count()) + " s for " +
                std::to_string(overOptimum.size()) + " of " + std::to_string(tried) + " shipped starts");

    const std::vector<Start> small = shippedStarts("smlclr", 3);
    const Measured smallMeasured = measure(small);
    int differ = 0;
    // Solved once more because Measured keeps ratios and times, not the moves.
    for (const Start& s : small)
        if (static_cast<int>(puzzle::solve(s.board).moves.size()) != fewestMovesByBreadth(s.board)) ++differ;
    report.figure("brenquo first hint, " + std::to_string(small.size()) + " shipped starts, max",
                  maximum(smallMeasured.ms), NAN, "ms", 1, Target{100, false});
    report.figure("brenquo solutions not as short as a breadth-first search's", differ, NAN, "", 0,
                  Target{0, true});
    report.figure("brenquo solutions that do not play home", smallMeasured.invalid, NAN, "", 0,
                  Target{0, true});
}

}  // namespace bench
