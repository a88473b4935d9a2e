// Board construction: the choice of pattern file and record, the reading and
// parsing of records, the board, the hole, the picture page and the miniature.
#include <set>

#include "tests/unit/puzzle/board_helpers.h"

namespace puzzle::testing {
namespace {

struct BoardTest : BoardFixture {};

TEST_F(BoardTest, PicturePageHoldsTheFrameThePictureAndItsLegend) {
    writePatterns(patternFile({standardPicture(), standardStart()}));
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
    std::vector<std::string> attrs(25, std::string(40, 'G'));
    for (int row = 6; row <= 16; ++row) attrs[row - 1].replace(15, 11, std::string(11, 'g'));
    attrs[6].replace(16, 9, "1g2g3g4g5");
    attrs[8].replace(16, 9, "6g7g9gBgC");
    attrs[10].replace(16, 9, "EgFg1g2g3");
    attrs[12].replace(16, 9, "4g5g6g7g9");
    attrs[14].replace(16, 9, "BgCgEgFgk");
    std::map<char, int> legend = hexLegend();
    legend['G'] = colors(2, 0);
    legend['g'] = colors(8, 0);
    legend['k'] = colors(0, 0);
    expectPage(screen(), PICTURE_PAGE, chars, attrs, legend);

    for (int k = 1; k <= 25; ++k) EXPECT_EQ(game->targetColors[k], PICTURE_COLORS[k - 1]) << "cell " << k;
}

TEST_F(BoardTest, MiniatureShiftsTheCharactersBy35UpTo255) {
    // Cell 1 holds 220, the highest character the miniature can shift (to 255).
    std::string start = standardStart();
    start[0] = static_cast<char>(220);
    writePatterns(patternFile({standardPicture(), start}));
    fp.keys.tail = 0;
    ASSERT_EQ(run(), "keys");

    EXPECT_EQ(ch(PLAY_PAGE, 3, 33), 255);
    EXPECT_EQ(ch(PLAY_PAGE, 3, 34), 254);  // the full block becomes the small square
    EXPECT_EQ(ch(PLAY_PAGE, 7, 36), 177 + 35);
    EXPECT_EQ(ch(PLAY_PAGE, 7, 37), ' ');
    EXPECT_EQ(attr(PLAY_PAGE, 7, 37), 0);
    // The board itself keeps the unshifted characters.
    EXPECT_EQ(ch(PLAY_PAGE, 7, 17), 220);
    EXPECT_EQ(ch(PLAY_PAGE, 15, 23), 177);
}

TEST_F(BoardTest, FileAndRecordAreDrawnInThatOrderAndCoverTheirRanges) {
    // Seven files of 24 records; cell 1 names the file, cell 2 the record.
    for (int f = 1; f <= 7; ++f) {
        std::vector<std::string> records;
        for (int n = 1; n <= 24; ++n) {
            std::vector<int> c(25, 1);
            c[24] = HOLE_MARK;
            std::string r = recordOfColors(c);
            r[0] = static_cast<char>('0' + f);
            r[2] = static_cast<char>('a' + n);
            records.push_back(r);
        }
        dir.write("bigclr" + std::to_string(f) + ".dat", patternFile(records));
    }

    std::set<int> files, records;
    for (int seed = 0; seed < 400; ++seed) {
        SCOPED_TRACE(seed);
        // The same generator, seeded alike: the file takes the first draw.
        fake::FakePlatform other;
        con::Console replica(other.platform(), dir.path());
        replica.seedRandom(seed);
        const int expectedFile = static_cast<int>(std::floor(replica.randomUnit() * 7)) + 1;
        const int expectedRecord = static_cast<int>(std::floor(replica.randomUnit() * 23)) + 2;

        reset();
        constructBoard(seed);
        ASSERT_EQ(game->patternFileNumber, expectedFile);
        ASSERT_EQ(game->startRecordNumber, expectedRecord);
        ASSERT_EQ(game->recordsRead, expectedRecord);
        ASSERT_EQ(ch(PLAY_PAGE, 7, 17), '0' + expectedFile);
        ASSERT_EQ(ch(PLAY_PAGE, 7, 19), 'a' + expectedRecord);
        ASSERT_EQ(ch(PICTURE_PAGE, 7, 19), 'a' + expectedRecord);  // start characters...
        files.insert(expectedFile);
        records.insert(expectedRecord);
    }
    EXPECT_EQ(files.size(), 7u);
    EXPECT_EQ(*files.begin(), 1);
    EXPECT_EQ(*files.rbegin(), 7);
    EXPECT_EQ(records.size(), 23u);
    EXPECT_EQ(*records.begin(), 2);
    EXPECT_EQ(*records.rbegin(), 24);
}

// One pattern file, the record the generator is made to choose, and the board
// expected: 5 rows of 5 characters and of 5 attributes ('*' is 20, blinking red).
struct PatternCase {
    std::string name;
    std::string file;
    int record;
    std::vector<std::string> chars;
    std::vector<std::string> attrs;
    int cursorRow, cursorCol;
};
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> colorsWith(std::vector<int> base, const std::map<int, int>& changes) {
    for (auto [cell, color] : changes) base[cell - 1] = color;
    return base;
}

const std::vector<int> ONES(25, 1);
const std::vector<int> TWOS(25, 2);
const std::vector<std::string> BLOCKS(5, "█████");

std::vector<PatternCase> patternCases() {
    const std::string picture = recordOfColors(colorsWith(ONES, {{16, 4}}));
    const std::string startA = recordOfColors(colorsWith(TWOS, {{3, HOLE_MARK}}));  // row 7, col 21
    const std::string startB = recordOfColors(colorsWith(TWOS, {{9, HOLE_MARK}}));  // row 9, col 23
    const std::string noHole = recordOfColors(TWOS);
    return {
        {"SingleRecordIsItsOwnStart", patternFile({recordOfColors(colorsWith(ONES, {{7, HOLE_MARK}}))}), 17,
         BLOCKS, {"11111", "10111", "11111", "11111", "11111"}, 9, 20},
        {"FewerRecordsThanChosenGiveTheLast", patternFile({picture, startA, startB}), 20, BLOCKS,
         {"22222", "22202", "22222", "22222", "22222"}, 9, 24},
        {"ChosenRecordWhenTheFileHasIt", patternFile({picture, startA, startB}), 2, BLOCKS,
         {"22022", "22222", "22222", "22222", "22222"}, 7, 22},
        {"NoHoleMarkLeavesTheCursorRightOfCell25", patternFile({picture, noHole}), 5, BLOCKS,
         {"22222", "22222", "22222", "22222", "22222"}, 15, 26},
        {"TwoHoleMarksTheFirstIsTheHole",
         patternFile({picture, recordOfColors(colorsWith(TWOS, {{4, HOLE_MARK}, {17, HOLE_MARK}}))}), 3,
         BLOCKS, {"22202", "22222", "22222", "28222", "22222"}, 7, 24},
        // Cell 16 has a character but no colour: it keeps the picture's; 17-25 stay
        // the frame's dark grey blanks and the first of them becomes the hole.
        {"ShortOddRecordBorrowsColourAndLeavesCellsBlank", patternFile({picture, noHole.substr(0, 31)}), 2,
         {"█████", "█████", "█████", "██   ", "     "}, {"22222", "22222", "22222", "40888", "88888"}, 13,
         20},
        {"LongRecordIgnoresBytesAfterThe50th",
         patternFile({picture, noHole + std::string("\xDB\x08\xDB\x08", 4)}), 2, BLOCKS,
         {"22222", "22222", "22222", "22222", "22222"}, 15, 26},
        {"CommaSplitsALineIntoTwoRecords", patternFile({picture, startA.substr(0, 10) + "," + startB, noHole}),
         3, BLOCKS, {"22222", "22202", "22222", "22222", "22222"}, 9, 24},
        {"LeadingBlanksAreSkipped", patternFile({picture, "   " + startB}), 2, BLOCKS,
         {"22222", "22202", "22222", "22222", "22222"}, 9, 24},
        {"BlinkingColourCodeDrawsABlinkingSquare",
         patternFile({picture, recordOfColors(colorsWith(TWOS, {{3, 20}, {25, HOLE_MARK}}))}), 2, BLOCKS,
         {"22*22", "22222", "22222", "22222", "22220"}, 15, 26},
    };
}

struct PatternCaseTest : BoardFixture, ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternCaseTest, GivesItsBoardAndHole) {
    const PatternCase& c = GetParam();
    std::map<char, int> legend = hexLegend();
    legend['*'] = colors(20, 0);
    writePatterns(c.file);
    constructBoard(seedChoosing(*console, 0, c.record));
    ASSERT_EQ(game->startRecordNumber, c.record);
    for (int k = 1; k <= 25; ++k) {
        const int i = (k - 1) / 5, j = (k - 1) % 5;
        const bool hole = c.attrs[i][j] == '0';
        const int glyph = static_cast<unsigned char>(con::cp437(c.chars[i])[j]);
        EXPECT_EQ(ch(PLAY_PAGE, cellRow(k), cellCol(k)), hole ? FULL_BLOCK : glyph) << "cell " << k;
        EXPECT_EQ(attr(PLAY_PAGE, cellRow(k), cellCol(k)), legend.at(c.attrs[i][j])) << "cell " << k;
    }
    EXPECT_EQ(screen().cursorRow(), c.cursorRow);
    EXPECT_EQ(screen().cursorCol(), c.cursorCol);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternCaseTest, ::testing::ValuesIn(patternCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(BoardTest, ShortStartRecordLeavesPictureAndMiniatureCellsUndrawn) {
    writePatterns(patternFile({standardPicture(), recordOfColors(TWOS).substr(0, 31)}));
    constructBoard();
    // Cells 17-25 have no character: nothing is drawn there on either page.
    EXPECT_EQ(ch(PICTURE_PAGE, 13, 19), ' ');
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
    bool present;
    std::string file;
};
void PrintTo(const FaultyPattern& c, std::ostream* os) { *os << c.name; }

std::vector<FaultyPattern> faultyPatterns() {
    std::string highChar = standardStart();
    highChar[8] = static_cast<char>(221);  // cell 5: 221 + 35 is no character
    return {
        {"Missing", false, ""},
        {"CharacterAbove220", true, patternFile({standardPicture(), highChar})},
        {"ColourAbove31InTheStartRecord", true,
         patternFile({standardPicture(), recordOfColors(colorsWith(START_COLORS, {{6, 33}}))})},
        {"ColourAbove31InThePictureRecord", true,
         patternFile({recordOfColors(colorsWith(PICTURE_COLORS, {{2, 40}})), standardStart()})},
        {"Empty", true, ""},
        {"OnlyBlanksWhereTheStartRecordShouldBe", true, standardPicture() + "\r\n   "},
    };
}

struct FaultyPatternTest : BoardFixture, ::testing::WithParamInterface<FaultyPattern> {};

TEST_P(FaultyPatternTest, EndsTheProgramWithTheTerminatingMessage) {
    if (GetParam().present) writePatterns(GetParam().file);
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
