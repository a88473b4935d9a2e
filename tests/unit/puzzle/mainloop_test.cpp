// Start-up and the main loop: the order in which a key is tested, told by the
// tone timeline, and what each key leads to.
#include <algorithm>
#include <map>

#include "tests/support/board_helpers.h"

namespace puzzle::testing {
namespace {

using Keys = std::vector<con::Key>;

con::Key key(char c) {
    return con::Key::character(static_cast<std::uint8_t>(c));
}
// Valid for n from 1 to 10, whose PC scan codes are consecutive: fn(10) is SCAN_F1 + 9. F11 and
// F12 do not continue that run.
con::Key fn(int n) {
    return con::Key::scan(static_cast<std::uint8_t>(con::SCAN_F1 + n - 1));
}
// Esc and Return are character keys, unlike the arrows, so the loop answers Return with the tone
// of a letter, 2500/3, and not with the 2500/2 of Home.
const con::Key ESC = key(27), RETURN = key(13);
const con::Key UP = con::Key::scan(con::SCAN_UP), DOWN = con::Key::scan(con::SCAN_DOWN);
const con::Key LEFT = con::Key::scan(con::SCAN_LEFT), RIGHT = con::Key::scan(con::SCAN_RIGHT);
const con::Key HOME = con::Key::scan(71), END = con::Key::scan(79), PAGE_UP = con::Key::scan(73);
const con::Key PAGE_DOWN = con::Key::scan(81), INSERT = con::Key::scan(82), DELETE = con::Key::scan(83);

// The constructor writes the patterns because they must exist before run(). A test that needs
// another start position writes its own over them first, as the solving test does.
struct MainLoopTest : BoardFixture {
    MainLoopTest() { writePatterns(patternFile({standardPicture(), standardStart()})); }

