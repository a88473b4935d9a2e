// The player's settings in a real terminal: F3's symbols stored in the settings
// file under XDG_CONFIG_HOME, shown again by the next game the menu starts and by
// the next start; a damaged or foreign settings file means the defaults, without
// a word on the game's pages, and F3 still works.
#include "console/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/aids.h"
#include "console/cp437.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

namespace keys = e2e::keys;
using fixtures::Board;

// Every square of the board shows its colour's symbol on the colour (or the
// faithful block when symbols is false); the hole stays black.
std::string boardMismatches(const e2e::Session& s, const Board& board, bool symbols) {
    std::string out;
    for (int k = 1; k <= 25; ++k) {
        const int row = fixtures::cellRow(k), col = fixtures::cellCol(k);
        const int color = k == board.hole ? 0 : board.colors[k - 1];
        std::string want = "█";
        if (symbols && color != 0)
            want = con::cp437ToUtf8(std::string(1, static_cast<char>(con::SYMBOLS[color])));
        const bool glyph = s.pageText(row, col) == want || (want == "█" && s.pageText(row, col) == " ");
        const int shown =
            want == "█" && s.pageText(row, col) == "█" ? s.pageFg(row, col) : s.pageBg(row, col);
        if (!glyph || shown != color)
            out += "square " + std::to_string(k) + ": \"" + s.pageText(row, col) + "\" " +
                   std::to_string(shown) + ", want \"" + want + "\" " + std::to_string(color) + "\n";
    }
    return out;
}

struct Player {
    e2e::ScratchDir dir;
    std::string config = dir.path() + "/config";
    std::string settingsFile = config + "/tesselmoravine/settings";

    Player() { fixtures::layOut(dir); }
    e2e::Options options(const char* program) const {
        return {.argv = {program}, .env = {{"XDG_CONFIG_HOME", config}}, .workdir = dir.path()};
    }
    std::string stored() const { return dir.read("config/tesselmoravine/settings"); }
};

bool boardShows(e2e::Session& s, bool symbols) {
    return s.waitFor([&] { return boardMismatches(s, Board{}, symbols).empty(); });
}

TEST(TerminalSettings, F3IsRememberedForTheGameTheMenuStartsAndForTheNextStart) {
    Player p;
    {
        e2e::Session s(p.options("./vorlith"));
        ASSERT_TRUE(boardShows(s, false)) << boardMismatches(s, Board{}, false) << s.dump();
        s.send(keys::F(3));
        ASSERT_TRUE(boardShows(s, true)) << boardMismatches(s, Board{}, true) << s.dump();
        EXPECT_TRUE(con::parseSettings(p.stored()).symbols) << p.stored();
        // Esc: the menu, a new process; 2 there: vorlith again, which reads the file.
        s.send(keys::ESC);
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :"; })) << s.dump();
        s.send("2");
        EXPECT_TRUE(boardShows(s, true)) << boardMismatches(s, Board{}, true) << s.dump();
        s.send(keys::F(3));
        EXPECT_TRUE(boardShows(s, false)) << boardMismatches(s, Board{}, false) << s.dump();
        s.send(keys::F(3));
        EXPECT_TRUE(boardShows(s, true)) << boardMismatches(s, Board{}, true) << s.dump();
    }
    e2e::Session next(p.options("./zembrak"));
    ASSERT_TRUE(next.waitFor([&] { return next.pageText(18, 5, 8) == "SELECT :"; })) << next.dump();
    next.send("2");
    EXPECT_TRUE(boardShows(next, true)) << boardMismatches(next, Board{}, true) << next.dump();
}

TEST(TerminalSettings, ADamagedOrForeignSettingsFileMeansTheDefaultsAndF3StillWorks) {
    const struct {
        const char* name;
        std::string content;  // empty: a directory stands where the file belongs
    } cases[] = {
        {"binary garbage", std::string("\x00\xff\x1bsymbols=on\n", 14)},
        {"a value that is neither on nor off", "symbols=yes\n"},
        {"a line without =", "symbols=on\nthis is no setting\n"},
        {"another program's file", "[Desktop Entry]\nName=Something\n"},
        {"too large", std::string(con::MAX_SETTINGS_BYTES, '#') + "\nsymbols=on\n"},
        {"a directory", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        std::filesystem::create_directories(p.config + "/tesselmoravine");
        if (c.content.empty())
            std::filesystem::create_directories(p.settingsFile);
        else
            p.dir.write("config/tesselmoravine/settings", c.content);
        e2e::Session s(p.options("./vorlith"));
        ASSERT_TRUE(boardShows(s, false)) << boardMismatches(s, Board{}, false) << s.dump();
        // Nothing said about it anywhere on the page.
        const std::string page = [&] {
            std::string all;
            for (int r = 1; r <= 25; ++r) all += s.pageRow(r) + "\n";
            return all;
        }();
        EXPECT_EQ(page.find("ettings"), std::string::npos) << page;
        EXPECT_EQ(page.find("rror"), std::string::npos) << page;
        s.send(keys::F(3));
        EXPECT_TRUE(boardShows(s, true)) << boardMismatches(s, Board{}, true) << s.dump();
        // A damaged file is replaced by a good one; a directory is left as it is.
        if (c.content.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(p.settingsFile));
        } else {
            EXPECT_TRUE(con::parseSettings(p.stored()).symbols) << p.stored();
        }
    }
}

}  // namespace
