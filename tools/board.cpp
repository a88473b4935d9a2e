// Slides, scrambles and the sliding-parity test.
#include "tools/board.h"

#include <algorithm>
#include <cstdlib>

#include "largepuzzle/largepuzzle.h"
#include "smallpuzzle/smallpuzzle.h"
#include "tools/palette.h"

namespace tool {

const puzzle::PuzzleKind& largeBoard() {
    return largepuzzle::LARGE_PUZZLE;
}
const puzzle::PuzzleKind& smallBoard() {
    return smallpuzzle::SMALL_PUZZLE;
}
const puzzle::PuzzleKind& boardOfSide(int side) {
    return side == smallBoard().side ? smallBoard() : largeBoard();
}

Arrangement solvedArrangement(const Colors& picture, int side) {
    Arrangement a{picture, homeOfHole(side), side};
    // The picture's own colour in the hole's home cell is lost here, so comparing with a solved
    // arrangement never depends on it.
    a.colors[homeOfHole(side)] = HOLE_MARK;
    return a;
}

// Only the first n entries of `out` are written. Cell 4 on a 5 x 5 board (row 0, column 4) gives 9
// and 3, not 5, because the column test stops a wrap into the next row.
int neighboursOf(int cell, std::array<int, 4>& out, int side) {
    const int row = cell / side, col = cell % side;
    int n = 0;
    if (row > 0) out[n++] = cell - side;
    if (row < side - 1) out[n++] = cell + side;
    if (col > 0) out[n++] = cell - 1;
    if (col < side - 1) out[n++] = cell + 1;
    return n;
}

// Nothing here checks that `from` borders the hole. The swap carries the hole mark along, which
// keeps colors[hole] equal to the mark.
void slide(Arrangement& a, int from) {
    std::swap(a.colors[a.hole], a.colors[from]);
    a.hole = from;
}

bool solvableBySliding(const Colors& picture, const Arrangement& a) {
    const int side = a.side, cells = cellsOf(side), homeHole = homeOfHole(side);
    Colors squares = picture;
    std::sort(squares.begin(), squares.begin() + homeHole);
    if (std::adjacent_find(squares.begin(), squares.begin() + homeHole) != squares.begin() + homeHole)
        return true;

    // Distinct colours: each square has exactly one home.
    std::array<int, MAX_CELLS> home{};
    for (int cell = 0; cell < cells; ++cell) {
        if (cell == a.hole) {
            home[cell] = homeHole;
            continue;
        }
        // The search stops before the hole's home, so the picture's colour there never counts as a
        // match.
        const auto at = std::find(picture.begin(), picture.begin() + homeHole, a.colors[cell]);
        if (at == picture.begin() + homeHole) return false;  // a colour the picture lacks
        home[cell] = static_cast<int>(at - picture.begin());
    }
    int cycles = 0;
    std::array<bool, MAX_CELLS> seen{};
    for (int start = 0; start < cells; ++start) {
        if (seen[start]) continue;
        ++cycles;
        for (int cell = start; !seen[cell]; cell = home[cell]) seen[cell] = true;
    }
    // A permutation of n cells with c cycles is made of n - c swaps. With the hole slid from 24 to
    // 23 there are 24 cycles, so 25 - 24 = 1 is odd, and the distance 1 is odd too: solvable.
    const int permutationParity = (cells - cycles) % 2;
    const int distance =
        std::abs(a.hole / side - homeHole / side) + std::abs(a.hole % side - homeHole % side);
    return permutationParity == distance % 2;
}

std::uint64_t Random::next() {
    // SplitMix64.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void scramble(Arrangement& a, int moves, Random& random) {
    // No cell is -1, so the first slide may go any way. Later at most one neighbour is left out of
    // two or more, so n is at least 1 and below(n) never divides by zero.
    int previous = -1;
    for (int i = 0; i < moves; ++i) {
        std::array<int, 4> options{};
        const int count = neighboursOf(a.hole, options, a.side);
        std::array<int, 4> forward{};
        int n = 0;
        for (int k = 0; k < count; ++k)
            if (options[k] != previous) forward[n++] = options[k];
        // Must come before slide(), which overwrites a.hole.
        previous = a.hole;
        slide(a, forward[random.below(n)]);
    }
}

}  // namespace tool
