// Board construction for both puzzles: the choice of pattern file and record, the
// reading and parsing of records, the board, the hole, the picture page and the
// miniature; the small board's geometry and its 18-byte records.
#include <optional>
#include <set>

#include "tests/support/board_helpers.h"
#include "tests/support/small_fixture.h"

namespace puzzle::testing {
namespace {

struct BoardTest : BoardFixture {};

// The picture page must combine two records: the characters come from the start record and the
// colours from the picture record. That is why cells 1 and 24 show the odd characters of the start
// record while the colour rows follow the picture. The whole page is compared, so a stray cell
// anywhere on it fails the test.
TEST_F(BoardTest, PicturePageHoldsTheFrameThePictureAndItsLegend) {
    writePatterns(patternFile({standardPicture(), standardStart()}));
    // No time is left after the last scripted key, so run() returns "keys" with the freshly built
    // board still on the pages.
    fp.keys.tail = 0;
    ASSERT_EQ(run(), "keys");

    // The start record's characters in the picture's colours; the hole of the
    // finished picture is a black blank, whatever colour the record gives cell 25.
    const std::vector<std::string> chars = {
        "                                        ",  // 1
        "                                        ",  // 2
        "                                        ",  // 3
        "                                        ",  // 4
        "                                        ",  // 5
        "               ╔═╦═╦═╦═╦═╗              ",  // 6
        "               ║▓║█║█║█║█║              ",  // 7
        "               ╠═╬═╬═╬═╬═╣              ",  // 8
        "               ║█║█║█║█║█║              ",  // 9
        "               ╠═╬═╬═╬═╬═╣              ",  // 10
        "               ║█║█║█║█║█║              ",  // 11
        "               ╠═╬═╬═╬═╬═╣              ",  // 12
        "               ║█║█║█║█║█║              ",  // 13
        "               ╠═╬═╬═╬═╬═╣              ",  // 14
        "               ║█║█║█║▒║ ║              ",  // 15
        "               ╚═╩═╩═╩═╩═╝              ",  // 16
        "                                        ",  // 17
        "                                        ",  // 18
        "                                        ",  // 19
        "                            F2 = RETURN ",  // 20
        "                                        ",  // 21
        "                                        ",  // 22
        "                                        ",  // 23
        "                                        ",  // 24
        "                                        ",  // 25
    };
    // The expected attributes are built in layers: the whole page in 'G', then the frame's 11
    // columns in 'g', then the squares of each board row. The string index is the column less one,
    // so index 15 is column 16, the frame's left edge, and index 16 is column 17, where the
    // squares begin.
    std::vector<std::string> attrs(25, std::string(40, 'G'));
    for (int row = 6; row <= 16; ++row) attrs[row - 1].replace(15, 11, std::string(11, 'g'));
    attrs[6].replace(16, 9, "1g2g3g4g5");
    attrs[8].replace(16, 9, "6g7g9gBgC");
    attrs[10].replace(16, 9, "EgFg1g2g3");
    attrs[12].replace(16, 9, "4g5g6g7g9");
    attrs[14].replace(16, 9, "BgCgEgFgk");
    // The legend is a copy of the hex digits' attributes. The letters added here lie outside 0-9
    // and A-F, so they cannot replace a colour digit.
    std::map<char, int> legend = hexLegend();
    legend['G'] = colors(2, 0);
    legend['g'] = colors(8, 0);
    legend['k'] = colors(0, 0);
    expectPage(screen(), PICTURE_PAGE, chars, attrs, legend);

    // targetColors counts from 1 and PICTURE_COLORS from 0. Cell 25 is included: its target must
    // match the picture record, although the page draws a black blank there.
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(game->targetColors[k], PICTURE_COLORS[k - 1]) << "cell " << k;
}

TEST_F(BoardTest, MiniatureShiftsTheCharactersBy35UpTo255) {
    // Cell 1 holds 220, the highest character the miniature can shift (to 255).
    std::string start = standardStart();
    // A record holds two bytes a cell, the character and then the colour, so cell k's character is
    // at index 2(k - 1) and its colour one further on. Index 0 is cell 1's character.
    start[0] = static_cast<char>(220);
    writePatterns(patternFile({standardPicture(), start}));
    fp.keys.tail = 0;
    ASSERT_EQ(run(), "keys");

    // Miniature cell k stands at row 3 + (k - 1) / 5, column 33 + (k - 1) % 5. Cell 1 is therefore
    // at 3,33 with 220 + 35 = 255, cell 24 at 7,36, and cell 25, the blank one, at 7,37.
    EXPECT_EQ(ch(PLAY_PAGE, 3, 33), 255);
    EXPECT_EQ(ch(PLAY_PAGE, 3, 34), 254);  // the full block becomes the small square
    EXPECT_EQ(ch(PLAY_PAGE, 7, 36), 177 + 35);
    EXPECT_EQ(ch(PLAY_PAGE, 7, 37), ' ');
    EXPECT_EQ(attr(PLAY_PAGE, 7, 37), 0);
    // The board itself keeps the unshifted characters.
    EXPECT_EQ(ch(PLAY_PAGE, 7, 17), 220);
    // Cell 24 of the board: row 7 + 2 * 4 = 15, column 17 + 2 * 3 = 23. The shift by 35 belongs to
    // the miniature and must not reach the board.
    EXPECT_EQ(ch(PLAY_PAGE, 15, 23), 177);
}

// The order of the two random draws is part of the behaviour: swapping them would give another
// file and record for the same seed. The test predicts both from a second generator, then reads
// them back from the pattern's fields and from the marked characters on the pages.
TEST_F(BoardTest, FileAndRecordAreDrawnInThatOrderAndCoverTheirRanges) {
    // Seven files of 24 records; cell 1 names the file, cell 2 the record.
    for (int f = 1; f <= 7; ++f) {
        std::vector<std::string> records;
        for (int n = 1; n <= 24; ++n) {
            std::vector<int> c(25, 1);
            c[24] = HOLE_MARK;
            std::string r = recordOfColors(c);
            // The marks replace the character bytes of cells 1 and 2, indexes 0 and 2, and leave
            // the colours alone. File 3, record 5 thus begins with '3' and shows 'f' in its second
            // cell. The marks stay far below 220, so the miniature can shift them.
            r[0] = static_cast<char>('0' + f);
            r[2] = static_cast<char>('a' + n);
            records.push_back(r);
        }
        dir.write("bigclr" + std::to_string(f) + ".dat", patternFile(records));
    }

    std::set<int> files, records;
    // The seeds are fixed, so the coverage checked after the loop comes out the same on every run.
    // It asks for each file number and each record number at least once, not for every pairing of
    // the two.
    for (int seed = 0; seed < 400; ++seed) {
        SCOPED_TRACE(seed);
        // The same generator, seeded alike: the file takes the first draw.
        fake::FakePlatform other;
        con::Console replica(other.platform(), dir.path());
        replica.seedRandom(seed);
        // A draw from 0 up to but not including 1 becomes 1 to 7: 0.5 * 7 = 3.5, floored to 3,
        // gives file 4.
        const int expectedFile = static_cast<int>(std::floor(replica.randomUnit() * 7)) + 1;
        // The second draw becomes 2 to 24: 0.5 * 23 = 11.5, floored to 11, gives record 13. Record
        // 1 is left out because it holds the finished picture, not a start.
        const int expectedRecord = static_cast<int>(std::floor(replica.randomUnit() * 23)) + 2;

        // Each seed needs a fresh game, so that neither the generator's state nor the last board
        // carries over into the next comparison.
        reset();
        constructBoard(seed);
        ASSERT_EQ(game->pattern.patternFileNumber, expectedFile);
        ASSERT_EQ(game->pattern.startRecordNumber, expectedRecord);
        // Reading stops at the chosen record: for record 5 of the 24, five records are read and
        // the rest of the file is left.
        ASSERT_EQ(game->pattern.recordsRead, expectedRecord);
        ASSERT_EQ(ch(PLAY_PAGE, 7, 17), '0' + expectedFile);
        ASSERT_EQ(ch(PLAY_PAGE, 7, 19), 'a' + expectedRecord);
        ASSERT_EQ(ch(PICTURE_PAGE, 7, 19), 'a' + expectedRecord);  // start characters...
        files.insert(expectedFile);
        records.insert(expectedRecord);
    }
    EXPECT_EQ(files.size(), 7u);
    EXPECT_EQ(*files.begin(), 1);
    EXPECT_EQ(*files.rbegin(), 7);
    // 23 different numbers with 2 as the lowest and 24 as the highest leave no gap, so the whole
    // range has been drawn.
    EXPECT_EQ(records.size(), 23u);
    EXPECT_EQ(*records.begin(), 2);
    EXPECT_EQ(*records.rbegin(), 24);
}

// One pattern file, the record the generator is made to choose, and the board
// expected: 5 rows of 5 characters and of 5 attributes ('*' is 20, blinking red).
struct PatternCase {
    std::string name;
    std::string file;
    // The number drawn, counted from 1 with the picture as record 1. It may be larger than the
    // number of records in the file.
    int record;
    std::vector<std::string> chars;
    std::vector<std::string> attrs;
    // The cursor stands one column right of the hole's cell. A hole in cell 7, at row 9, column
    // 19, puts it at 9,20.
    int cursorRow, cursorCol;
};
// GoogleTest finds this by overload and prints the case's name in a failure, in place of the bytes
// of the struct.
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.name;
}

// The base is taken by value, so the shared constants stay as they are. The keys of changes are
// cell numbers from 1: {{16, 4}} sets index 15.
std::vector<int> colorsWith(std::vector<int> base, const std::map<int, int>& changes) {
    for (auto [cell, color] : changes) base[cell - 1] = color;
    return base;
}

const std::vector<int> ONES(25, 1);
const std::vector<int> TWOS(25, 2);
const std::vector<std::string> BLOCKS(5, "█████");

std::vector<PatternCase> patternCases() {
    // The picture differs from the start records in colour, and its cell 16 differs from its other
    // cells. A 4 on the board can therefore only have been borrowed from cell 16 of the picture.
    const std::string picture = recordOfColors(colorsWith(ONES, {{16, 4}}));
    const std::string startA = recordOfColors(colorsWith(TWOS, {{3, HOLE_MARK}}));  // row 7, col 21
    const std::string startB = recordOfColors(colorsWith(TWOS, {{9, HOLE_MARK}}));  // row 9, col 23
    const std::string noHole = recordOfColors(TWOS);
    // Some of the cases worked out: with three records and 20 drawn, the last one read, startB, is
    // the start. A cut at 31 bytes leaves 15 whole cells and the character of cell 16. The comma
    // makes the first 10 bytes of startA record 2 and startB record 3, so drawing 3 gives startB's
    // hole in cell 9. With no hole mark the cursor ends beside cell 25, at 15,26.
    return {
        {"SingleRecordIsItsOwnStart",
         patternFile({recordOfColors(colorsWith(ONES, {{7, HOLE_MARK}}))}),
         17,
         BLOCKS,
         {"11111", "10111", "11111", "11111", "11111"},
         9,
         20},
        {"FewerRecordsThanChosenGiveTheLast",
         patternFile({picture, startA, startB}),
         20,
         BLOCKS,
         {"22222", "22202", "22222", "22222", "22222"},
         9,
         24},
        {"ChosenRecordWhenTheFileHasIt",
         patternFile({picture, startA, startB}),
         2,
         BLOCKS,
         {"22022", "22222", "22222", "22222", "22222"},
         7,
         22},
        {"NoHoleMarkLeavesTheCursorRightOfCell25",
         patternFile({picture, noHole}),
         5,
         BLOCKS,
         {"22222", "22222", "22222", "22222", "22222"},
         15,
         26},
        {"TwoHoleMarksTheFirstIsTheHole",
         patternFile({picture, recordOfColors(colorsWith(TWOS, {{4, HOLE_MARK}, {17, HOLE_MARK}}))}),
         3,
         BLOCKS,
         {"22202", "22222", "22222", "28222", "22222"},
         7,
         24},
        // Cell 16 has a character but no colour: it keeps the picture's; 17-25 stay
        // the frame's dark grey blanks and the first of them becomes the hole.
        {"ShortOddRecordBorrowsColorAndLeavesCellsBlank",
         patternFile({picture, noHole.substr(0, 31)}),
         2,
         {"█████", "█████", "█████", "██   ", "     "},
         {"22222", "22222", "22222", "40888", "88888"},
         13,
         20},
        {"LongRecordIgnoresBytesAfterThe50th",
         patternFile({picture, noHole + std::string("\xDB\x08\xDB\x08", 4)}),
         2,
         BLOCKS,
         {"22222", "22222", "22222", "22222", "22222"},
         15,
         26},
        {"CommaSplitsALineIntoTwoRecords",
         patternFile({picture, startA.substr(0, 10) + "," + startB, noHole}),
         3,
         BLOCKS,
         {"22222", "22202", "22222", "22222", "22222"},
         9,
         24},
        {"LeadingBlanksAreSkipped",
         patternFile({picture, "   " + startB}),
         2,
         BLOCKS,
         {"22222", "22202", "22222", "22222", "22222"},
         9,
         24},
        {"BlinkingColorCodeDrawsABlinkingSquare",
         patternFile({picture, recordOfColors(colorsWith(TWOS, {{3, 20}, {25, HOLE_MARK}}))}),
         2,
         BLOCKS,
         {"22*22", "22222", "22222", "22222", "22220"},
         15,
         26},
    };
}

struct PatternCaseTest : BoardFixture, ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternCaseTest, GivesItsBoardAndHole) {
    const PatternCase& c = GetParam();
    std::map<char, int> legend = hexLegend();
    legend['*'] = colors(20, 0);
    writePatterns(c.file);
    constructBoard(seedChoosing(*console, 0, c.record));
    // The number drawn is kept even when the file ends before it, as with 20 drawn from three
    // records. The check also makes sure that the seed chose what the case is about.
    ASSERT_EQ(game->pattern.startRecordNumber, c.record);
    for (int k = 1; k <= 25; ++k) {
        const int i = (k - 1) / 5, j = (k - 1) % 5;
        // On this board the hole is a full block in black rather than a blank, so a '0' in the
        // attribute picture settles the character as well.
        const bool hole = c.attrs[i][j] == '0';
        // The pictures are written in UTF-8, where a block takes three bytes, so the row is
        // converted to CP437 before it is indexed by column. The cast keeps codes above 127 from
        // turning negative.
        const int glyph = static_cast<unsigned char>(con::cp437(c.chars[i])[j]);
        EXPECT_EQ(ch(PLAY_PAGE, cellRow(k), cellCol(k)), hole ? FULL_BLOCK : glyph) << "cell " << k;
        EXPECT_EQ(attr(PLAY_PAGE, cellRow(k), cellCol(k)), legend.at(c.attrs[i][j])) << "cell " << k;
    }
    EXPECT_EQ(screen().cursorRow(), c.cursorRow);
    EXPECT_EQ(screen().cursorCol(), c.cursorCol);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternCaseTest, ::testing::ValuesIn(patternCases()),
                         [](const auto& info) { return info.param.name; });

