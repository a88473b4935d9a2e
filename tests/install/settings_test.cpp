// The launcher's settings options: --symbols, --legible, --calm, --mute and their
// --no- forms stored in the player's settings file by the first program, the
// later of two contrary options winning, each start keeping what the options do
// not name; the puzzle shows what they set, and a later F3 is not undone by the
// options of an earlier start.
#include "console/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/aids.h"
#include "console/cp437.h"
#include "tests/install/installtools.h"
#include "tests/install/stagedinstall.h"
#include "tests/support/ptyharness.h"

namespace {

class LauncherSettings : public inst::StagedInstall {
protected:
    std::string config() const { return home_ + "/config"; }
    e2e::Options options(std::vector<std::string> args) const {
        args.insert(args.begin(), launcher_);
        return inst::launcherOptions(args, home_, {{"XDG_CONFIG_HOME", config()}});
    }
    con::Settings stored() const {
        return con::parseSettings(inst::readFile(config() + "/tesselmoravine/settings"));
    }
};

TEST_F(LauncherSettings, OptionsAreStoredAndKeptUntilChanged) {
    const struct {
        std::vector<std::string> args;
        con::Settings want;
    } starts[] = {
        {{"--symbols", "--calm"}, {.symbols = true, .calm = true}},
        {{"--mute"}, {.symbols = true, .calm = true, .mute = true}},
        {{}, {.symbols = true, .calm = true, .mute = true}},
        {{"--no-symbols", "--no-mute", "--legible"}, {.legible = true, .calm = true}},
        {{"--no-legible", "--legible", "--no-calm"}, {.legible = true}},
        {{"--symbols", "--no-symbols", "--no-legible"}, {}},
    };
    for (const auto& start : starts) {
        std::string name;
        for (const std::string& a : start.args) name += a + " ";
        SCOPED_TRACE(name);
        e2e::Session s(options(start.args));
        ASSERT_EQ(inst::playToMenuAndQuit(s), "");
        EXPECT_EQ(stored(), start.want) << inst::readFile(config() + "/tesselmoravine/settings");
    }
}

// The large puzzle's square of page cell row, col shows a symbol (not a block).
bool symbolShown(const e2e::Session& s, int row, int col) {
    const std::string text = s.pageText(row, col);
    for (int color = 1; color < 16; ++color)
        if (text == con::cp437ToUtf8(std::string(1, static_cast<char>(con::SYMBOLS[color])))) return true;
    return false;
}
int symbolsOnBoard(const e2e::Session& s) {
    int n = 0;
    for (int row = 7; row <= 15; row += 2)
        for (int col = 17; col <= 25; col += 2) n += symbolShown(s, row, col);
    return n;
}

TEST_F(LauncherSettings, SymbolsSetByTheLauncherShowAndALaterF3Holds) {
    {
        e2e::Session s(options({"--symbols"}));
        ASSERT_TRUE(s.waitForPageText(14, 13, "3..QUIT")) << s.dump();
        s.send("2");
        ASSERT_TRUE(s.waitFor([&] { return symbolsOnBoard(s) == 24; })) << s.dump();  // all but the hole
        s.send(e2e::keys::F(3));
        ASSERT_TRUE(s.waitFor([&] { return symbolsOnBoard(s) == 0; })) << s.dump();
        s.send(e2e::keys::ESC);
        ASSERT_EQ(inst::playToMenuAndQuit(s), "");
    }
    EXPECT_FALSE(stored().symbols);
    e2e::Session s(options({}));
    ASSERT_TRUE(s.waitForPageText(14, 13, "3..QUIT")) << s.dump();
    s.send("2");
    ASSERT_TRUE(s.waitForPageContains("Esc = MENU")) << s.dump();
    EXPECT_TRUE(s.waitFor([&] { return s.pageText(12, 33, 1) != " "; })) << s.dump();  // the clock runs
    EXPECT_EQ(symbolsOnBoard(s), 0) << s.dump();
}

TEST_F(LauncherSettings, HelpNamesEveryOption) {
    const auto help = inst::run("HOME=" + inst::quote(home_) + " " + inst::quote(launcher_) + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--symbols", "--legible", "--calm", "--mute", "--no-symbols", "--no-legible",
                               "--no-calm", "--no-mute"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option << "\n" << help.output;
    const auto wrong = inst::run("HOME=" + inst::quote(home_) + " " + inst::quote(launcher_) + " --symbol");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("unknown option: --symbol"), std::string::npos) << wrong.output;
}

}  // namespace
