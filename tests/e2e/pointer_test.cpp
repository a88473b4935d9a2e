// Mouse presses in a real terminal: the clicks libvterm reports in the SGR form move
// squares and press the legends, at 40 and 80 columns and centred in a larger
// terminal; the terminal reports the mouse while a program runs and is left with
// reporting off at every way out; and a whole small game is won by presses alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/support/fastclock.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"
#include "tests/support/screenparts.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
using fixtures::Board;

constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1000l";

struct Size {
    int rows, cols;
    bool centred;
};
std::string sizeName(const testing::TestParamInfo<Size>& info) {
    return std::to_string(info.param.cols) + "x" + std::to_string(info.param.rows);
}

struct Large {
    e2e::ScratchDir dir;
    e2e::Session s;
    explicit Large(Size size = {25, 80, false}, const char* program = "./vorlith")
        : s(prepare(dir, size, program)) {}
    static e2e::Options prepare(const e2e::ScratchDir& dir, Size size, const char* program) {
        fixtures::layOut(dir);
        return {.argv = {program},
                .workdir = dir.path(),
                .rows = size.rows,
                .cols = size.cols,
                .centred = size.centred};
    }
    bool playing() {
        return s.waitFor([&] { return screenparts::clockShows(s) && s.pageText(20, 29, 9) == "F2 = PEEK"; });
    }
    bool shows(const Board& board, const std::string& count) {
        return s.waitFor([&] {
            return fixtures::pageMismatches(s, fixtures::playingScreen(board, count), std::min(s.rows(), 25))
                .empty();
        });
    }
};

class Presses : public testing::TestWithParam<Size> {};

// The start has its hole in cell 13, in the middle.
TEST_P(Presses, SlideSquaresAndPressTheHelpLegend) {
    Large g(GetParam());
    auto& s = g.s;
    ASSERT_TRUE(g.playing()) << s.dump();
    EXPECT_TRUE(s.mouseReporting());
    EXPECT_TRUE(s.click(1, 1).starts_with("\x1b[<0;1;1M")) << "the SGR form was asked for";

    Board board;
    ASSERT_TRUE(s.clickPage(fixtures::cellRow(11), fixtures::cellCol(11)));  // two left of the hole
    board.slide("right");
    board.slide("right");
    ASSERT_TRUE(g.shows(board, "   2")) << s.dump();
    ASSERT_TRUE(s.clickPage(fixtures::cellRow(1), fixtures::cellCol(1), true));  // two above, second column
    board.slide("down");
    board.slide("down");
    ASSERT_TRUE(g.shows(board, "   4")) << s.dump();
    ASSERT_TRUE(s.clickPage(fixtures::cellRow(7), fixtures::cellCol(7)));  // in neither line: refused
    ASSERT_TRUE(s.clickPage(8, 17));                                       // the grid between squares
    ASSERT_TRUE(s.clickPage(fixtures::cellRow(2), fixtures::cellCol(2)));  // one right of the hole
    board.slide("left");
    ASSERT_TRUE(g.shows(board, "   5")) << s.dump();

    ASSERT_TRUE(s.clickPage(19, 10));  // the last letter of "F1 = HELP"
    ASSERT_TRUE(s.waitForPageText(23, 1, "Press the F1 key to begin")) << s.dump();
    ASSERT_TRUE(s.clickPage(3, 3));
    ASSERT_TRUE(g.shows(board, "   5")) << s.dump();

    ASSERT_TRUE(s.clickPage(23, 29));  // "Esc = MENU"
    ASSERT_TRUE(s.waitForPageText(2, 14, "TESSELMORAVINE")) << s.dump();
    EXPECT_TRUE(s.waitFor([&] { return s.mouseReporting(); })) << "the menu reports the mouse again";
    ASSERT_TRUE(s.clickPage(14, 19));  // "3..QUIT"
    const auto status = s.waitExit(5s);
    ASSERT_TRUE(status) << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << e2e::describe(*status);
    EXPECT_TRUE(s.waitFor([&] { return !s.mouseReporting(); })) << "its last bytes switch reporting off";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Presses,
                         testing::Values(Size{25, 80, false}, Size{25, 40, false}, Size{24, 80, false},
                                         Size{31, 100, true}, Size{27, 61, true}),
                         sizeName);

// --- every way out ----------------------------------------------------------------------

enum class Way { QuitByPress, ErrorReport, HandOverAndQuit, Term, HangUp, Interrupt, Segfault, Abort };
struct WayOut {
    const char* name;
    Way way;
};

class WaysOut : public testing::TestWithParam<WayOut> {
protected:
    static void SetUpTestSuite() {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);  // the fatal signals below leave no core files
    }
};

// Everything the programs wrote, in one piece.
std::string written(const e2e::Session& s) {
    std::string all;
    for (const e2e::OutputChunk& c : s.output()) all += c.bytes;
    return all;
}

