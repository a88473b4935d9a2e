// Presses on the board of both puzzles: every page cell of the board and its frame,
// from every hole position, against a model of multi-square slides written apart
// from the game: the squares, the hole, the cursor, the count and the tones.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/small_fixture.h"

namespace puzzle::testing {
namespace {

// A board of side x side cells, each with a label; the hole is label 0. A press on
// a cell in the hole's row or column walks the hole to it, one swap a square.
struct SlideModel {
    int side;
    std::vector<int> labels;  // cell index 0 .. side * side - 1, row by row

    int hole() const {
        for (int i = 0; i < static_cast<int>(labels.size()); ++i)
            if (labels[static_cast<std::size_t>(i)] == 0) return i;
        return -1;
    }
    // The number of squares moved; 0 for a refused press.
    int press(int cell) {
        const int h = hole();
        if (cell < 0 || cell == h) return 0;
        int step = 0;
        if (cell / side == h / side)
            step = cell > h ? 1 : -1;
        else if (cell % side == h % side)
            step = cell > h ? side : -side;
        else
            return 0;
        int moved = 0;
        for (int at = h; at != cell; at += step, ++moved)
            std::swap(labels[static_cast<std::size_t>(at)], labels[static_cast<std::size_t>(at + step)]);
        return moved;
    }
};

// The board cell index (0-based) that page cell row, col shows, from the board's
// first cell at 7, 17, the spacing and the size of a square; -1 off the squares.
int modelCellAt(const PuzzleKind& kind, int row, int col) {
    const int dr = row - 7, dc = col - 17;
    if (dr < 0 || dc < 0) return -1;
    if (dr % kind.pitch >= kind.squareSize || dc % kind.pitch >= kind.squareSize) return -1;
    if (dr / kind.pitch >= kind.side || dc / kind.pitch >= kind.side) return -1;
    return dr / kind.pitch * kind.side + dc / kind.pitch;
}

// The board cell index (0-based) whose pitch holds a point given in parts of a page
// cell from the page's top left: along each axis the square whose middle is
// strictly nearest, on the board with half its outer frame; -1 elsewhere.
int modelPitchAt(const PuzzleKind& kind, int down, int across) {
    constexpr int P = con::CELL_PARTS;
    const auto line = [&](int first, int at) {
        const int boardStart = (first - 1) * P - P / 2;
        const int boardEnd = (first - 1 + kind.pitch * (kind.side - 1) + kind.squareSize) * P + P / 2;
        if (at <= boardStart || at >= boardEnd) return -1;
        int nearest = -1, best = 0, ties = 0;
        for (int j = 0; j < kind.side; ++j) {
            const int middle2 =
                2 * (first - 1 + kind.pitch * j) * P + kind.squareSize * P;  // twice the middle
            const int distance = std::abs(2 * at - middle2);
            if (nearest < 0 || distance < best) {
                nearest = j;
                best = distance;
                ties = 0;
            } else if (distance == best) {
                ++ties;
            }
        }
        return ties ? -1 : nearest;
    };
    const int row = line(7, down), col = line(17, across);
    return row < 0 || col < 0 ? -1 : row * kind.side + col;
}

struct Kind {
    const char* name;
    const PuzzleKind* kind;
};

struct BoardPressTest : smallpuzzle::testing::SmallFixture, ::testing::WithParamInterface<Kind> {
    const PuzzleKind& kind() const { return *GetParam().kind; }

    // Pattern files whose start has the letters A, B, ... (one a square) and the hole in `hole`.
    void patternsWithHoleAt(int hole) {
        if (&kind() == &LARGE_PUZZLE)
            writePatterns(patternFile({standardPicture(), lettersWithHoleAt(hole)}));
        else
            writeSmallPatterns(patternFile({recordOfColors(smallpuzzle::testing::PICTURE),
                                            smallpuzzle::testing::lettersWithHole(hole)}));
    }
    // A fresh game with the board of the pattern files.
    void freshBoard() {
        reset();
        fp.keys.tail = 1'000'000 * fake::SECOND;  // thousands of boards, no key: tones only
        game = std::make_unique<Game>(*console, kind());
        constructBoard();
    }