    // The gap is the time before each key, the first one included. With 0 every key is already
    // waiting when the loop first polls.
    void type(const Keys& keys, fake::Micros gap) {
        for (const con::Key& k : keys) fp.keys.type(k, gap);
    }
    // The tones after the one of board construction.
    std::vector<std::string> loopTones() {
        // Each entry reads frequency/length in clock ticks, or "bell". ADD_FAILURE is used because
        // the ASSERT macros need a function returning void; the whole list is still returned, so
        // the caller's comparison shows what did sound.
        std::vector<std::string> all = toneList(fp.audio);
        if (all.empty() || all.front() != "5000/4") {
            ADD_FAILURE() << "board construction's tone is missing";
            return all;
        }
        return std::vector<std::string>(all.begin() + 1, all.end());
    }
};

TEST_F(MainLoopTest, KeysTypedDuringStartUpAreHandledInOrderBeforeTheClockStarts) {
    // All waiting when the loop first polls: a letter, F5, an arrow, a keypad digit, Esc.
    type({key('x'), fn(5), LEFT, key('7'), ESC}, 0);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(loopTones(), (std::vector<std::string>{"2500/3", "2500/2", "50/2", "2500/3"}));
    EXPECT_EQ(game->moveCount, 1);
    EXPECT_FALSE(game->clock.clockStarted);
    EXPECT_TRUE(game->clock.elapsedText.empty());
}

// Ninety-one arrows typed at once, then Esc: the first is read at once, fifteen
// wait (Esc the last of them), the rest are refused with one short tone of the
// keyboard's, and the puzzle leaves for the menu after fifteen moves, not ninety.
TEST_F(MainLoopTest, TypeAheadIsHeldToFifteenKeysAndEscIsNotLostBehindThem) {
    Keys keys;
    for (int i = 0; i < 45; ++i) {
        keys.push_back(LEFT);
        keys.push_back(RIGHT);
    }
    fp.keys.type(LEFT, fake::SECOND);  // in play, once start-up's tone is over: then all at once
    type(keys, 0);
    type({ESC}, 0);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(game->moveCount, 15);  // the first, read alone, and fourteen waiting
    const std::vector<std::string> tones = loopTones();
    EXPECT_EQ(
        std::count(tones.begin(), tones.end(), "50/2") + std::count(tones.begin(), tones.end(), "2500/3"), 15)
        << ::testing::PrintToString(tones);
    EXPECT_EQ(std::count(tones.begin(), tones.end(), "800/1"), 1) << "one refusal tone, not seventy-five";
}

struct Dispatch {
    std::string name;
    Keys keys;  // Esc is typed after them
    std::vector<std::string> tones;
    long moves;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Dispatch; it makes failures show the case's name.
void PrintTo(const Dispatch& c, std::ostream* os) {
    *os << c.name;
}

// The hole starts in cell 13, so two LEFT moves take it to cells 14 and 15 and the third is
// refused with 2500/3, leaving moves at 2. After F9 the ending key is tested only against what
// follows: F1, arrows and Esc still act, while F2, F9 and F10 merely sound 2500/3.
std::vector<Dispatch> dispatchCases() {
    return {
        {"HelpClosedWithF1IsFollowedByTheShortTone", {fn(1), key('x'), fn(1)}, {"bell", "2500/3"}, 0},
        {"PeekAddsNoToneOfItsOwn", {fn(2), fn(2)}, {}, 0},
        {"ResetAddsNoToneOfItsOwn", {fn(10)}, {"5000/3", "5000/3"}, 0},
        {"ArrowMovesThenTheLowTone", {UP}, {"50/2"}, 1},
        {"RefusedArrowOnlySoundsItsRefusal", {LEFT, LEFT, LEFT}, {"50/2", "50/2", "2500/3"}, 2},
        // The key that ends a time-out is tested on.
        {"TimeOutEndedByEscLeaves", {fn(9)}, {"500/5"}, 0},
        {"TimeOutEndedByF1OpensHelp", {fn(9), fn(1), key('x'), fn(1)}, {"500/5", "bell", "2500/3"}, 0},
        {"TimeOutEndedByAnArrowMoves", {fn(9), RIGHT}, {"500/5", "50/2"}, 1},
        {"TimeOutEndedByF2OnlyTones", {fn(9), fn(2)}, {"500/5", "2500/3"}, 0},
        {"TimeOutEndedByF9OnlyTones", {fn(9), fn(9)}, {"500/5", "2500/3"}, 0},
        {"TimeOutEndedByF10OnlyTones", {fn(9), fn(10)}, {"500/5", "2500/3"}, 0},
        {"TimeOutEndedByReturnOnlyTones", {fn(9), RETURN}, {"500/5", "2500/3"}, 0},
        {"TimeOutEndedByALetterOnlyTones", {fn(9), key('q')}, {"500/5", "2500/3"}, 0},
        {"TimeOutEndedByAnExtendedKeyTonesShorter", {fn(9), HOME}, {"500/5", "2500/2"}, 0},
    };
}

struct DispatchTest : MainLoopTest, ::testing::WithParamInterface<Dispatch> {};

TEST_P(DispatchTest, SoundsAndActsInTheLoopsOrder) {
    const Dispatch& d = GetParam();
    type(d.keys, 500 * fake::MS);
    fp.keys.esc(500 * fake::MS);  // also what ends the time-out of the first case
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(loopTones(), d.tones);
    EXPECT_EQ(game->moveCount, d.moves);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Keys, DispatchTest, ::testing::ValuesIn(dispatchCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(MainLoopTest, KeysWithoutUseOnlySoundTheirTones) {
    const struct {
        const char* name;
        con::Key key;
        const char* tone;
    } cases[] = {
        {"F5", fn(5), "2500/2"},        {"F6", fn(6), "2500/2"},
        {"F7", fn(7), "2500/2"},        {"F8", fn(8), "2500/2"},
        {"Home", HOME, "2500/2"},       {"End", END, "2500/2"},
        {"Page Up", PAGE_UP, "2500/2"}, {"Page Down", PAGE_DOWN, "2500/2"},
        {"Insert", INSERT, "2500/2"},   {"Delete", DELETE, "2500/2"},
        {"space", key(' '), "2500/3"},  {"Return", RETURN, "2500/3"},
        {"a", key('a'), "2500/3"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        fp.keys.type(c.key, 300 * fake::MS);
        expected.push_back(c.tone);
    }
    for (char digit = '0'; digit <= '9'; ++digit) {  // the keypad's digits with Num Lock on
        fp.keys.typeChar(digit, 300 * fake::MS);
        expected.push_back("2500/3");
    }
    fp.keys.tail = 2 * fake::SECOND;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(loopTones(), expected);
    EXPECT_EQ(game->moveCount, 0);
    // The board is as constructed: the hole in cell 13, the cursor right of it.
    for (int k = 1; k <= 25; ++k)
        EXPECT_EQ(attr(PLAY_PAGE, cellRow(k), cellCol(k)), k == 13 ? 0 : START_COLORS[k - 1]) << "cell " << k;
    EXPECT_EQ(screen().cursorRow(), 11);
    EXPECT_EQ(screen().cursorCol(), 22);
}

TEST_F(MainLoopTest, IdlePollsRefreshTheClockAndKeepTheCursorOnTheHole) {
    fp.keys.tail = 3 * fake::SECOND + 500 * fake::MS;
    ASSERT_EQ(run(), "keys");
    EXPECT_TRUE(game->clock.clockStarted);
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 12, 33, 5), "00:03");
    EXPECT_EQ(screen().cursorRow(), 11);
    EXPECT_EQ(screen().cursorCol(), 22);
    EXPECT_EQ(loopTones(), std::vector<std::string>{});
}

TEST_F(MainLoopTest, EscClearsThePageShowsPleaseWaitAndStartsTheMenu) {
    fp.keys.esc(1 * fake::SECOND);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(fp.launcher.started, std::vector<std::string>{"zembrak"});
    for (int row = 1; row <= 25; ++row) {
        const std::string expected =
            row == 12 ? std::string(13, ' ') + "Please Wait!" + std::string(15, ' ') : std::string(40, ' ');
        EXPECT_EQ(cellsText(screen(), PLAY_PAGE, row, 1, 40), expected) << "row " << row;
    }
    // Colour 30 is 14 plus 16 for blinking. The text's 12 characters fill columns 14 to 25.
    for (int col = 14; col <= 25; ++col) EXPECT_EQ(attr(PLAY_PAGE, 12, col), colors(30, 0));
    EXPECT_EQ(screen().foreground(), 7);
    EXPECT_EQ(screen().background(), 0);
}

TEST_F(MainLoopTest, SolvingMoveIsCelebratedWithoutTheLowTone) {
    // One move from solved: the hole in cell 20, the square of cell 20 below it.
    std::vector<int> start = PICTURE_COLORS;
    // Indexes are zero-based: 19 is cell 20 and 24 is cell 25. The up arrow slides the square from
    // cell 25 into cell 20, which completes the picture.
    start[19] = HOLE_MARK;
    start[24] = PICTURE_COLORS[19];
    writePatterns(patternFile({standardPicture(), recordOfColors(start)}));
    fp.keys.up(500 * fake::MS);
    fp.keys.esc(60 * fake::SECOND);
    ASSERT_EQ(run(), "zembrak");
    const std::vector<std::string> tones = loopTones();
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones.front(), "360/1");  // the rising sweep follows the move at once
    // The whole run is searched, so a low tone delayed until after the celebration would fail too.
    EXPECT_EQ(std::count(tones.begin(), tones.end(), "50/2"), 0);
    EXPECT_EQ(game->moveCount, 1);
}

}  // namespace
}  // namespace puzzle::testing

namespace puzzle::testing {
namespace {

// F4 makes one square blink, the one the next move of the solution slides;
// nothing moves and nothing is counted; the next key ends the blink.
TEST_F(MainLoopTest, F4BlinksTheSquareOfTheNextMoveAndMovesNothing) {
    type({fn(4)}, 0);
    fp.keys.tail = 2 * fake::SECOND;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(game->moveCount, 0);
    EXPECT_TRUE(game->helped);
    ASSERT_FALSE(game->hintMoves.empty());
    int blinking = 0, blinkingCell = 0;
    for (int k = 1; k <= 25; ++k)
        if (attr(PLAY_PAGE, cellRow(k), cellCol(k)) & 0x80) {
            ++blinking;
            blinkingCell = k;
        }
    ASSERT_EQ(blinking, 1);
    // The hole is cell 13: the square that slides into it is its neighbour on the arrow's far side.
    const std::map<std::uint8_t, int> sourceOf = {
        {con::SCAN_UP, 18}, {con::SCAN_DOWN, 8}, {con::SCAN_LEFT, 14}, {con::SCAN_RIGHT, 12}};
    EXPECT_EQ(blinkingCell, sourceOf.at(game->hintMoves.front()));
    EXPECT_EQ(attr(PLAY_PAGE, cellRow(blinkingCell), cellCol(blinkingCell)) & 0x7F,
              START_COLORS[blinkingCell - 1]);
}

}  // namespace
}  // namespace puzzle::testing