TEST_P(WaysOut, TheTerminalIsLeftWithMouseReportingOff) {
    const Way way = GetParam().way;
    const bool fromMenu = way == Way::QuitByPress || way == Way::ErrorReport;
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s({.argv = {fromMenu ? "./zembrak" : "./vorlith"}, .workdir = dir.path()});
    if (fromMenu)
        ASSERT_TRUE(s.waitForPageText(14, 13, "3..QUIT")) << s.dump();
    else
        ASSERT_TRUE(s.waitFor([&] { return screenparts::clockShows(s); })) << s.dump();
    ASSERT_TRUE(s.waitFor([&] { return s.mouseReporting(); })) << s.dump();

    int signal = 0;
    switch (way) {
        case Way::QuitByPress:
            ASSERT_TRUE(s.clickPage(14, 13));
            break;
        case Way::ErrorReport:  // brenquo is missing from this directory
            ASSERT_TRUE(s.clickPage(10, 20));
            ASSERT_TRUE(s.waitForPageContains("Hit any key to return to system")) << s.dump();
            s.clickPage(5, 5);  // a press is no key there
            s.send("x");
            break;
        case Way::HandOverAndQuit: {
            ASSERT_TRUE(s.clickPage(23, 30));  // "Esc = MENU"
            ASSERT_TRUE(s.waitForPageText(14, 13, "3..QUIT")) << s.dump();
            ASSERT_TRUE(s.waitFor([&] { return s.mouseReporting(); })) << s.dump();
            // Off before the exec, on again once the menu has the terminal.
            const std::string bytes = written(s);
            const std::size_t off = bytes.rfind(MOUSE_OFF);
            ASSERT_NE(off, std::string::npos);
            EXPECT_NE(bytes.find(MOUSE_ON, off), std::string::npos);
            ASSERT_TRUE(s.clickPage(14, 13));
            break;
        }
        case Way::Term:
            signal = SIGTERM;
            break;
        case Way::HangUp:
            signal = SIGHUP;
            break;
        case Way::Interrupt:
            signal = SIGINT;
            break;
        case Way::Segfault:
            signal = SIGSEGV;
            break;
        case Way::Abort:
            signal = SIGABRT;
            break;
    }
    if (signal) {
        ASSERT_EQ(kill(s.pid(), signal), 0);
    }
    const auto status = s.waitExit(5s);
    ASSERT_TRUE(status) << s.dump();
    if (signal)
        EXPECT_EQ(*status, (e2e::ExitStatus{false, -1, signal})) << e2e::describe(*status);
    else  // an end by the error report is an end by error
        EXPECT_EQ(*status, (e2e::ExitStatus{true, way == Way::ErrorReport ? 1 : 0, 0}))
            << e2e::describe(*status);
    EXPECT_TRUE(s.waitFor([&] { return !s.mouseReporting(); })) << s.dump();
    EXPECT_TRUE(s.waitFor([&] { return !s.altScreen(); })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Ends, WaysOut,
                         testing::Values(WayOut{"QuitByPress", Way::QuitByPress},
                                         WayOut{"ErrorReport", Way::ErrorReport},
                                         WayOut{"HandOverAndQuit", Way::HandOverAndQuit},
                                         WayOut{"Term", Way::Term}, WayOut{"HangUp", Way::HangUp},
                                         WayOut{"Interrupt", Way::Interrupt},
                                         WayOut{"Segfault", Way::Segfault}, WayOut{"Abort", Way::Abort}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal type that cannot report the mouse is never asked to.
TEST(MouseReporting, NotAskedOfATerminalThatCannotReportIt) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s({.argv = {"./vorlith"}, .workdir = dir.path(), .term = "vt220"});
    ASSERT_TRUE(s.waitFor([&] { return screenparts::clockShows(s); })) << s.dump();
    s.send(keys::ESC);
    ASSERT_TRUE(s.waitForPageText(14, 13, "3..QUIT")) << s.dump();
    EXPECT_EQ(written(s).find("\x1b[?1000h"), std::string::npos);
    EXPECT_FALSE(s.mouseReporting());
}

// --- a small game, by presses alone -------------------------------------------------

// Three presses from the picture: cell 1, cell 3 and cell 9 bring it back, six moves.
constexpr fixtures::SmallColors THREE_PRESSES_FROM_SOLVED = {4, 1, 2, 7, 5, 3, fixtures::HOLE_MARK, 9, 6};

TEST(SmallGameByPresses, ChosenPlayedWonAndLeftWithPressesTheRecordsSaved) {
    e2e::ScratchDir dir;
    fixtures::layOutSmall(dir, {.start = THREE_PRESSES_FROM_SOLVED, .bestMoves = 45, .bestTime = "02:13"});
    // The menu, and the puzzle it starts, on the fast clock: the celebration passes sooner.
    e2e::Session s({.argv = {"./zembrak"},
                    .env = fastclock::fast({}, fastclock::Reach::ProgramsItStarts),
                    .workdir = dir.path()});
    ASSERT_TRUE(s.waitForPageText(10, 13, "1..SMALL PUZZLE")) << s.dump();
    ASSERT_TRUE(s.waitFor([&] { return s.mouseReporting(); }));
    ASSERT_TRUE(s.clickPage(10, 14));
    ASSERT_TRUE(s.waitFor([&] { return screenparts::clockShows(s) && s.pageText(20, 29, 9) == "F2 = PEEK"; }))
        << s.dump();
    for (const int cell : {1, 3, 9}) {
        // The middle of the square's block.
        ASSERT_TRUE(s.clickPage(fixtures::smallCellRow(cell) + 1, fixtures::smallCellCol(cell) + 1));
    }
    ASSERT_TRUE(s.waitForPageContains("YOU HOLD TWO RECORDS", 30s)) << s.dump();
    ASSERT_TRUE(s.waitForPageText(22, 15, "Esc for MENU")) << s.dump();
    ASSERT_TRUE(s.clickPage(22, 20));
    ASSERT_TRUE(s.waitForPageText(14, 13, "3..QUIT")) << s.dump();
    EXPECT_EQ(dir.read("smlmove.dat"), fixtures::movesRecord(6));
    const std::string time = dir.read("smlclock.dat");
    EXPECT_TRUE(time.size() == 5 && time < "02:13") << time;
    EXPECT_EQ(dir.read("bigmove.dat"), fixtures::LARGE_MOVES_RECORD);
    ASSERT_TRUE(s.waitFor([&] { return s.mouseReporting(); }));
    ASSERT_TRUE(s.clickPage(14, 15));
    const auto status = s.waitExit(5s);
    ASSERT_TRUE(status) << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
}

}  // namespace