// The file has a single start record, so whatever number is drawn, that record is the one used.
// Its 31 bytes end after the character of cell 16.
TEST_F(BoardTest, ShortStartRecordLeavesPictureAndMiniatureCellsUndrawn) {
    writePatterns(patternFile({standardPicture(), recordOfColors(TWOS).substr(0, 31)}));
    constructBoard();
    // Cells 17-25 have no character: nothing is drawn there on either page.
    EXPECT_EQ(ch(PICTURE_PAGE, 13, 19), ' ');
    // An undrawn cell keeps what was on the page before: the frame's dark grey here, the page's
    // own colours at the miniature's place.
    EXPECT_EQ(attr(PICTURE_PAGE, 13, 19), colors(8, 0));
    EXPECT_EQ(ch(PLAY_PAGE, 6, 34), ' ');  // miniature cell 17
    EXPECT_EQ(attr(PLAY_PAGE, 6, 34), colors(7, 0));
    // Cell 16 has its character, shown in the picture's colour.
    EXPECT_EQ(ch(PICTURE_PAGE, 13, 17), FULL_BLOCK);
    EXPECT_EQ(attr(PICTURE_PAGE, 13, 17), PICTURE_COLORS[15]);
    EXPECT_EQ(ch(PLAY_PAGE, 6, 33), 254);
    EXPECT_EQ(attr(PLAY_PAGE, 6, 33), PICTURE_COLORS[15]);
}

