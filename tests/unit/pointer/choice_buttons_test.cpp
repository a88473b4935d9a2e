// Presses where a program waits for a choice: the verdict's two texts, with the
// celebration before it taking none, and the menu's three choices; a press
// anywhere else does nothing there, not even the bell.
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "menu/menu.h"
#include "tests/support/board_helpers.h"
#include "tests/unit/pointer/presshelpers.h"

namespace puzzle::testing {
namespace {

using fake::MS;
using fake::SECOND;
using pointer::testing::findText;
using pointer::testing::Found;

const std::string REC_9999 = std::string("\x0F\x27\x20\x20", 4);
const std::string REC_2 = std::string("\x02\x00\x20\x20", 4);

// The picture, and a start two squares from it along the bottom row: the hole in
// cell 23, the squares of cells 23 and 24 one place to the right. A press on cell 25
// slides both and solves the board.
std::string twoSquaresFromSolved() {
    std::vector<int> start = PICTURE_COLORS;
    start[22] = HOLE_MARK;
    start[23] = PICTURE_COLORS[22];
    start[24] = PICTURE_COLORS[23];
    return patternFile({standardPicture(), recordOfColors(start)});
}

struct VerdictPressTest : BoardFixture {
    VerdictPressTest() {
        writePatterns(twoSquaresFromSolved());
        dir.write("bigmove.dat", REC_9999);
        dir.write("bigclock.dat", "59:59");
    }
    // Plays the game to its verdict with one press, the choice still to come.
    void solveWithOnePress() { fp.keys.press(cellRow(25), cellCol(25), 3 * SECOND); }
};

TEST_F(VerdictPressTest, OnePressSlidesTwoSquaresAndTheSecondWins) {
    solveWithOnePress();
    fp.keys.tail = 30 * SECOND;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(game->moveCount, 2);
    const std::vector<std::string> tones = toneList(fp.audio);
    ASSERT_GE(tones.size(), 3u);
    EXPECT_EQ(tones[1], "50/2") << "the first square is an accepted move with its tone";
    EXPECT_EQ(tones[2], "360/1") << "the second solves the board: the celebration, no tone of its own";
    EXPECT_NO_FATAL_FAILURE(findText(screen(), PLAY_PAGE, "RETURN key to PLAY AGAIN"));
}

// One cell of one of the choices' texts: each case plays a game of its own, so the
// clock runs from its first poll and the time record is beaten too.
struct ChoiceCell {
    std::string text;
    std::string program;
    int offset;  // from the text's first cell
};
void PrintTo(const ChoiceCell& c, std::ostream* os) {
    *os << c.text << " +" << c.offset;
}

std::vector<ChoiceCell> choiceCells() {
    std::vector<ChoiceCell> cells;
    for (const auto& [text, program] : {std::pair<std::string, std::string>{"Esc for MENU", "zembrak"},
                                        {"RETURN key to PLAY AGAIN ", "vorlith"}})
        for (int n = 0; n < static_cast<int>(text.size()); ++n) cells.push_back({text, program, n});
    return cells;
}

struct ChoicePress : VerdictPressTest, ::testing::WithParamInterface<ChoiceCell> {
    // Where the text stands under a verdict, drawn apart on a console of its own.
    Found underVerdict(const std::string& text) {
        fake::FakePlatform other;
        con::Console c{other.platform(), dir.path()};
        Game g{c, LARGE_PUZZLE};
        c.setTextMode40();
        g.showVerdict();
        return findText(c.screen(), PLAY_PAGE, text);
    }
};

TEST_P(ChoicePress, ActsAsItsKeyAndSavesTheRecords) {
    const ChoiceCell& c = GetParam();
    const Found at = underVerdict(c.text);
    ASSERT_GT(at.length, c.offset);
    solveWithOnePress();
    fp.keys.press(at.row, at.col + c.offset, 30 * SECOND);
    ASSERT_EQ(run(), c.program);
    EXPECT_EQ(dir.read("bigmove.dat"), REC_2);
    EXPECT_EQ(dir.read("bigclock.dat"), "00:03");
    EXPECT_EQ(fp.audio.bellCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Verdict, ChoicePress, ::testing::ValuesIn(choiceCells()));

TEST_F(VerdictPressTest, PressesOffTheChoicesAndDuringTheCelebrationDoNothing) {
    solveWithOnePress();
    // During the celebration, on where the choices will stand.
    fp.keys.press(23, 10, 2 * SECOND);
    fp.keys.press(22, 16, 2 * SECOND);
    // On the verdict, beside the choices and on its other texts.
    fp.keys.press(22, 14, 30 * SECOND);
    fp.keys.press(22, 27, SECOND);
    fp.keys.press(23, 7, SECOND);
    fp.keys.press(23, 33, SECOND);
    fp.keys.press(24, 10, SECOND);
    fp.keys.press(6, 12, SECOND);
    fp.keys.typeChar('x', SECOND);
    fp.keys.tail = 10 * SECOND;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(fp.audio.bellCount(), 1) << "only the key rings the bell";
    EXPECT_TRUE(fp.launcher.started.empty());
    EXPECT_EQ(dir.read("bigmove.dat"), REC_9999) << "nothing chosen, nothing saved";
}

// --- the menu ------------------------------------------------------------------------

struct MenuPressTest : ::testing::Test {
    support::ScratchDir dir;
    fake::FakePlatform fp;
    con::Console console{fp.platform(), dir.path()};
    MenuPressTest() { fp.launcher.missing.clear(); }

    std::string runMenu() {
        return fake::stoppedBy([&] { menu::runMenu(console); });
    }
};

TEST_F(MenuPressTest, EveryCellOfAChoicesLineChoosesIt) {
    struct Choice {
        std::string text;
        std::string outcome;
    };
    for (const Choice& c : {Choice{"1..SMALL PUZZLE", "brenquo"}, Choice{"2..LARGE PUZZLE", "vorlith"},
                            Choice{"3..QUIT", "end"}}) {
        fp.keys.tail = SECOND;
        ASSERT_EQ(runMenu(), "keys");
        const Found at = findText(console.screen(), 0, c.text);
        ASSERT_GT(at.length, 0);
        for (int col = at.col; col < at.col + at.length; ++col) {
            SCOPED_TRACE(c.text + ", column " + std::to_string(col));
            fake::FakePlatform platform;
            platform.launcher.missing.clear();
            con::Console fresh{platform.platform(), dir.path()};
            platform.keys.press(at.row, col, 200 * MS);
            const std::string outcome = fake::stoppedBy([&] { menu::runMenu(fresh); });
            EXPECT_EQ(outcome, c.outcome);
            EXPECT_EQ(platform.audio.bellCount(), 0);
        }
    }
}

TEST_F(MenuPressTest, APressOffTheChoicesDoesNothingNotEvenTheBell) {
    const std::vector<std::pair<int, int>> cells = {{10, 12}, {10, 28}, {12, 12}, {12, 28}, {14, 12},
                                                    {14, 20}, {11, 15}, {2, 15},  {18, 5},  {25, 40}};
    for (const auto& [row, col] : cells) fp.keys.press(row, col, 200 * MS);
    fp.keys.typeChar('2', 200 * MS);
    ASSERT_EQ(runMenu(), "vorlith");
    EXPECT_EQ(fp.audio.bellCount(), 0);
    EXPECT_EQ(menu::choiceAt(con::Press::at(12, 27)), 2) << "the line's last character";
    EXPECT_EQ(menu::choiceAt(con::Press::at(12, 28)), 0);
}

}  // namespace
}  // namespace puzzle::testing
