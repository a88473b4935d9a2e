// The small puzzle's own record files and help page: smlmove.dat and smlclock.dat
// are read, created, reset and written, and the large puzzle's are never touched.
#include "tests/unit/smallpuzzle/small_fixture.h"

namespace smallpuzzle::testing {
namespace {

using fake::SECOND;

// The length is passed because the string holds a zero byte, where a plain literal would end. The
// count is two bytes, low byte first, then two spaces: 2A 00 is 42. Both large values differ from
// the small files' 7 and 00:41, so reading the wrong file shows up in the small test.
const std::string LARGE_MOVES("\x2A\x00  ", 4);
const std::string LARGE_TIME = "03:04";

struct SmallRecords : SmallFixture {
    // The hole starts in cell 5, while a solved board has it in cell 9, so these games do not
    // begin already won.
    void patterns() { writeSmallPatterns(patternFile({recordOfColors(PICTURE), lettersWithHole(5)})); }
    void largeRecords() {
        dir.write("bigmove.dat", LARGE_MOVES);
        dir.write("bigclock.dat", LARGE_TIME);
    }
    void expectLargeRecordsUntouched() {
        EXPECT_EQ(dir.read("bigmove.dat"), LARGE_MOVES);
        EXPECT_EQ(dir.read("bigclock.dat"), LARGE_TIME);
    }
};

TEST_F(SmallRecords, ReadsItsOwnFilesAndShowsThem) {
    patterns();
    largeRecords();
    dir.write("smlmove.dat", std::string("\x07\x00  ", 4));
    dir.write("smlclock.dat", "00:41");
    fp.keys.typeChar('x', SECOND);
    EXPECT_EQ(run(), "keys");
    EXPECT_EQ(game->bestMoves, 7);
    EXPECT_EQ(game->bestTimeText, "00:41");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 11, 3, 5), "    7");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 16, 3, 5), "00:41");
    expectLargeRecordsUntouched();
}

TEST_F(SmallRecords, MissingFilesAreCreatedEmptyAndTheLargeOnesAreNotMade) {
    patterns();
    fp.keys.typeChar('x', SECOND);
    EXPECT_EQ(run(), "keys");
    EXPECT_EQ(dir.read("smlmove.dat"), "");
    EXPECT_EQ(dir.read("smlclock.dat"), "");
    EXPECT_EQ(game->bestMoves, 0);
    // Without a stored time the text is five zero characters, not an empty string, so the expected
    // value is built by count.
    EXPECT_EQ(game->bestTimeText, std::string(5, '\0'));
    EXPECT_FALSE(dir.exists("bigmove.dat"));
    EXPECT_FALSE(dir.exists("bigclock.dat"));
}

TEST_F(SmallRecords, ResetWritesTheInitialRecordsToTheSmallFilesOnly) {
    patterns();
    largeRecords();
    dir.write("smlmove.dat", std::string("\x07\x00  ", 4));
    dir.write("smlclock.dat", "00:41");
    fp.keys.fn(10, SECOND);
    fp.keys.typeChar('x', SECOND);
    EXPECT_EQ(run(), "keys");
    // 9999 is 270F in hexadecimal, stored low byte first as 0F 27 and followed by the two spaces
    // that fill the record.
    EXPECT_EQ(dir.read("smlmove.dat"), std::string("\x0F\x27  ", 4));
    EXPECT_EQ(dir.read("smlclock.dat"), "59:59");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 11, 3, 5), " 9999");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 16, 3, 5), "59:59");
    expectLargeRecordsUntouched();
}

TEST_F(SmallRecords, HelpPageInTheLargePuzzlesPlacesAndColours) {
    patterns();
    fp.keys.fn(1, SECOND);
    fp.keys.typeChar('x', SECOND);  // only F1 closes the help page
    EXPECT_EQ(run(), "keys");
    ASSERT_EQ(screen().visiblePage(), puzzle::HELP_PAGE);
    const auto& lines = SMALL.helpLines;
    ASSERT_EQ(lines.size(), 23u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // Each line is compared over the full 40 columns, so leftovers after its text would fail
        // too. A line longer than 40 would make the unsigned subtraction wrap round.
        EXPECT_EQ(cellsText(screen(), puzzle::HELP_PAGE, row, 1, 40),
                  std::string(lines[i]) + std::string(40 - lines[i].size(), ' '))
            << row;
        EXPECT_EQ(attr(puzzle::HELP_PAGE, row, 1), 2) << row;
    }
    EXPECT_EQ(lines.back(), "Press the F1 key to begin ");
    EXPECT_NE(std::string(lines[0]).find("F2"), std::string::npos);
    EXPECT_TRUE(screen().cursorVisible());
    // The last line's 26 characters end in column 26, and the cursor rests beyond them on the same
    // row.
    EXPECT_EQ(screen().cursorRow(), 23);
    EXPECT_EQ(screen().cursorCol(), 29);
}

}  // namespace
}  // namespace smallpuzzle::testing