// Pattern files that end the program through the error trap.
struct FaultyPattern {
    std::string name;
    // When false no pattern file is written at all, which is a different fault from an empty file.
    bool present;
    std::string file;
};
void PrintTo(const FaultyPattern& c, std::ostream* os) {
    *os << c.name;
}

// Characters up to 220 and colours up to 31 can be drawn; the cases go beyond each limit, in
// either record where it matters. The last case differs from a file with the picture alone, which
// serves as its own start: blanks after the line end begin a record that never comes.
std::vector<FaultyPattern> faultyPatterns() {
    std::string highChar = standardStart();
    highChar[8] = static_cast<char>(221);  // cell 5: 221 + 35 is no character
    return {
        {"Missing", false, ""},
        {"CharacterAbove220", true, patternFile({standardPicture(), highChar})},
        {"ColorAbove31InTheStartRecord", true,
         patternFile({standardPicture(), recordOfColors(colorsWith(START_COLORS, {{6, 33}}))})},
        {"ColorAbove31InThePictureRecord", true,
         patternFile({recordOfColors(colorsWith(PICTURE_COLORS, {{2, 40}})), standardStart()})},
        {"Empty", true, ""},
        {"OnlyBlanksWhereTheStartRecordShouldBe", true, standardPicture() + "\r\n   "},
    };
}

