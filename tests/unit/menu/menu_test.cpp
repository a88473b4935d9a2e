// zembrak on the fake platform: the menu screen, the keys it refuses, and the
// three ways it ends.
#include "menu/menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

namespace {

using fake::MS;
using fake::SECOND;

constexpr std::uint8_t RED_ON_BLACK = 4;
constexpr std::uint8_t BLUE_ON_BROWN = 6 * 16 + 1;  // background 14 shows as 6
constexpr std::uint8_t GREEN_ON_BLACK = 2;
constexpr std::uint8_t BLINKING_RED = 128 + 4;

// The menu screen as it must look while the menu waits for a key.
con::Frame menuScreen() {
    con::Frame f;
    for (auto& cell : f.cells) cell = {32, RED_ON_BLACK};
    const auto put = [&](int row, int col, std::string_view utf8, std::uint8_t attr) {
        const std::string bytes = con::cp437(utf8);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            f.at(row, col + static_cast<int>(i)) = {static_cast<std::uint8_t>(bytes[i]), attr};
    };
    put(1, 12, "╔════════════════╗", BLUE_ON_BROWN);
    for (int row = 2; row <= 4; ++row) put(row, 12, "║                ║", BLUE_ON_BROWN);
    put(5, 12, "╚════════════════╝", BLUE_ON_BROWN);
    put(2, 14, "TESSELMORAVINE", BLUE_ON_BROWN);
    put(4, 19, "MENU", BLUE_ON_BROWN);
    put(10, 13, "1..SMALL PUZZLE", GREEN_ON_BLACK);
    put(12, 13, "2..LARGE PUZZLE", GREEN_ON_BLACK);
    put(14, 13, "3..QUIT", GREEN_ON_BLACK);
    put(18, 5, "SELECT :", GREEN_ON_BLACK);
    f.cursorRow = 18;
    f.cursorCol = 13;
    f.cursorVisible = true;
    return f;
}

// Every cell that differs, as "row,col: got ch/attr, want ch/attr" lines.
std::string differences(const con::Frame& got, const con::Frame& want) {
    std::string out;
    for (int row = 1; row <= con::ROWS; ++row)
        for (int col = 1; col <= con::COLS; ++col) {
            const con::Cell g = got.at(row, col), w = want.at(row, col);
            if (g == w) continue;
            out += std::to_string(row) + "," + std::to_string(col) + ": got " + std::to_string(g.ch) + "/" +
                   std::to_string(g.attr) + ", want " + std::to_string(w.ch) + "/" + std::to_string(w.attr) +
                   "\n";
        }
    return out;
}

// One run of the menu on a fresh fake machine, and how it ended.
struct MenuRun {
    support::ScratchDir dir;
    fake::FakePlatform fp;
    std::optional<std::string> started;  // the program that replaced the menu
    std::optional<int> endStatus;        // endProgram's status
    bool stillWaiting = false;           // the script ran out and the menu kept waiting

    void run() {
        con::Console console(fp.platform(), dir.path());
        try {
            menu::runMenu(console);
        } catch (const fake::ProgramReplaced& r) {
            started = r.name;
        } catch (const fake::ProgramEnded& e) {
            endStatus = e.status;
        } catch (const fake::KeysExhausted&) {
            stillWaiting = true;
        }
    }

    const con::Frame& screen() const { return fp.display.last; }
    std::string row(int r) const { return fp.display.rowText(r); }

    void expectMenuScreenUnchanged() const {
        EXPECT_EQ(differences(screen(), menuScreen()), "");
        EXPECT_TRUE(screen().cursorVisible);
        EXPECT_EQ(screen().cursorRow, 18);
        EXPECT_EQ(screen().cursorCol, 13);
    }

    void expectPleaseWaitBlinking() const {
        EXPECT_EQ(row(18).substr(0, 23), "    SELECT :PLEASE WAIT");
        for (int col = 13; col <= 23; ++col)
            EXPECT_EQ(screen().at(18, col).attr, BLINKING_RED) << "column " << col;
        EXPECT_FALSE(screen().cursorVisible);
    }

