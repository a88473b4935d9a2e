// The small board: its geometry, the playing board, miniature and picture page cell
// by cell, and how its 18-byte pattern records are read.
#include <optional>

#include "tests/unit/smallpuzzle/small_fixture.h"

namespace smallpuzzle::testing {
namespace {

TEST(SmallGeometry, CellsAreThreeByThreeBlocksInsideTheFrame) {
    struct Expected {
        int k, row, col, miniRow, miniCol;
    };
    const Expected table[] = {{1, 7, 17, 4, 34},  {2, 7, 20, 4, 35},  {3, 7, 23, 4, 36},
                              {4, 10, 17, 5, 34}, {5, 10, 20, 5, 35}, {6, 10, 23, 5, 36},
                              {7, 13, 17, 6, 34}, {8, 13, 20, 6, 35}, {9, 13, 23, 6, 36}};
    for (const Expected& e : table) {
        EXPECT_EQ(SMALL.cellRow(e.k), e.row) << e.k;
        EXPECT_EQ(SMALL.cellCol(e.k), e.col) << e.k;
        EXPECT_EQ(SMALL.miniatureRow(e.k), e.miniRow) << e.k;
        EXPECT_EQ(SMALL.miniatureCol(e.k), e.miniCol) << e.k;
    }
    EXPECT_EQ(SMALL.cells(), 9);
    EXPECT_EQ(SMALL.holeCell(), 9);
    EXPECT_EQ(SMALL.recordLength(), 18);
}

TEST(SmallGeometry, TheLargeKindKeepsTheLargeBoard) {
    for (int k = 1; k <= 25; ++k) {
        EXPECT_EQ(largepuzzle::LARGE_PUZZLE.cellRow(k), puzzle::testing::cellRow(k)) << k;
        EXPECT_EQ(largepuzzle::LARGE_PUZZLE.cellCol(k), puzzle::testing::cellCol(k)) << k;
    }
    EXPECT_EQ(largepuzzle::LARGE_PUZZLE.recordLength(), puzzle::RECORD_LENGTH);
}

// Rows 4-17, columns 15-37 of a page against pictures of characters and attributes.
void expectRegion(const con::TextConsole& screen, int page, int top, int left,
                  const std::vector<std::string>& chars, const std::vector<std::string>& attrs,
                  const std::map<char, int>& legend) {
    ASSERT_EQ(chars.size(), attrs.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const std::string bytes = con::cp437(chars[i]);
        ASSERT_EQ(bytes.size(), attrs[i].size()) << "row " << top + static_cast<int>(i);
        for (std::size_t j = 0; j < bytes.size(); ++j) {
            const int row = top + static_cast<int>(i), col = left + static_cast<int>(j);
            const con::Cell cell = screen.cell(page, row, col);
            EXPECT_EQ(cell.ch, static_cast<unsigned char>(bytes[j]))
                << "character at row " << row << ", column " << col;
            EXPECT_EQ(cell.attr, legend.at(attrs[i][j])) << "attribute at row " << row << ", column " << col;
        }
    }
}

TEST_F(SmallFixture, BoardMiniatureAndPicturePageCellByCell) {
    // The start: picture colours turned one place on, the hole in cell 5.
    const std::string start = recordOfColors({9, 1, 2, 3, HOLE_MARK, 4, 5, 6, 7});
    writeSmallPatterns(patternFile({recordOfColors(PICTURE), start}));
    constructBoard(seedChoosing(*console, 0, 2));

    std::map<char, int> legend = hexLegend();
    legend['.'] = 0;
    expectRegion(screen(), PLAY_PAGE, 5, 15,
                 {
                     "█████████████",
                     "█╔═════════╗█",
                     "█║█████████║█",
                     "█║█████████║█",
                     "█║█████████║█",
                     "█║███   ███║█",
                     "█║███   ███║█",
                     "█║███   ███║█",
                     "█║█████████║█",
                     "█║█████████║█",
                     "█║█████████║█",
                     "█╚═════════╝█",
                     "█████████████",
                 },
                 {
                     "8888888888888",
                     "8888888888888",
                     "8899911122288",
                     "8899911122288",
                     "8899911122288",
                     "88333...44488",
                     "88333...44488",
                     "88333...44488",
                     "8855566677788",
                     "8855566677788",
                     "8855566677788",
                     "8888888888888",
                     "8888888888888",
                 },
                 legend);
    // The hole is marked by the cursor, right of its block's first cell.
    EXPECT_EQ(screen().cursorRow(), 10);
    EXPECT_EQ(screen().cursorCol(), 21);

    // The miniature: small squares in the picture's colours, its last cell blank.
    expectRegion(screen(), PLAY_PAGE, 4, 34, {"■■■", "■■■", "■■ "}, {"123", "456", "79."}, legend);
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(ch(PLAY_PAGE, row, 33), ' ') << row;
        EXPECT_EQ(ch(PLAY_PAGE, row, 37), ' ') << row;
    }