struct FaultyPatternTest : BoardFixture, ::testing::WithParamInterface<FaultyPattern> {};

TEST_P(FaultyPatternTest, EndsTheProgramWithTheTerminatingMessage) {
    if (GetParam().present) writePatterns(GetParam().file);
    // The history has to be switched on before the run, since the message is looked for among the
    // frames shown and not just in the final one.
    fp.display.keepHistory = true;
    EXPECT_EQ(run(), "end");
    // Seen, also when the fault comes while the hidden picture page is written.
    EXPECT_TRUE(terminatingMessageShown());
    EXPECT_EQ(fp.audio.bellCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Patterns, FaultyPatternTest, ::testing::ValuesIn(faultyPatterns()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace puzzle::testing

// --- the small puzzle ------------------------------------------------------------

namespace smallpuzzle::testing {
namespace {

// The table follows from steps of three: cell k is at row 7 + 3 * ((k - 1) / 3), column 17 + 3 *
// ((k - 1) % 3). Cell 6 gives 7 + 3 = 10 and 17 + 6 = 23. In the miniature the step is one, from
// row 4, column 34.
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
    // Nine cells of two bytes each, character and colour.
    EXPECT_EQ(SMALL.recordLength(), 18);
}

// The large kind's geometry is held against the test helpers' own cellRow and cellCol, on which
// the other board tests rely for their positions.
TEST(SmallGeometry, TheLargeKindKeepsTheLargeBoard) {
    for (int k = 1; k <= 25; ++k) {
        EXPECT_EQ(largepuzzle::LARGE_PUZZLE.cellRow(k), puzzle::testing::cellRow(k)) << k;
        EXPECT_EQ(largepuzzle::LARGE_PUZZLE.cellCol(k), puzzle::testing::cellCol(k)) << k;
    }
    EXPECT_EQ(largepuzzle::LARGE_PUZZLE.recordLength(), puzzle::MAX_RECORD_LENGTH);
}

// Rows 4-17, columns 15-37 of a page against pictures of characters and attributes.
void expectRegion(const con::TextConsole& screen, int page, int top, int left,
                  const std::vector<std::string>& chars, const std::vector<std::string>& attrs,
                  const std::map<char, int>& legend) {
    // These assertions guard the indexing of attrs below. A failed one leaves this function only;
    // the calling test goes on to its next check.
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
    // Record 1 is the picture and record 2 the only start, so the seed is picked for record 2.
    constructBoard(seedChoosing(*console, 0, 2));

    std::map<char, int> legend = hexLegend();
    legend['.'] = 0;
    // The region covers 13 rows and 13 columns, rows 5-17 and columns 15-27. The blocks start two
    // cells in, at row 7, column 17, so the hole in cell 5 takes rows 10-12 and columns 20-22.
    // Unlike the large board's hole, it is drawn with blanks.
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
    // The small miniature fills columns 34-36, while the large one spans 33-37. The columns on
    // both sides must stay blank.
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(ch(PLAY_PAGE, row, 33), ' ') << row;
        EXPECT_EQ(ch(PLAY_PAGE, row, 37), ' ') << row;
    }

    // The picture page: the frame alone, the finished picture and its blank hole,
    // on a page cleared in the colours of play.
    legend['-'] = 2;
    // The same region as on the playing page, but without the solid border around the frame: its
    // outermost ring shows the cleared page. The blank is now cell 9, at rows 13-15 and columns
    // 23-25, where the finished picture has its hole.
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
    // One code for each cell, in cell order. '#' and '8' differ in the character, a full block
    // against a blank, and not just in colour.
    std::string cells;
    int cursorRow, cursorCol;
};
void PrintTo(const SmallPatternCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<SmallPatternCase> smallPatternCases() {
    const std::string twos = recordOfColors(std::vector<int>(9, 2));
    std::string blinking = recordOfColors({2, 2, 20, 2, 2, 2, 2, 2, HOLE_MARK});
    // The cut at 11 bytes leaves five whole cells and the character of cell 6, which takes colour
    // 6 from the picture; cell 7 becomes the hole, with the cursor at 13,18. The large record has
    // its hole mark in cell 13, beyond the nine cells read, so it counts as having none. A missing
    // hole and a hole in cell 9 both put the cursor at 13,24; the last cell's code tells them
    // apart.
    return {
        {"NoHoleMarkLeavesTheCursorRightOfCell9", twos, "222222222", 13, 24},
        {"TwoHoleMarksTheFirstIsTheHole", recordOfColors({2, HOLE_MARK, 2, 2, 2, 2, HOLE_MARK, 2, 2}),
         "202222#22", 7, 21},
        // Cell 6 has a character but no colour: it keeps the picture's; 7-9 stay the
        // frame's dark grey blanks and the first of them becomes the hole.
        {"ShortRecordBorrowsColorAndLeavesCellsBlank", twos.substr(0, 11), "222226088", 13, 18},
        {"LongRecordIgnoresBytesAfterThe18th", twos + std::string("\xDB\x08\xDB\x08", 4), "222222222", 13,
         24},
        {"ALargePuzzleRecordGivesItsFirstNineSquares",
         recordOfColors({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, HOLE_MARK, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}),
         "333333333", 13, 24},
        {"BlinkingColorCodeDrawsABlinkingSquare", blinking, "22*222220", 13, 24},
    };
}

struct SmallPatternTest : SmallFixture, ::testing::WithParamInterface<SmallPatternCase> {};

TEST_P(SmallPatternTest, GivesItsBoardAndHole) {
    const SmallPatternCase& c = GetParam();
    std::map<char, int> legend = hexLegend();
    legend['*'] = colors(20, 0);
    // The second hole mark in a record is not a hole: it is drawn as an ordinary square, with the
    // mark's value as its colour.
    legend['#'] = HOLE_MARK;
    writeSmallPatterns(patternFile({recordOfColors(PICTURE), c.start}));
    constructBoard(seedChoosing(*console, 0, 2));
    for (int k = 1; k <= 9; ++k) {
        const char want = c.cells[static_cast<std::size_t>(k - 1)];
        const int glyph = want == '8' || want == '0' ? ' ' : FULL_BLOCK;
        // The comparison takes in the whole block of cell k, so a square drawn only in part fails
        // too.
        EXPECT_EQ(block(PLAY_PAGE, k), filled(glyph, legend.at(want))) << "cell " << k;
    }
    EXPECT_EQ(screen().cursorRow(), c.cursorRow);
    EXPECT_EQ(screen().cursorCol(), c.cursorCol);
}

INSTANTIATE_TEST_SUITE_P(Patterns, SmallPatternTest, ::testing::ValuesIn(smallPatternCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SmallFixture, AColorCodeNoSquareCanHaveEndsTheGameWithTheMessage) {
    // In the start record, and in the picture, which is drawn on its hidden page.
    const std::string files[] = {
        patternFile({recordOfColors(PICTURE), recordOfColors({2, 2, 40, 2, 2, 2, 2, 2, HOLE_MARK})}),
        patternFile({recordOfColors({1, 2, 40, 4, 5, 6, 7, 9, 11}),
                     recordOfColors({2, 2, 2, 2, 2, 2, 2, 2, HOLE_MARK})}),
    };
    for (const std::string& file : files) {
        writeSmallPatterns(file);
        dir.write("smlmove.dat", std::string("\x0f\x27  ", 4));
        dir.write("smlclock.dat", "59:59");
        fp.display.keepHistory = true;
        // It stays empty when startUp returns without ending the program, so the comparison with 1
        // below fails in that case as well as on another exit status.
        std::optional<int> status;
        try {
            game->startUp();
        } catch (const fake::ProgramEnded& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 1) << "an end by error";
        EXPECT_TRUE(terminatingMessageShown());
        // Without clearing the history, the message shown for the first file would still be found
        // for the second. The reset then gives the next file a game that has not ended.
        fp.display.history.clear();
        resetSmall();
    }
}

TEST_F(SmallFixture, ChoosesAmongItsOwnSevenFiles) {
    // Only file 4 exists: a draw of any other file finds no file and ends the game.
    dir.write("smlclr4.dat", patternFile({recordOfColors(PICTURE), lettersWithHole(9)}));
    // This file has one colour throughout and no letters, so the 'A' expected in cell 1 cannot
    // come from it.
    writePatterns(patternFile({recordOfColors(std::vector<int>(25, 1))}));  // the large puzzle's, never read
    constructBoard(seedChoosing(*console, 4, 2));
    EXPECT_EQ(game->pattern.patternFileNumber, 4);
    // A character other than the full block is also repeated over its whole block, here with
    // colour 1 from the record.
    EXPECT_EQ(block(PLAY_PAGE, 1), filled('A', 1));
    EXPECT_EQ(block(PLAY_PAGE, 9), filled(' ', 0));
}

}  // namespace
}  // namespace smallpuzzle::testing
