// The renderer, checked on a terminal emulator: whatever sequence of frames it is
// given, the emulated screen must show exactly the page (glyphs at their columns,
// strokes carried on, CGA colours, the blink phase, the cursor), in every colour
// mode, terminal size and set of capabilities, and it must stay frugal with bytes.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "console/cp437.h"
#include "tests/support/vtscreen.h"

namespace {

using con::ColorMode;
using con::Frame;

con::TermCaps capsFor(const char* term) {
    std::string why;
    auto caps = con::TermCaps::load(term, -1, why);
    if (!caps) throw std::runtime_error(std::string(term) + ": " + why);
    return *caps;
}

// Only absolute cursor addressing and the least else: every motion falls back to cup.
con::TermCaps bareCaps() {
    con::TermCaps c = capsFor("xterm-256color");
    c.hpa = c.vpa = c.cuf = c.cub = c.cuu = c.cud = c.cuf1 = c.cub1 = c.cuu1 = c.cud1 = c.cr = "";
    c.el = c.ed = c.ech = "";
    return c;
}

// The colour a terminal cell shows all over: a full block's foreground or a
// blank's background; -1 for any other glyph.
int solidColor(const e2e::VtScreen& s, int row, int col) {
    if (s.codepoint(row, col) == U'█') return e2e::nearestCga(s.fg(row, col));
    if (s.codepoint(row, col) == U' ') return e2e::nearestCga(s.bg(row, col));
    return -1;
}

int expectedFg(const con::Cell& cell, bool blinkOn) {
    if ((cell.attr & 0x80) && !blinkOn) return (cell.attr >> 4) & 7;
    return cell.attr & 15;
}

// The first difference between the emulated screen and what the frame should look
// like there, or "" when there is none. A blank's foreground cannot be seen, so it
// is not compared; the margin around the page must be blank and black.
std::string mismatch(const e2e::VtScreen& s, const Frame& f, const con::Renderer& r) {
    const int w = r.cellWidth();
    const int rows = std::min(s.rows(), con::ROWS);
    char where[80];
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= con::COLS; ++col) {
            const con::Cell& cell = f.at(row, col);
            const int tr = r.terminalRow(row), tc = r.terminalColumn(col);
            std::snprintf(where, sizeof where, "cell %d,%d (terminal %d,%d): ", row, col, tr, tc);
            const char32_t first = con::cp437ToUnicode(cell.ch);
            const char32_t second = con::cp437ToUnicode(con::continuationOf(cell.ch));
            for (int k = 0; k < w; ++k) {
                const char32_t want = k == 0 ? first : second;
                const int fg = e2e::nearestCga(s.fg(tr, tc + k)), bg = e2e::nearestCga(s.bg(tr, tc + k));
                if (s.blinkAttribute(tr, tc + k))
                    return where + std::string("the terminal's own blink is on");
                // A full block is one colour all over, whether drawn as the block or
                // as a blank in that colour.
                if (want == U'█') {
                    if (solidColor(s, tr, tc + k) != expectedFg(cell, f.blinkOn))
                        return where + std::string("full block shows as ") + s.text(tr, tc + k) + " " +
                               std::to_string(fg) + " on " + std::to_string(bg);
                    continue;
                }
                if (s.codepoint(tr, tc + k) != want)
                    return where + std::string("glyph ") + s.text(tr, tc + k) + " for code " +
                           std::to_string(cell.ch);
                if (want != U' ' && fg != expectedFg(cell, f.blinkOn))
                    return where + std::string("foreground ") + std::to_string(fg);
                if (bg != ((cell.attr >> 4) & 7))
                    return where + std::string("background ") + std::to_string(bg);
            }
        }
    // Nothing of an earlier screen survives around the page, and the margin is black.
    const int pageTop = r.terminalRow(1), pageLeft = r.terminalColumn(1);
    for (int row = 1; row <= s.rows(); ++row)
        for (int col = 1; col <= s.cols(); ++col) {
            const bool onPage =
                row >= pageTop && row < pageTop + rows && col >= pageLeft && col < pageLeft + con::COLS * w;
            if (onPage) continue;
            if (s.codepoint(row, col) != U' ' || e2e::nearestCga(s.bg(row, col)) != 0)
                return "margin " + std::to_string(row) + "," + std::to_string(col) + " shows " +
                       s.text(row, col) + " on " + std::to_string(e2e::nearestCga(s.bg(row, col)));
        }
    const bool cursorShown = f.cursorVisible && f.cursorRow <= rows;
    if (s.cursorVisible() != cursorShown)
        return std::string("cursor ") + (s.cursorVisible() ? "shown" : "hidden");
    if (cursorShown &&
        (s.cursorRow() != r.terminalRow(f.cursorRow) || s.cursorCol() != r.terminalColumn(f.cursorCol)))
        return "cursor at " + std::to_string(s.cursorRow()) + "," + std::to_string(s.cursorCol());
    return {};
}