    // The 1500 Hz tone of 10 ticks, started when the key was read, and no bell.
    void expectLaunchTone(fake::Micros keyTime) const {
        const auto tones = fp.audio.nonBells();
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_EQ(tones[0].hz, 1500);
        EXPECT_EQ(tones[0].t0, keyTime);
        EXPECT_EQ(tones[0].t1 - tones[0].t0, std::llround(10 * 1e6 / 18.2));
        EXPECT_EQ(fp.audio.bellCount(), 0);
    }
};

TEST(Menu, DrawsTitleBoxChoicesAndPromptThenWaits) {
    MenuRun m;
    m.run();
    EXPECT_TRUE(m.stillWaiting);
    m.expectMenuScreenUnchanged();
    EXPECT_TRUE(m.fp.audio.tones.empty());
    EXPECT_TRUE(m.fp.launcher.started.empty());
}

TEST(Menu, ChoosesAPuzzleWithDigitsFromEitherKeyboard) {
    // The keypad's digits with Num Lock on reach the menu as the same one-character
    // texts as the main keyboard's, so both are the characters typed here.
    struct Case {
        char key;
        const char* program;
    };
    for (const Case& c : {Case{'1', "brenquo"}, Case{'2', "vorlith"}}) {
        SCOPED_TRACE(c.key);
        MenuRun m;
        m.fp.keys.typeChar(c.key, 2 * SECOND);
        m.run();
        ASSERT_EQ(m.started, std::optional<std::string>(c.program));
        m.expectPleaseWaitBlinking();
        m.expectLaunchTone(2 * SECOND);
        EXPECT_GE(m.fp.audio.cuts, 1);            // the tone stops when the puzzle takes over
        EXPECT_EQ(m.fp.clock.now(), 2 * SECOND);  // no waiting for the tone to end
    }
}

TEST(Menu, QuitEndsAtOnceWithoutAMessage) {
    MenuRun m;
    m.fp.keys.typeChar('3', SECOND);
    m.run();
    ASSERT_EQ(m.endStatus, std::optional<int>(0));
    EXPECT_EQ(m.fp.clock.now(), SECOND);
    EXPECT_TRUE(m.fp.audio.tones.empty());
    EXPECT_TRUE(m.fp.launcher.started.empty());
    EXPECT_EQ(differences(m.screen(), menuScreen()), "");
}

TEST(Menu, EveryWrongKeyRingsOnceAndTheMenuStays) {
    struct Case {
        const char* what;
        con::Key key;
    };
    const auto ch = [](char c) { return con::Key::character(static_cast<std::uint8_t>(c)); };
    const Case cases[] = {
        {"0", ch('0')},
        {"4", ch('4')},
        {"5", ch('5')},
        {"6", ch('6')},
        {"7", ch('7')},
        {"8", ch('8')},
        {"9", ch('9')},
        {"a", ch('a')},
        {"Q", ch('Q')},
        {"blank", ch(' ')},
        {"Esc", ch(27)},
        {"Return", ch(13)},
        {"F1", con::Key::scan(con::SCAN_F1)},
        {"F10", con::Key::scan(con::SCAN_F1 + 9)},
        {"up arrow", con::Key::scan(con::SCAN_UP)},
        {"left arrow", con::Key::scan(con::SCAN_LEFT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRun m;
        m.fp.keys.type(c.key, SECOND);
        m.fp.keys.typeChar('3', 2 * SECOND);  // proves the menu still takes a choice
        m.run();
        EXPECT_EQ(m.fp.audio.bellCount(), 1);
        EXPECT_EQ(m.fp.audio.nonBells().size(), 0u);
        ASSERT_EQ(m.endStatus, std::optional<int>(0));
        EXPECT_TRUE(m.fp.launcher.started.empty());
        m.expectMenuScreenUnchanged();
    }
}

TEST(Menu, KeysTypedDuringTheBellAreThrownAwayWithIt) {
    MenuRun m;
    // A burst of wrong keys, and even a valid choice, while the bell rings.
    m.fp.keys.typeChar('x', SECOND);
    m.fp.keys.typeChar('7', 10 * MS);
    m.fp.keys.fn(3, 10 * MS);
    m.fp.keys.typeChar('2', 100 * MS);
    m.run();
    EXPECT_TRUE(m.stillWaiting);
    EXPECT_EQ(m.fp.audio.bellCount(), 1);
    EXPECT_TRUE(m.fp.launcher.started.empty());
    m.expectMenuScreenUnchanged();
}

TEST(Menu, AKeyTypedAfterTheBellIsKept) {
    MenuRun m;
    m.fp.keys.typeChar('x', SECOND);
    m.fp.keys.typeChar('2', con::BELL_MICROS + 5 * MS);  // during the short pause after the bell
    m.run();
    EXPECT_EQ(m.fp.audio.bellCount(), 1);
    EXPECT_EQ(m.started, std::optional<std::string>("vorlith"));
}

TEST(Menu, WrongKeysApartRingEach) {
    MenuRun m;
    m.fp.keys.typeChar('x', SECOND);
    m.fp.keys.typeChar('y', SECOND);
    m.fp.keys.typeChar('z', SECOND);
    m.run();
    EXPECT_TRUE(m.stillWaiting);
    EXPECT_EQ(m.fp.audio.bellCount(), 3);
}

TEST(Menu, AMissingSmallPuzzleEndsWithTheErrorReportAfterAKey) {
    MenuRun m;
    m.fp.launcher.missing.insert("brenquo");
    m.fp.keys.typeChar('1', SECOND);
    m.fp.keys.typeChar('z', 3 * SECOND);  // the key that ends the report
    m.run();
    ASSERT_EQ(m.endStatus, std::optional<int>(1));  // an end by error
    EXPECT_EQ(m.fp.clock.now(), 4 * SECOND);
    EXPECT_TRUE(m.fp.launcher.started.empty());
    m.expectLaunchTone(SECOND);
    m.expectPleaseWaitBlinking();
    EXPECT_EQ(m.row(19).substr(0, 14), "File not found");
    EXPECT_EQ(m.row(20).substr(0, 31), "Hit any key to return to system");
}

TEST(Menu, TheErrorReportWaitsForItsKey) {
    MenuRun m;
    m.fp.launcher.missing.insert("brenquo");
    m.fp.keys.typeChar('1', SECOND);
    m.run();
    EXPECT_TRUE(m.stillWaiting);
    EXPECT_FALSE(m.endStatus);
    EXPECT_EQ(m.row(20).substr(0, 31), "Hit any key to return to system");
}

}  // namespace