    // Every page cell of board cell k holds the square (letter) or is the hole.
    void expectCell(int k, int label, const std::vector<int>& attrOfLabel) {
        for (int r = 0; r < kind().squareSize; ++r)
            for (int c = 0; c < kind().squareSize; ++c) {
                const con::Cell cell = screen().cell(PLAY_PAGE, kind().cellRow(k) + r, kind().cellCol(k) + c);
                if (label == 0) {
                    EXPECT_EQ(cell, (con::Cell{static_cast<std::uint8_t>(kind().holeGlyph), 0}))
                        << "hole, cell " << k;
                } else {
                    EXPECT_EQ(cell.ch, 'A' + label - 1) << "cell " << k;
                    EXPECT_EQ(cell.attr, attrOfLabel[static_cast<std::size_t>(label)]) << "cell " << k;
                }
            }
    }
};

TEST_P(BoardPressTest, EveryCellOfTheBoardFromEveryHolePosition) {
    const int cells = kind().cells();
    for (int hole = 1; hole <= cells; ++hole) {
        patternsWithHoleAt(hole);
        for (int row = 6; row <= 16; ++row) {
            for (int col = 16; col <= 26; ++col) {
                SCOPED_TRACE("hole in cell " + std::to_string(hole) + ", press at " + std::to_string(row) +
                             "," + std::to_string(col));
                freshBoard();
                SlideModel model{kind().side, {}};
                std::vector<int> attrOfLabel(static_cast<std::size_t>(cells) + 1, 0);
                for (int k = 1; k <= cells; ++k) {
                    model.labels.push_back(k == hole ? 0 : k);
                    attrOfLabel[static_cast<std::size_t>(k)] =
                        attr(PLAY_PAGE, kind().cellRow(k), kind().cellCol(k));
                }
                const std::size_t tonesBefore = fp.audio.tones.size();

                game->pressBoard(con::Press::at(row, col));

                const int moved = model.press(modelCellAt(kind(), row, col));
                EXPECT_EQ(game->moveCount, moved);
                const std::vector<std::string> tones = toneList(fp.audio, tonesBefore);
                EXPECT_EQ(tones, moved == 0
                                     ? std::vector<std::string>{"2500/3"}
                                     : std::vector<std::string>(static_cast<std::size_t>(moved), "50/2"));
                for (int k = 1; k <= cells; ++k)
                    expectCell(k, model.labels[static_cast<std::size_t>(k - 1)], attrOfLabel);
                const int newHole = model.hole() + 1;
                EXPECT_EQ(screen().cursorRow(), kind().cellRow(newHole));
                EXPECT_EQ(screen().cursorCol(), kind().cellCol(newHole) + 1);
                EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 22, 20, 4),
                          moved == 0 ? std::string("   0") : con::TextConsole::formatNumber(moved, 4));
                if (HasFailure()) return;  // one case is enough to tell what is wrong
            }
        }
    }
}

// Presses anywhere in a cell, as a window or a page gives them: each counts for
// the square whose pitch holds it, the frame between squares split half-way. From
// a hole in the middle and one in a corner, at five points of every page cell of
// the board, its frame and the border beyond.
TEST_P(BoardPressTest, APressAnywhereInASquaresPitchIsThatSquare) {
    const int cells = kind().cells();
    constexpr int P = con::CELL_PARTS;
    const std::vector<std::pair<int, int>> points = {
        {8, 8}, {8, P - 8}, {P - 8, 8}, {P - 8, P - 8}, {P / 2 + 8, 40}};
    for (const int hole : {(cells + 1) / 2, 1}) {
        patternsWithHoleAt(hole);
        for (int row = 5; row <= 17; ++row) {
            for (int col = 15; col <= 27; ++col) {
                for (const auto& [across, down] : points) {
                    SCOPED_TRACE("hole in cell " + std::to_string(hole) + ", press at " +
                                 std::to_string(row) + "," + std::to_string(col) + " + " +
                                 std::to_string(across) + "/" + std::to_string(down));
                    freshBoard();
                    SlideModel model{kind().side, {}};
                    for (int k = 1; k <= cells; ++k) model.labels.push_back(k == hole ? 0 : k);

                    game->pressBoard(con::Press::within(row, col, across, down));

                    const int moved =
                        model.press(modelPitchAt(kind(), (row - 1) * P + down, (col - 1) * P + across));
                    EXPECT_EQ(game->moveCount, moved);
                    const int newHole = model.hole() + 1;
                    EXPECT_EQ(screen().cursorRow(), kind().cellRow(newHole));
                    EXPECT_EQ(screen().cursorCol(), kind().cellCol(newHole) + 1);
                    if (HasFailure()) return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, BoardPressTest,
                         ::testing::Values(Kind{"large", &LARGE_PUZZLE},
                                           Kind{"small", &smallpuzzle::SMALL_PUZZLE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puzzle::testing