// The bytes as a terminal that repeats only ASCII characters would take them (tmux
// before 3.5, and others that claim xterm): rep after any other character is lost.
// What is left is what such a terminal shows, written out for the emulator.
std::string asAsciiOnlyRepeater(const std::string& bytes) {
    std::string out;
    char last = 0;  // the last character written, 0 when it was not ASCII
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
            if (end < bytes.size() && bytes[end] == 'b') {
                const int n = end > i + 2 ? std::stoi(bytes.substr(i + 2, end - i - 2)) : 1;
                if (last) out.append(static_cast<std::size_t>(n), last);
            } else {
                out.append(bytes, i, end + 1 - i);
            }
            i = end + 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20) last = byte < 0x80 ? static_cast<char>(byte) : 0;
        out += bytes[i++];
    }
    return out;
}

con::Cell randomCell(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    con::Cell c;
    c.ch = static_cast<std::uint8_t>(byte(rng));
    c.attr = static_cast<std::uint8_t>(byte(rng));
    return c;
}

void mutate(Frame& f, std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 99), row(1, con::ROWS), col(1, con::COLS);
    const int kind = pick(rng);
    if (kind < 10) {  // a whole new page
        for (auto& c : f.cells) c = randomCell(rng);
    } else if (kind < 20) {  // a row of text in one colour, as printing does
        const int r = row(rng);
        const con::Cell pen = randomCell(rng);
        for (int c = col(rng); c <= con::COLS; ++c)
            f.at(r, c) = {static_cast<std::uint8_t>('A' + c % 26), pen.attr};
    } else {  // a few cells here and there, as a move does
        const int n = 1 + pick(rng) % 6;
        for (int i = 0; i < n; ++i) f.at(row(rng), col(rng)) = randomCell(rng);
    }
    if (pick(rng) < 30) f.blinkOn = !f.blinkOn;
    if (pick(rng) < 30) f.cursorVisible = !f.cursorVisible;
    if (pick(rng) < 40) {
        f.cursorRow = row(rng);
        f.cursorCol = col(rng);
    }
}

struct Config {
    const char* name;
    int rows, cols;
    ColorMode mode;
    int capsKind;  // 0 xterm-256color, 1 linux, 2 bare, 3 screen-256color (no bce), 4 vt220, 5 the built-in
                   // table
    bool asciiOnlyRep = false;  // the terminal repeats only ASCII characters
};