    // The picture page: the frame alone, the finished picture and its blank hole,
    // on a page cleared in the colours of play.
    legend['-'] = 2;
    expectRegion(screen(), PICTURE_PAGE, 5, 15,
                 {
                     "             ",
                     " ╔═════════╗ ",
                     " ║█████████║ ",
                     " ║█████████║ ",
                     " ║█████████║ ",
                     " ║█████████║ ",
                     " ║█████████║ ",
                     " ║█████████║ ",
                     " ║██████   ║ ",
                     " ║██████   ║ ",
                     " ║██████   ║ ",
                     " ╚═════════╝ ",
                     "             ",
                 },
                 {
                     "-------------",
                     "-88888888888-",
                     "-81112223338-",
                     "-81112223338-",
                     "-81112223338-",
                     "-84445556668-",
                     "-84445556668-",
                     "-84445556668-",
                     "-8777999...8-",
                     "-8777999...8-",
                     "-8777999...8-",
                     "-88888888888-",
                     "-------------",
                 },
                 legend);
    EXPECT_EQ(cellsText(screen(), PICTURE_PAGE, 20, 29, 11), "F2 = RETURN");
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(game->targetColors[k], PICTURE[k - 1]) << k;
}

// How a start record of another length or with odd codes is drawn: the colour
// digits of the nine cells ('*' blinking red, '#' a dark grey square, '8' the
// frame's dark grey blank, '0' the hole) and the cursor.
struct SmallPatternCase {
    std::string name;
    std::string start;
    std::string cells;
    int cursorRow, cursorCol;
};
void PrintTo(const SmallPatternCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<SmallPatternCase> smallPatternCases() {
    const std::string twos = recordOfColors(std::vector<int>(9, 2));
    std::string blinking = recordOfColors({2, 2, 20, 2, 2, 2, 2, 2, HOLE_MARK});
    return {
        {"NoHoleMarkLeavesTheCursorRightOfCell9", twos, "222222222", 13, 24},
        {"TwoHoleMarksTheFirstIsTheHole", recordOfColors({2, HOLE_MARK, 2, 2, 2, 2, HOLE_MARK, 2, 2}),
         "202222#22", 7, 21},
        // Cell 6 has a character but no colour: it keeps the picture's; 7-9 stay the
        // frame's dark grey blanks and the first of them becomes the hole.
        {"ShortRecordBorrowsColourAndLeavesCellsBlank", twos.substr(0, 11), "222226088", 13, 18},
        {"LongRecordIgnoresBytesAfterThe18th", twos + std::string("\xDB\x08\xDB\x08", 4), "222222222", 13,
         24},
        {"ALargePuzzleRecordGivesItsFirstNineSquares",
         recordOfColors({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, HOLE_MARK, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}),
         "333333333", 13, 24},
        {"BlinkingColourCodeDrawsABlinkingSquare", blinking, "22*222220", 13, 24},
    };
}

struct SmallPatternTest : SmallFixture, ::testing::WithParamInterface<SmallPatternCase> {};

TEST_P(SmallPatternTest, GivesItsBoardAndHole) {
    const SmallPatternCase& c = GetParam();
    std::map<char, int> legend = hexLegend();
    legend['*'] = colors(20, 0);
    legend['#'] = HOLE_MARK;
    writeSmallPatterns(patternFile({recordOfColors(PICTURE), c.start}));
    constructBoard(seedChoosing(*console, 0, 2));
    for (int k = 1; k <= 9; ++k) {
        const char want = c.cells[static_cast<std::size_t>(k - 1)];
        const int glyph = want == '8' || want == '0' ? ' ' : FULL_BLOCK;
        EXPECT_EQ(block(PLAY_PAGE, k), filled(glyph, legend.at(want))) << "cell " << k;
    }
    EXPECT_EQ(screen().cursorRow(), c.cursorRow);
    EXPECT_EQ(screen().cursorCol(), c.cursorCol);
}

INSTANTIATE_TEST_SUITE_P(Patterns, SmallPatternTest, ::testing::ValuesIn(smallPatternCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SmallFixture, AColourCodeNoSquareCanHaveEndsTheGameWithTheMessage) {
    // In the start record, and in the picture, which is drawn on its hidden page.
    const std::string files[] = {
        patternFile({recordOfColors(PICTURE), recordOfColors({2, 2, 40, 2, 2, 2, 2, 2, HOLE_MARK})}),
        patternFile({recordOfColors({1, 2, 40, 4, 5, 6, 7, 9, 11}), recordOfColors({2, 2, 2, 2, 2, 2, 2, 2, HOLE_MARK})}),
    };
    for (const std::string& file : files) {
        writeSmallPatterns(file);
        dir.write("smlmove.dat", std::string("\x0f\x27  ", 4));
        dir.write("smlclock.dat", "59:59");
        fp.display.keepHistory = true;
        std::optional<int> status;
        try {
            game->startUp();
        } catch (const fake::ProgramEnded& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 1) << "an end by error";
        EXPECT_TRUE(terminatingMessageShown());
        fp.display.history.clear();
        resetSmall();
    }
}

TEST_F(SmallFixture, ChoosesAmongItsOwnSevenFiles) {
    // Only file 4 exists: a draw of any other file finds no file and ends the game.
    dir.write("smlclr4.dat", patternFile({recordOfColors(PICTURE), lettersWithHole(9)}));
    writePatterns(patternFile({recordOfColors(std::vector<int>(25, 1))}));  // the large puzzle's, never read
    constructBoard(seedChoosing(*console, 4, 2));
    EXPECT_EQ(game->patternFileNumber, 4);
    EXPECT_EQ(block(PLAY_PAGE, 1), filled('A', 1));
    EXPECT_EQ(block(PLAY_PAGE, 9), filled(' ', 0));
}

}  // namespace
}  // namespace smallpuzzle::testing
