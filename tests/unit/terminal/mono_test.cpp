// A terminal without colours: what picks it, and a page drawn in the terminal's
// own colours with bold and reverse, read back from an emulator.
#include <gtest/gtest.h>

#include <string>

#include "console/aids.h"
#include "terminal/colors.h"
#include "terminal/renderer.h"
#include "tests/support/vtscreen.h"

namespace {

using con::ColorMode;

TEST(NoColour, AskedForOrAnEntryWithFewerThanEightColours) {
    const struct {
        const char* colorterm;
        int colors;
        bool noColor;
        ColorMode want;
    } cases[] = {
        {"", 0, false, ColorMode::Mono},  // vt100, vt220: no colours in the entry
        {"", 2, false, ColorMode::Mono},
        {"", 8, false, ColorMode::Ansi8},
        {"", 256, true, ColorMode::Mono},  // NO_COLOR, whatever the terminal
        {"truecolor", 256, true, ColorMode::Mono},
        {"truecolor", 0, false, ColorMode::Mono},  // COLORTERM cannot give colours to a vt100
        {"", 256, false, ColorMode::Palette256},
    };
    for (const auto& c : cases)
        EXPECT_EQ(con::chooseColorMode(c.colorterm, c.colors, false, c.noColor), c.want)
            << c.colorterm << " " << c.colors << " " << c.noColor;
}

con::TermCaps caps(const char* term) {
    std::string why;
    auto caps = con::TermCaps::load(term, -1, why);
    if (!caps) throw std::runtime_error(why);
    return *caps;
}

TEST(NoColour, APageInBoldAndReverseWithTheSymbolsShowing) {
    for (const char* term : {"vt100", "xterm-256color"}) {
        SCOPED_TRACE(term);
        con::Renderer renderer(caps(term), ColorMode::Mono, 25, 40);
        EXPECT_FALSE(renderer.showsColour());
        con::Frame f;
        for (con::Cell& c : f.cells) c = {32, 0};
        const auto put = [&](int row, int col, con::Cell cell) { f.at(row, col) = cell; };
        put(1, 1, {'A', 0x02});          // green on black: plain
        put(1, 2, {'B', 0x0E});          // yellow on black: bold
        put(1, 3, {'C', 0x5A});          // light green on magenta: reverse
        put(1, 4, {0xDB, 0x00});         // the hole, black on black: a blank
        put(1, 5, {0xDB, 0x04});         // a red square: a reversed blank
        put(1, 6, con::symbolCell(4));   // its symbol, reversed
        put(1, 7, con::symbolCell(14));  // a bright one's too
        put(1, 8, {'D', 0x44});          // red on red: nothing to see
        e2e::VtScreen screen(25, 40);
        screen.feed(renderer.render(f));
        EXPECT_EQ(screen.rowText(1, 1, 8), "ABC  #░ ");
        const struct {
            int col;
            bool bold, reverse;
        } looks[] = {{1, false, false}, {2, true, false}, {3, false, true}, {4, false, false},
                     {5, false, true},  {6, false, true}, {7, false, true}, {8, false, true}};
        for (const auto& l : looks) {
            EXPECT_EQ(screen.bold(1, l.col), l.bold) << l.col;
            EXPECT_EQ(screen.reverse(1, l.col), l.reverse) << l.col;
        }
        // Nothing but the terminal's own colours is asked for: every SGR holds only
        // reset, bold and reverse.
        const std::string bytes =
            renderer.render(f) + con::Renderer(caps(term), ColorMode::Mono, 25, 40).render(f);
        for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
             at = bytes.find("\x1b[", at + 1)) {
            const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
            if (end == std::string::npos || bytes[end] != 'm') continue;
            std::string params = bytes.substr(at + 2, end - at - 2) + ";";
            for (std::size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
                const std::string n = params.substr(p, q - p);
                EXPECT_TRUE(n.empty() || n == "0" || n == "1" || n == "7") << "SGR " << n;
            }
        }
    }
}

}  // namespace