TEST(Renderer, EverySequenceOfFramesShowsExactlyThePage) {
    const Config configs[] = {
        {"80x25 direct", 25, 80, ColorMode::Direct, 0},
        {"80x24 palette", 24, 80, ColorMode::Palette256, 0},
        {"40x25 ansi16", 25, 40, ColorMode::Ansi16, 0},
        {"60x30 ansi8", 30, 60, ColorMode::Ansi8, 0},
        {"100x40 palette", 40, 100, ColorMode::Palette256, 0},
        {"80x25 linux", 25, 80, ColorMode::Ansi8, 1},
        {"80x24 bare", 24, 80, ColorMode::Direct, 2},
        {"45x24 bare", 24, 45, ColorMode::Ansi16, 2},
        {"120x40 palette", 40, 120, ColorMode::Palette256, 0},
        {"81x26 direct", 26, 81, ColorMode::Direct, 0},
        {"120x40 screen", 40, 120, ColorMode::Palette256, 3},
        {"80x25 vt220", 25, 80, ColorMode::Ansi8, 4},
        {"200x60 built-in", 60, 200, ColorMode::Palette256, 5},
        {"61x30 built-in", 30, 61, ColorMode::Ansi16, 5},
        {"80x25 repeating only ASCII", 25, 80, ColorMode::Palette256, 0, true},
        {"40x24 repeating only ASCII", 24, 40, ColorMode::Ansi8, 0, true},
    };
    for (const Config& cfg : configs) {
        SCOPED_TRACE(cfg.name);
        const con::TermCaps caps = cfg.capsKind == 0   ? capsFor("xterm-256color")
                                   : cfg.capsKind == 1 ? capsFor("linux")
                                   : cfg.capsKind == 2 ? bareCaps()
                                   : cfg.capsKind == 3 ? capsFor("screen-256color")
                                   : cfg.capsKind == 4 ? capsFor("vt220")
                                                       : con::TermCaps::builtinXterm();
        con::Renderer r(caps, cfg.mode, cfg.rows, cfg.cols);
        e2e::VtScreen screen(cfg.rows, cfg.cols);
        // Whatever the terminal showed before is drawn over.
        for (int i = 0; i < cfg.rows; ++i)
            screen.feed("\x1b[" + std::to_string(i + 1) + ";1H" + std::string(cfg.cols, '#'));
        std::mt19937 rng(2024);
        Frame f;
        for (auto& c : f.cells) c = randomCell(rng);
        for (int step = 0; step < 80; ++step) {
            const std::string out = r.render(f);
            screen.feed(cfg.asciiOnlyRep ? asAsciiOnlyRepeater(out) : out);
            const std::string m = mismatch(screen, f, r);
            ASSERT_EQ(m, "") << "after frame " << step << "\n" << screen.dump();
            mutate(f, rng);
        }
    }
}

