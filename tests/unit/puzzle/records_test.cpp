// The records of both puzzles on real files in a temporary directory: loading, the
// end-of-game update, the 16-bit field, the reset on F10 and what it shows; the
// small puzzle's own files, which leave the large puzzle's untouched.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tests/support/puzzle_fixture.h"
#include "tests/support/small_fixture.h"

namespace puzzle::testing {
namespace {

using fake::MS;
using fake::SECOND;

const std::string NULS(5, '\0');

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

struct RecordsTest : PuzzleFixture {
    void preparePlayPage() {
        console->setTextMode40();
        console->selectPages(PLAY_PAGE, PLAY_PAGE);
        console->setColors(2, 0);
        console->clearPage();
    }
    std::string cells(int row, int col, int n) {
        std::string s;
        for (int c = col; c < col + n; ++c) s += static_cast<char>(ch(PLAY_PAGE, row, c));
        return s;
    }
    // A finished game of `moves` moves and `seconds` of play, as the clock left it.
    void finishGame(long moves, long seconds, const std::string& text) {
        game->moveCount = moves;
        game->clock.elapsedSeconds = seconds;
        game->clock.elapsedText = text;
        game->clock.clockStarted = !text.empty();  // the clock shows from its first refresh
    }
};

struct LoadCase {
    std::string moveFile;
    long bestMoves;
    std::string timeFile;
    std::string bestTimeText;
};

struct Load : RecordsTest, ::testing::WithParamInterface<LoadCase> {};

TEST_P(Load, ReadsRecordOneOfEachFile) {
    const LoadCase& c = GetParam();
    dir.write("bigmove.dat", c.moveFile);
    dir.write("bigclock.dat", c.timeFile);
    game->loadRecords();
    EXPECT_EQ(game->records.bestMoves, c.bestMoves);
    EXPECT_EQ(game->records.bestTimeText, c.bestTimeText);
    // Reading changes nothing.
    EXPECT_EQ(dir.read("bigmove.dat"), c.moveFile);
    EXPECT_EQ(dir.read("bigclock.dat"), c.timeFile);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Load,
    ::testing::Values(LoadCase{"", 0, "", NULS},                                        // empty files
                      LoadCase{bytes({0x39, 0x00, 0x20, 0x20}), 57, "03:12", "03:12"},  //
                      LoadCase{bytes({0x0F, 0x27, 0x20, 0x20}), 9999, "59:59", "59:59"},
                      LoadCase{bytes({0xFF, 0xFF, 0x20, 0x20}), -1, "12", std::string("12\0\0\0", 5)},
                      LoadCase{bytes({0x00, 0x80}), -32768, "10:00 and more", "10:00"},
                      LoadCase{bytes({0x05}), 5, "\xB0\xB1:\xB2\xB3", "\xB0\xB1:\xB2\xB3"},
                      LoadCase{bytes({0x10, 0x00, 0x41, 0x42, 0x09, 0x09}), 16, "ab",
                               std::string("ab\0\0\0", 5)}));

TEST_F(RecordsTest, MissingFilesAreCreatedEmptyAndNeverBeaten) {
    game->loadRecords();
    EXPECT_TRUE(dir.exists("bigmove.dat"));
    EXPECT_TRUE(dir.exists("bigclock.dat"));
    finishGame(57, 192, "03:12");
    game->saveRecords();
    EXPECT_EQ(dir.read("bigmove.dat"), "");
    EXPECT_EQ(dir.read("bigclock.dat"), "");
}

// The whole start-up with no record files: the box shows 0 and five blank cells.
TEST_F(RecordsTest, FreshFilesShowZeroAndBlanks) {
    std::vector<int> colors(25, 1);
    colors[24] = HOLE_MARK;
    writePatterns(patternFile({recordOfColors(colors)}));
    fp.keys.tail = 2 * SECOND;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(cells(11, 3, 5), "    0");
    EXPECT_EQ(cells(16, 3, 5), NULS);
    for (int col = 3; col <= 7; ++col) EXPECT_EQ(con::cp437ToUnicode(fp.display.last.at(16, col).ch), U' ');
    EXPECT_EQ(dir.read("bigmove.dat"), "");
    EXPECT_EQ(dir.read("bigclock.dat"), "");
}

struct SaveCase {
    const char* name;
    std::string moveFile, timeFile;
    long moves, seconds;
    std::string text;
    std::string moveAfter, timeAfter;  // the files after the update
};

struct Save : RecordsTest, ::testing::WithParamInterface<SaveCase> {};

TEST_P(Save, WritesOnlyTheRecordsBeaten) {
    const SaveCase& c = GetParam();
    dir.write("bigmove.dat", c.moveFile);
    dir.write("bigclock.dat", c.timeFile);
    game->loadRecords();
    finishGame(c.moves, c.seconds, c.text);
    game->saveRecords();
    EXPECT_EQ(dir.read("bigmove.dat"), c.moveAfter) << c.name;
    EXPECT_EQ(dir.read("bigclock.dat"), c.timeAfter) << c.name;
}

const std::string REC_9999 = bytes({0x0F, 0x27, 0x20, 0x20});
const std::string REC_57 = bytes({0x39, 0x00, 0x20, 0x20});

INSTANTIATE_TEST_SUITE_P(
    Games, Save,
    ::testing::Values(SaveCase{"57 against 9999", REC_9999, "59:59", 57, 600, "10:00", REC_57, "10:00"},
                      SaveCase{"equal records", REC_57, "10:00", 57, 600, "10:00", REC_57, "10:00"},
                      SaveCase{"one better each", REC_57, "10:00", 56, 599, "09:59",
                               bytes({0x38, 0x00, 0x20, 0x20}), "09:59"},
                      SaveCase{"worse", REC_57, "10:00", 58, 601, "10:01", REC_57, "10:00"},
                      SaveCase{"record -1 is never beaten", bytes({0xFF, 0xFF, 0x20, 0x20}), "10:00", 1, 700,
                               "11:40", bytes({0xFF, 0xFF, 0x20, 0x20}), "10:00"},
                      // Byte values above 127 compare as large, not as negative characters.
                      SaveCase{"high bytes", REC_57, "\xB0\xB0:\xB0\xB0", 60, 61, "01:01", REC_57, "01:01"},
                      SaveCase{"NUL record time", REC_57, NULS, 60, 61, "01:01", REC_57, NULS},
                      // Games of an hour or more: the hour rule's table in the win test.
                      SaveCase{"just under the hour", REC_9999, "59:59", 9000, 3598, "59:58",
                               bytes({0x28, 0x23, 0x20, 0x20}), "59:58"},
                      // Solved by typed-ahead keys before the clock first showed: no time to store.
                      SaveCase{"clock never shown", REC_9999, "59:59", 3, 0, "",
                               bytes({0x03, 0x00, 0x20, 0x20}), "59:59"},
                      // Only record 1 is rewritten; the rest of a longer file stays.
                      SaveCase{"longer files", REC_9999 + "tail", "59:59 and so on", 57, 600, "10:00",
                               REC_57 + "tail", "10:00 and so on"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

// The 2-byte field holds -32768 to 32767; counts beyond are stored at its ends.
TEST_F(RecordsTest, MovesFieldIsSixteenBitsClamped) {
    const std::vector<std::pair<long, std::string>> cases = {
        {57, bytes({0x39, 0x00})},    {9999, bytes({0x0F, 0x27})},   {-1, bytes({0xFF, 0xFF})},
        {32767, bytes({0xFF, 0x7F})}, {32768, bytes({0xFF, 0x7F})},  {40000, bytes({0xFF, 0x7F})},
        {99999, bytes({0xFF, 0x7F})}, {-32768, bytes({0x00, 0x80})}, {-40000, bytes({0x00, 0x80})},
        {256, bytes({0x00, 0x01})},
    };
    game->loadRecords();
    for (const auto& [count, field] : cases) {
        game->saveMovesRecord(count);
        EXPECT_EQ(dir.read("bigmove.dat"), field + "  ") << count;
    }
}

// After a reset a game of 40000 moves beats the 99999 held in memory.
TEST_F(RecordsTest, FortyThousandMovesAfterResetStoreAs32767) {
    preparePlayPage();
    game->loadRecords();
    game->resetRecords();
    finishGame(40000, 3000, "50:00");
    game->saveRecords();
    EXPECT_EQ(dir.read("bigmove.dat"), bytes({0xFF, 0x7F, 0x20, 0x20}));
    EXPECT_EQ(dir.read("bigclock.dat"), "50:00");
    game->loadRecords();
    EXPECT_EQ(game->records.bestMoves, 32767);
}

TEST_F(RecordsTest, ResetWritesShowsAndRaisesTheMemoryRecord) {
    dir.write("bigmove.dat", REC_57 + "keep");
    dir.write("bigclock.dat", "03:12 keep");
    preparePlayPage();
    game->loadRecords();
    game->moveCount = 12;
    game->clock.clockStarted = true;
    game->clock.elapsedText = "00:42";
    console->setCursor(13, 20);
    game->resetRecords();

    EXPECT_EQ(dir.read("bigmove.dat"), REC_9999 + "keep");
    EXPECT_EQ(dir.read("bigclock.dat"), "59:59 keep");
    EXPECT_EQ(game->records.bestMoves, 99999);
    EXPECT_EQ(game->records.bestTimeText, "59:59");

    // The box shows the file's values at once, in yellow.
    EXPECT_EQ(cells(11, 3, 5), " 9999");
    EXPECT_EQ(cells(16, 3, 5), "59:59");
    for (int col = 3; col <= 7; ++col) {
        EXPECT_EQ(attr(PLAY_PAGE, 11, col), 14) << col;
        EXPECT_EQ(attr(PLAY_PAGE, 16, col), 14) << col;
    }
    // Play goes on where it was, with its count and clock.
    EXPECT_EQ(console->cursorRow(), 13);
    EXPECT_EQ(console->cursorCol(), 20);
    EXPECT_EQ(screen().foreground(), 2);
    EXPECT_EQ(screen().background(), 0);
    EXPECT_EQ(game->moveCount, 12);
    EXPECT_EQ(game->clock.elapsedText, "00:42");

    // Two 5000 Hz tones of 3 ticks, back to back.
    const auto tones = fp.audio.nonBells();
    ASSERT_EQ(tones.size(), 2u);
    const fake::Micros threeTicks = std::llround(3 * 1e6 / con::TICKS_PER_SECOND);
    for (const fake::ToneEvent& t : tones) {
        EXPECT_EQ(t.hz, 5000);
        EXPECT_EQ(t.t1 - t.t0, threeTicks);
    }
    EXPECT_EQ(tones[1].t0, tones[0].t1);

    // Any game of this run now sets both records, and the next run reads 9999.
    game->moveCount = 9999;
    game->clock.elapsedSeconds = 3598;
    game->clock.elapsedText = "59:58";
    game->saveRecords();
    EXPECT_EQ(dir.read("bigmove.dat"), REC_9999 + "keep");
    EXPECT_EQ(dir.read("bigclock.dat"), "59:58 keep");
    game->loadRecords();
    EXPECT_EQ(game->records.bestMoves, 9999);
}

// F10 in a running game: the exact bytes, and the box in yellow straight away.
TEST_F(RecordsTest, ResetKeyInAGame) {
    std::vector<int> colors(25, 1);
    colors[24] = HOLE_MARK;
    writePatterns(patternFile({recordOfColors(colors)}));
    fp.keys.fn(10, 3 * SECOND);
    fp.keys.tail = 200 * MS;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(dir.read("bigmove.dat"), REC_9999);
    EXPECT_EQ(dir.read("bigclock.dat"), "59:59");
    EXPECT_EQ(cells(11, 3, 5), " 9999");
    EXPECT_EQ(cells(16, 3, 5), "59:59");
    EXPECT_EQ(attr(PLAY_PAGE, 11, 7), 14);
    EXPECT_EQ(attr(PLAY_PAGE, 16, 3), 14);
    // The cursor still marks the hole in the corner.
    EXPECT_EQ(console->cursorRow(), 15);
    EXPECT_EQ(console->cursorCol(), 26);
}

TEST_F(RecordsTest, ResumePlayPutsBackTheCursorAndColors) {
    preparePlayPage();
    console->setCursor(9, 18);
    const SavedCursor hole(*console);
    console->setCursor(2, 2);
    console->setColors(20, 3);
    game->resumePlay(hole);
    EXPECT_EQ(console->cursorRow(), 9);
    EXPECT_EQ(console->cursorCol(), 18);
    EXPECT_EQ(screen().foreground(), 2);
    EXPECT_EQ(screen().background(), 0);
}

}  // namespace
}  // namespace puzzle::testing

// --- the small puzzle ------------------------------------------------------------

namespace smallpuzzle::testing {
namespace {

using fake::SECOND;

const std::string LARGE_MOVES("\x2A\x00  ", 4);
const std::string LARGE_TIME = "03:04";

struct SmallRecords : SmallFixture {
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
    EXPECT_EQ(game->records.bestMoves, 7);
    EXPECT_EQ(game->records.bestTimeText, "00:41");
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
    EXPECT_EQ(game->records.bestMoves, 0);
    EXPECT_EQ(game->records.bestTimeText, std::string(5, '\0'));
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
    EXPECT_EQ(dir.read("smlmove.dat"), std::string("\x0F\x27  ", 4));
    EXPECT_EQ(dir.read("smlclock.dat"), "59:59");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 11, 3, 5), " 9999");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 16, 3, 5), "59:59");
    expectLargeRecordsUntouched();
}

}  // namespace
}  // namespace smallpuzzle::testing
