// The error trap: the drive-not-ready prompt and its retry, and the end of the
// program for every other error.
#include <cerrno>

#include "tests/support/board_helpers.h"

namespace puzzle::testing {
namespace {

std::string frameText(const con::Frame& f, int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) s += static_cast<char>(f.at(row, c).ch);
    return s;
}

bool promptShown(const con::Frame& f) {
    return frameText(f, 1, 26, 14) == "DISK NOT READY" && frameText(f, 2, 30, 7) == "CORRECT" &&
           frameText(f, 3, 30, 8) == "and type" && frameText(f, 4, 29, 10) == "RETURN key";
}

struct ErrorTrapTest : BoardFixture {
    ErrorTrapTest() {
        writePatterns(patternFile({standardPicture(), standardStart()}));
        fp.display.keepHistory = true;
    }
    // Runs the game and gives the exit status, or -1 if it did not end.
    int runToEnd() {
        try {
            game->startUp();
        } catch (const fake::ProgramEnded& e) {
            return e.status;
        } catch (...) {
        }
        return -1;
    }
};

TEST_F(ErrorTrapTest, DriveNotReadyStartingTheMenuPromptsAndRetriesAfterReturn) {
    fp.launcher.probeFailures["zembrak"] = {ENOMEDIUM, ENOMEDIUM};
    fp.keys.esc(500 * fake::MS);
    // At the prompt only Return counts: Esc, Space, F1 and a letter ring the bell.
    fp.keys.esc(500 * fake::MS);
    fp.keys.typeChar(' ', 500 * fake::MS);
    fp.keys.fn(1, 500 * fake::MS);
    fp.keys.typeChar('x', 500 * fake::MS);
    fp.keys.enter(1 * fake::SECOND);  // the drive is still not ready: tone and prompt again
    fp.keys.typeChar('y', 500 * fake::MS);
    fp.keys.enter(1 * fake::SECOND);  // now the menu starts

    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(fp.launcher.started, std::vector<std::string>{"zembrak"});
    EXPECT_EQ(toneList(fp.audio), (std::vector<std::string>{"5000/4", "1500/15", "bell", "bell", "bell",
                                                            "bell", "1500/15", "bell"}));

    // The prompt came, went with the first Return, came back and went again.
    std::vector<bool> shown;
    for (const con::Frame& f : fp.display.history) {
        const bool s = promptShown(f);
        if (shown.empty() || shown.back() != s) shown.push_back(s);
        if (!s) continue;
        EXPECT_EQ(frameText(f, 12, 14, 12), "Please Wait!");
        EXPECT_TRUE(f.cursorVisible);
        EXPECT_EQ(f.cursorRow, 4);
        EXPECT_EQ(f.cursorCol, 39);
        EXPECT_EQ(f.at(1, 26).attr, colors(7, 0));  // the colours current at the error
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false}));

    // Erased, the cursor hidden after the erasure, "Please Wait!" untouched.
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(cellsText(screen(), PLAY_PAGE, row, 26, 14), std::string(14, ' '));
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 12, 14, 12), "Please Wait!");
    EXPECT_FALSE(screen().cursorVisible());
    EXPECT_EQ(screen().cursorRow(), 5);
    EXPECT_EQ(screen().cursorCol(), 1);
}

TEST_F(ErrorTrapTest, MissingMenuProgramEndsWithTheMessageAfterThePause) {
    fp.launcher.missing.insert("zembrak");
    fp.keys.esc(500 * fake::MS);

    EXPECT_EQ(runToEnd(), 1);  // an end by error
    EXPECT_TRUE(fp.launcher.started.empty());
    ASSERT_EQ(fp.audio.bellCount(), 1);

    bool messageShown = false;
    for (const con::Frame& f : fp.display.history) {
        if (frameText(f, 1, 1, 36) != "UNDEFINED ERROR, terminating program") continue;
        messageShown = true;
        EXPECT_EQ(frameText(f, 12, 14, 12), "Please Wait!");
    }
    EXPECT_TRUE(messageShown);
    // The message stays for the pause after the bell; then the page is cleared.
    const fake::ToneEvent& bell = fp.audio.tones.back();
    ASSERT_TRUE(bell.bell);
    EXPECT_GE(fp.clock.now() - bell.t1, PAUSE_2_S);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(cellsText(screen(), PLAY_PAGE, row, 1, 40), std::string(40, ' '));
}

TEST_F(ErrorTrapTest, ErasureBlanksExactlyThePromptAreaInTheCurrentColors) {
    console->setTextMode40();
    console->setColors(5, 0);
    for (int row = 1; row <= 5; ++row) {
        console->setCursor(row, 1);
        console->printText(std::string(40, 'X'));
    }
    console->setColors(3, 1);
    fp.keys.enter(1 * fake::SECOND);

    game->errorTrap(DRIVE_NOT_READY);  // returns: the caller runs its operation again

    for (int row = 1; row <= 5; ++row) {
        for (int col = 1; col <= 40; ++col) {
            const bool erased =
                (row == 1 && col >= 26 && col <= 39) || (row >= 2 && row <= 4 && col >= 29 && col <= 38);
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
            EXPECT_EQ(ch(PLAY_PAGE, row, col), erased ? ' ' : 'X');
            EXPECT_EQ(attr(PLAY_PAGE, row, col), erased ? colors(3, 1) : colors(5, 0));
        }
    }
    EXPECT_EQ(toneList(fp.audio), std::vector<std::string>{"1500/15"});
    EXPECT_EQ(screen().cursorRow(), 5);
    EXPECT_EQ(screen().cursorCol(), 1);
    EXPECT_FALSE(screen().cursorVisible());
    EXPECT_EQ(screen().foreground(), 3);  // the trap sets no colours
    EXPECT_EQ(screen().background(), 1);
}

struct OtherErrorTest : ErrorTrapTest, ::testing::WithParamInterface<int> {};

TEST_P(OtherErrorTest, EndsTheProgramWithStatusZero) {
    console->setTextMode40();
    int status = -1;
    try {
        game->errorTrap(GetParam());
    } catch (const fake::ProgramEnded& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fp.audio.bellCount(), 1);
    bool messageShown = false;
    for (const con::Frame& f : fp.display.history)
        messageShown = messageShown || frameText(f, 1, 1, 36) == "UNDEFINED ERROR, terminating program";
    EXPECT_TRUE(messageShown);
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 1, 1, 40), std::string(40, ' '));
}

INSTANTIATE_TEST_SUITE_P(Numbers, OtherErrorTest,
                         ::testing::Values(con::ILLEGAL_FUNCTION_CALL, con::FILE_NOT_FOUND, con::DISK_FULL,
                                           con::INPUT_PAST_END, con::PERMISSION_DENIED, con::DISK_MEDIA_ERROR,
                                           con::PATH_FILE_ACCESS_ERROR, con::PATH_NOT_FOUND));

}  // namespace
}  // namespace puzzle::testing