TEST(Renderer, UnchangedFrameSendsNothingAndOneColorChangeIsSentOnce) {
    con::Renderer r(capsFor("xterm-256color"), ColorMode::Palette256, 25, 80);
    Frame f;
    r.render(f);
    EXPECT_EQ(r.render(f), "");
    f.at(5, 5) = {'X', 0x1E};
    f.at(5, 6) = {'Y', 0x1E};
    const std::string out = r.render(f);
    std::size_t sgr = 0;
    for (std::size_t p = out.find("\x1b["); p != std::string::npos; p = out.find("\x1b[", p + 1)) {
        const std::size_t end =
            out.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz`{|}~", p + 2);
        if (end != std::string::npos && out[end] == 'm') ++sgr;
    }
    EXPECT_EQ(sgr, 1u) << testing::PrintToString(out);
    EXPECT_NE(out.find("X Y "), std::string::npos) << testing::PrintToString(out);
}

// A move on the playing screen: two board squares change and the move count's
// four characters are written again. In a larger terminal nothing of the move
// reaches the margin.
TEST(Renderer, MoveCostsFewBytesAndNothingInTheMargin) {
    for (ColorMode mode : {ColorMode::Direct, ColorMode::Palette256, ColorMode::Ansi16, ColorMode::Ansi8}) {
        for (auto [rows, cols] : {std::pair{24, 80}, std::pair{40, 120}, std::pair{60, 200}}) {
            con::Renderer r(capsFor("xterm-256color"), mode, rows, cols);
            e2e::VtScreen screen(rows, cols);
            Frame f;
            for (int row = 7; row <= 15; row += 2)
                for (int col = 17; col <= 25; col += 2)
                    f.at(row, col) = {0xDB, static_cast<std::uint8_t>(1 + (row + col) % 15)};
            f.at(11, 21) = {0xDB, 0x00};  // the hole
            const std::string count = "   9";
            for (int i = 0; i < 4; ++i) f.at(3, 33 + i) = {static_cast<std::uint8_t>(count[i]), 0x0E};
            screen.feed(r.render(f));
            // Every terminal cell as it was before the move.
            std::vector<std::string> before;
            for (int tr = 1; tr <= rows; ++tr) before.push_back(screen.rowText(tr));
            std::swap(f.at(11, 21), f.at(11, 23));
            const std::string next = "  10";
            for (int i = 0; i < 4; ++i) f.at(3, 33 + i) = {static_cast<std::uint8_t>(next[i]), 0x0E};
            const std::string move = r.render(f);
            screen.feed(move);
            std::printf("a move costs %zu bytes (colour mode %d, %dx%d)\n", move.size(),
                        static_cast<int>(mode), cols, rows);
            EXPECT_LT(move.size(), 160u);
            EXPECT_EQ(solidColor(screen, r.terminalRow(11), r.terminalColumn(23)), 0);
            EXPECT_EQ(solidColor(screen, r.terminalRow(11), r.terminalColumn(21)), f.at(11, 21).attr);
            EXPECT_EQ(screen.rowText(r.terminalRow(3), r.terminalColumn(33), 8), "    1 0 ");
            // What changed lies on the page.
            for (int tr = 1; tr <= rows; ++tr) {
                const bool pageRow = tr >= r.terminalRow(1) && tr <= r.terminalRow(con::ROWS);
                if (!pageRow) {
                    EXPECT_EQ(screen.rowText(tr), before[tr - 1])
                        << "row " << tr << " in " << cols << "x" << rows;
                    continue;
                }
                const int left = r.terminalColumn(1) - 1, right = left + r.pageWidth();
                // The margins beside the page were blank before it.
                EXPECT_EQ(screen.rowText(tr, 1, left), std::string(static_cast<std::size_t>(left), ' '));
                if (cols > right) {
                    EXPECT_EQ(screen.rowText(tr, right + 1),
                              std::string(static_cast<std::size_t>(cols - right), ' '));
                }
            }
        }
    }
}

// A page of one colour after another, as the celebration flashes them: a clear in
// the colour where the terminal erases in it and the page fills the terminal;
// erasures row by row where only black may reach the margin; blanks without bce.
TEST(Renderer, ColorPageIsErasedInItsColorWhereTheTerminalCan) {
    struct Case {
        const char* name;
        const char* term;
        int rows, cols;
        std::size_t atMost, atLeast;  // bytes for the second page
    };
    const Case cases[] = {
        {"bce, no margin", "xterm-256color", 25, 80, 30, 0},
        {"bce, 24 rows", "linux", 24, 80, 30, 0},
        {"bce, margin", "xterm-256color", 40, 120, 25 * 16, 0},
        {"no bce", "screen-256color", 25, 80, 4000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        con::Renderer r(capsFor(c.term), ColorMode::Palette256, c.rows, c.cols);
        e2e::VtScreen screen(c.rows, c.cols);
        Frame f;
        for (auto& cell : f.cells) cell = {' ', 0x40};  // red
        screen.feed(r.render(f));
        for (auto& cell : f.cells) cell = {' ', 0x20};  // green
        const std::string out = r.render(f);
        screen.feed(out);
        EXPECT_EQ(mismatch(screen, f, r), "") << screen.dump();
        EXPECT_LE(out.size(), c.atMost);
        EXPECT_GE(out.size(), c.atLeast);
        // A few texts on black after it: cleared in black, then only the texts.
        for (auto& cell : f.cells) cell = {' ', 0x07};
        for (int col = 10; col < 20; ++col) f.at(12, col) = {'W', 0x0E};
        const std::string text = r.render(f);
        screen.feed(text);
        EXPECT_EQ(mismatch(screen, f, r), "") << screen.dump();
        if (c.atLeast == 0) {
            EXPECT_LE(text.size(), 80u) << testing::PrintToString(text);
        }
    }
}

// The naive baseline: with full redraws every change rewrites the whole page, so
// even a screen scribbled over since the last frame comes out right.
TEST(Renderer, FullRedrawWritesTheWholePageOnEveryChange) {
    con::Renderer r(capsFor("xterm-256color"), ColorMode::Palette256, 25, 80);
    r.setFullRedraw(true);
    e2e::VtScreen screen(25, 80);
    std::mt19937 rng(11);
    Frame f;
    for (auto& c : f.cells) c = randomCell(rng);
    const std::string first = r.render(f);
    screen.feed(first);
    for (int step = 0; step < 3; ++step) {
        f.at(7 + step, 17) = randomCell(rng);
        for (int row = 1; row <= 25; ++row)
            screen.feed("\x1b[" + std::to_string(row) + ";1H" + std::string(80, '#'));
        const std::string out = r.render(f);
        screen.feed(out);
        EXPECT_EQ(mismatch(screen, f, r), "") << "after change " << step << "\n" << screen.dump();
        EXPECT_GE(out.size(), first.size() / 2) << "a change is a whole page, not a few cells";
    }
    // Switched off again, the next change costs only its cells.
    r.setFullRedraw(false);
    f.at(3, 3) = {'Z', 0x1E};
    EXPECT_LT(r.render(f).size(), 40u);
}

// However small the terminal, the request fits it and names the size needed:
// wrapped where the sentence is too wide, shortened where its lines are too many.
TEST(Renderer, EnlargeRequestFitsAndNamesTheSize) {
    struct Case {
        int rows, cols;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {24, 79 - 32, {"Please enlarge the terminal to at least 40 x 24"}},
        {10, 39, {"Please enlarge the terminal to at least", "40 x 24"}},
        {20, 30, {"Please enlarge the terminal to", "at least 40 x 24"}},
        {5, 20, {"Please enlarge the", "terminal to at least", "40 x 24"}},
        {2, 20, {"Please enlarge the", "terminal to 40 x 24"}},
        {1, 20, {"Enlarge to 40 x 24"}},
        {3, 12, {"Enlarge to", "40 x 24"}},
        {1, 12, {"40 x 24"}},
        {1, 5, {"40 x "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        const std::vector<std::string> lines = con::enlargeRequestLines(c.rows, c.cols);
        EXPECT_EQ(lines, c.lines);
        EXPECT_LE(lines.size(), static_cast<std::size_t>(c.rows));
        for (const std::string& l : lines) EXPECT_LE(l.size(), static_cast<std::size_t>(c.cols)) << l;
    }
    // Every size from 20 x 5 up to the smallest that plays shows the size in full.
    for (int rows = 5; rows < con::MIN_TERMINAL_ROWS; ++rows)
        for (int cols = 20; cols < con::MIN_TERMINAL_COLS + 10; ++cols) {
            std::string all;
            for (const std::string& l : con::enlargeRequestLines(rows, cols)) all += l + "\n";
            EXPECT_NE(all.find("40 x 24"), std::string::npos) << cols << "x" << rows << ": " << all;
        }
}

TEST(Renderer, TooSmallTerminalShowsTheRequestUntilEnlarged) {
    con::Renderer r(capsFor("xterm-256color"), ColorMode::Direct, 20, 30);
    e2e::VtScreen screen(20, 30);
    Frame f;
    f.at(1, 1) = {'Q', 0x1F};
    screen.feed(r.render(f));
    EXPECT_EQ(screen.rowText(1), "Please enlarge the terminal to");
    EXPECT_EQ(screen.rowText(2), "at least 40 x 24              ");
    EXPECT_FALSE(screen.cursorVisible());
    f.at(2, 2) = {'R', 0x1F};
    EXPECT_EQ(r.render(f), "");  // the program goes on underneath

    // Smaller still: the shorter lines replace the longer ones.
    r.resize(5, 20);
    screen.resize(5, 20);
    screen.feed(r.render(f));
    EXPECT_EQ(screen.rowText(1), "Please enlarge the  ");
    EXPECT_EQ(screen.rowText(2), "terminal to at least");
    EXPECT_EQ(screen.rowText(3), "40 x 24             ");

    r.resize(25, 80);
    screen.resize(25, 80);
    f.cursorVisible = true;
    screen.feed(r.render(f));
    EXPECT_EQ(mismatch(screen, f, r), "") << screen.dump();
}

// A steady full block is drawn as a blank in its colour where the terminal can
// show that colour as a background: every colour but the bright ones on an
// 8-colour terminal. A blinking block stays a block, so that its off phase can
// show the background.
TEST(Renderer, SteadyFullBlocksAreBlanksInTheirColor) {
    for (ColorMode mode : {ColorMode::Direct, ColorMode::Palette256, ColorMode::Ansi16, ColorMode::Ansi8}) {
        SCOPED_TRACE(static_cast<int>(mode));
        con::Renderer r(capsFor("xterm-256color"), mode, 25, 80);
        e2e::VtScreen screen(25, 80);
        Frame f;
        for (int color = 0; color < 16; ++color) {
            f.at(7, 1 + color) = {0xDB, static_cast<std::uint8_t>(color)};
            f.at(9, 1 + color) = {0xDB, static_cast<std::uint8_t>(0x80 | color)};  // blinking
        }
        screen.feed(r.render(f));
        EXPECT_EQ(mismatch(screen, f, r), "") << screen.dump();
        for (int color = 0; color < 16; ++color) {
            SCOPED_TRACE(color);
            const bool asBackground = mode != ColorMode::Ansi8 || color < 8;
            for (int k = 0; k < 2; ++k) {
                const int tc = r.terminalColumn(1 + color) + k;
                EXPECT_EQ(screen.text(7, tc), asBackground ? " " : "█");
                EXPECT_EQ(e2e::nearestCga(asBackground ? screen.bg(7, tc) : screen.fg(7, tc)), color);
                EXPECT_EQ(screen.text(9, tc), "█");
            }
        }
        // The off phase of the blinking row shows its black background.
        f.blinkOn = false;
        screen.feed(r.render(f));
        EXPECT_EQ(mismatch(screen, f, r), "") << screen.dump();
    }
}

// Changed cells whose pens alternate in reading order: drawn pen by pen, each
// colour is set once rather than at every cell.
TEST(Renderer, AlternatingPensAreDrawnPenByPen) {
    con::Renderer r(capsFor("xterm-256color"), ColorMode::Palette256, 25, 80);
    e2e::VtScreen screen(25, 80);
    Frame f;
    screen.feed(r.render(f));
    for (int row = 5; row <= 8; ++row)
        for (int col = 2; col <= 38; col += 4)
            f.at(row, col) = {static_cast<std::uint8_t>('A' + col % 26),
                              static_cast<std::uint8_t>((col / 4) % 2 ? 0x1E : 0x4A)};
    const std::string out = r.render(f);
    screen.feed(out);
    EXPECT_EQ(mismatch(screen, f, r), "") << screen.dump();
    std::printf("40 cells in two alternating pens cost %zu bytes\n", out.size());
    EXPECT_LE(out.size(), 400u) << testing::PrintToString(out);  // pen at every run: about 1000
}

TEST(Renderer, ResizeRedrawsWholeForTheNewLayout) {
    con::Renderer r(capsFor("xterm-256color"), ColorMode::Palette256, 25, 80);
    e2e::VtScreen screen(25, 80);
    std::mt19937 rng(7);
    Frame f;
    for (auto& c : f.cells) c = randomCell(rng);
    screen.feed(r.render(f));
    for (auto [rows, cols] : {std::pair{24, 40}, std::pair{30, 79}, std::pair{25, 80}, std::pair{24, 132}}) {
        r.resize(rows, cols);
        screen.resize(rows, cols);
        screen.feed(r.render(f));
        EXPECT_EQ(mismatch(screen, f, r), "") << rows << "x" << cols << "\n" << screen.dump();
    }
}

// A line of one glyph: an ASCII one is written once and repeated (rep) where the
// entry says the terminal can (in single width, where the cells follow each other);
// box lines and blocks are written out, so that a terminal repeating only ASCII
// shows the whole line too.
TEST(Renderer, OnlyAsciiGlyphsAreRepeated) {
    struct Case {
        const char* name;
        std::uint8_t line, ends;  // the line's glyph, and the glyph at each end
        bool repeated;
    };
    const Case cases[] = {
        {"double line", 0xCD, 0xC9, false},  // ╔═══
        {"single line", 0xC4, 0xDA, false},  // ┌───
        {"blinking blocks", 0xDB, 0xDB, false}, {"shade", 0xB1, 0xB1, false},
        {"equals signs", '=', '+', true},       {"dots", '.', '.', true},
    };
    for (const char* term : {"xterm-256color", "linux"})
        for (const int cols : {80, 40})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(term) + ", " + std::to_string(cols) + " columns, " + c.name);
                const con::TermCaps caps = capsFor(term);
                con::Renderer r(caps, ColorMode::Ansi16, 25, cols);
                e2e::VtScreen screen(25, cols), asciiOnly(25, cols);
                Frame f;
                const std::string first = r.render(f);
                screen.feed(first);
                asciiOnly.feed(asAsciiOnlyRepeater(first));
                const std::uint8_t attr = c.line == 0xDB ? 0x8E : 0x0E;  // yellow, the blocks blinking
                // Up to column 39: libvterm loses a character written right after a
                // repeat that ends in the row's last column but one.
                for (int col = 1; col < con::COLS; ++col) f.at(5, col) = {c.line, attr};
                f.at(5, 1) = f.at(5, 39) = {c.ends, attr};
                const std::string out = r.render(f);
                screen.feed(out);
                asciiOnly.feed(asAsciiOnlyRepeater(out));
                EXPECT_EQ(mismatch(screen, f, r), "") << screen.dump();
                EXPECT_EQ(mismatch(asciiOnly, f, r), "") << asciiOnly.dump();
                if (c.repeated && cols == 40 && !caps.rep.empty()) {
                    EXPECT_LT(out.size(), 30u) << testing::PrintToString(out);
                } else {
                    const std::size_t glyphBytes =
                        con::cp437ToUtf8(std::string(1, static_cast<char>(c.line))).size();
                    EXPECT_GT(out.size(), (cols == 80 ? 74u : 37u) * glyphBytes)
                        << testing::PrintToString(out);
                }
            }
}

TEST(Renderer, StrokesThatRunOnFillTheSecondColumn) {
    struct Case {
        std::uint8_t code, second;
    };
    const Case cases[] = {
        {0xCD, 0xCD}, {0xC4, 0xC4}, {0xDB, 0xDB}, {0xDF, 0xDF}, {0xDC, 0xDC}, {0xB1, 0xB1},  // ═ ─ █ ▀ ▄ ▒
        {0xC9, 0xCD}, {0xC8, 0xCD}, {0xCC, 0xCD}, {0xCB, 0xCD}, {0xCA, 0xCD}, {0xCE, 0xCD},  // ╔ ╚ ╠ ╦ ╩ ╬
        {0xD5, 0xCD}, {0xD4, 0xCD}, {0xC6, 0xCD}, {0xD1, 0xCD}, {0xCF, 0xCD}, {0xD8, 0xCD},  // ╒ ╘ ╞ ╤ ╧ ╪
        {0xDA, 0xC4}, {0xC0, 0xC4}, {0xC3, 0xC4}, {0xC2, 0xC4}, {0xC1, 0xC4}, {0xC5, 0xC4},  // ┌ └ ├ ┬ ┴ ┼
        {0xD6, 0xC4}, {0xD3, 0xC4}, {0xC7, 0xC4}, {0xD2, 0xC4}, {0xD0, 0xC4}, {0xD7, 0xC4},  // ╓ ╙ ╟ ╥ ╨ ╫
        {0xBB, ' '},  {0xBC, ' '},  {0xBF, ' '},  {0xD9, ' '},  {0xBA, ' '},  {0xB3, ' '},  // ╗ ╝ ┐ ┘ ║ │
        {0xB9, ' '},  {0xB4, ' '},  {0xDD, ' '},  {0xDE, ' '},  {'A', ' '},   {0, ' '},     {255, ' '},
    };
    for (const Case& c : cases) EXPECT_EQ(con::continuationOf(c.code), c.second) << int(c.code);
}

}  // namespace
