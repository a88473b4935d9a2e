// vorlith's playing screen in the terminals people play in: each terminal type,
// with and without direct colour, at the common sizes, at larger ones (where the
// page stands in the middle) and at one too small; the old DEC terminals, whose
// entries carry padding; and the newer terminals whose entries the database
// lacks. The screen is read back (texts of key rows, the CGA colours of the board,
// the hole, the boxes and the legend, the black margin), a move is made, and a
// resize during play must bring the whole page back without a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "console/aids.h"
#include "console/cp437.h"
#include "terminal/renderer.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using fixtures::Colors;

struct TerminalType {
    const char* name;
    const char* term;
    bool truecolor;  // COLORTERM=truecolor
    // Entries hidden from the program, as on a machine whose database lacks them
    // (empty: the database as it is).
    std::vector<std::string> hidden = {};
    bool hidesCursor = true;  // the entry can hide the cursor (civis)
    bool noColor = false;     // NO_COLOR set
};

// 256 colours, 16, 8 with bold for the bright ones, the Linux console, and screen.
const TerminalType TERMINALS[] = {
    {"Xterm256", "xterm-256color", false},
    {"Xterm256Truecolor", "xterm-256color", true},
    {"Xterm16", "xterm-16color", false},
    {"Xterm16Truecolor", "xterm-16color", true},
    {"Xterm8", "xterm", false},
    {"Xterm8Truecolor", "xterm", true},
    {"Linux", "linux", false},
    {"LinuxTruecolor", "linux", true},
    {"Screen256", "screen-256color", false},
    {"Screen256Truecolor", "screen-256color", true},
};

// The old DEC terminals: their entries pad cursor motions and erasures ($<5>), no
// colours of their own, no bce.
const TerminalType DEC_TERMINALS[] = {
    {"Vt100", "vt100", false, {}, false},
    {"Vt102", "vt102", false, {}, false},
    {"Vt220", "vt220", false},
};

// What kitty, foot, Ghostty and WezTerm set, on a machine whose database lacks it
// (hidden here, should this machine's have it): xterm-256color's entry stands in,
// and where that is missing too, the built-in table.
const TerminalType MISSING_ENTRIES[] = {
    {"Kitty", "xterm-kitty", false, {"xterm-kitty"}},
    {"Foot", "foot", false, {"foot"}},
    {"Ghostty", "xterm-ghostty", false, {"xterm-ghostty"}},
    {"Wezterm", "wezterm", false, {"wezterm"}},
    {"KittyWithoutXterm256", "xterm-kitty", false, {"xterm-kitty", "xterm-256color"}},
    {"WeztermWithoutXterm256", "wezterm", false, {"wezterm", "xterm-256color"}},
};

void PrintTo(const TerminalType& t, std::ostream* os) {
    *os << t.name;
}

struct Size {
    int rows, cols;
    int firstRow = 1, firstCol = 1;  // where the page's first row and column land
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.cols << "x" << s.rows;
}
bool tooSmall(Size s) {
    return s.rows < con::MIN_TERMINAL_ROWS || s.cols < con::MIN_TERMINAL_COLS;
}
std::string sizeName(Size s) {
    return std::to_string(s.cols) + "x" + std::to_string(s.rows);
}

// Double width with the page's last row, without it, single width, one spare row
// and column (both go below and to the right), larger terminals with the page in
// the middle, and one too small that is enlarged later.
const Size SIZES[] = {{25, 80},         {24, 80},          {25, 40},          {26, 81, 1, 1},
                      {40, 120, 8, 21}, {60, 200, 18, 61}, {50, 132, 13, 27}, {10, 30}};
const Size FEW_SIZES[] = {{25, 80}, {40, 120, 8, 21}};
constexpr Size ENLARGED = {25, 80};

struct Board {
    Colors colors = fixtures::START;
    int hole = fixtures::START_HOLE;
    // Slides the square on the far side of the hole into it (the hole stays off the
    // edges in these tests, so no move is refused).
    void slide(const std::string& direction) {
        int from = hole + 1;
        if (direction == "down") from = hole - 5;
        if (direction == "up") from = hole + 5;
        if (direction == "right") from = hole - 1;
        colors[hole - 1] = colors[from - 1];
        colors[from - 1] = fixtures::HOLE_MARK;
        hole = from;
    }
};

// A page row of 40 cells with texts placed at their columns, blank elsewhere.
std::string pageRowOf(const std::vector<std::pair<int, std::string>>& texts) {
    std::vector<std::string> cells(41, " ");
    for (const auto& [col, text] : texts) {
        int c = col;
        for (const std::string& g : fixtures::codePoints(text)) cells[c++] = g;
    }
    std::string row;
    for (int c = 1; c <= 40; ++c) row += cells[c];
    return row;
}

// Rows across the page's parts, from its layout: the records title box, the board
// border, the miniature, the record and clock boxes, the move box and the legend.
std::vector<std::pair<int, std::string>> keyRows(const std::string& count) {
    return {
        {5, pageRowOf({{1, "└───────┘"}, {15, "█████████████"}, {33, "■■■■■"}})},
        {10, pageRowOf({{2, "╠═════╣"}, {15, "█"}, {16, "╠═╬═╬═╬═╬═╣"}, {27, "█"}, {32, "║TIMER║"}})},
        {11, pageRowOf({{2, "║  123║"}, {15, "█"}, {16, "║█║█║█║█║█║"}, {27, "█"}, {32, "╠═════╣"}})},
        {20, pageRowOf({{18, "║COUNT║"}, {29, "F2 = PEEK"}})},
        {22, pageRowOf({{18, "║"}, {20, count}, {24, "║"}})},
        {23, pageRowOf({{1, "F10 = RESET"}, {18, "╚═════╝"}, {29, "Esc = MENU"}})},
        {24, pageRowOf({{7, "RECORDS"}})},
        {25, pageRowOf({})},
    };
}

struct Color {
    int row, col, fg, bg;
    const char* what;
};

// Representative cells of each part in their colours.
const Color PARTS[] = {
    {5, 15, 8, 0, "board border"},
    {6, 16, 8, 0, "board frame"},
    {2, 1, 10, 5, "records title box"},
    {3, 3, 15, 5, "SCORE"},
    {9, 3, 4, 2, "moves label"},
    {11, 7, 14, 0, "moves record"},
    {13, 2, 3, 0, "time record box"},
    {14, 3, 1, 3, "time label"},
    {16, 3, 14, 0, "time record"},
    {9, 32, 6, 0, "clock box"},
    {10, 33, 1, 6, "TIMER"},
    {12, 33, 14, 0, "clock"},
    {19, 18, 13, 0, "move box"},
    {20, 19, 10, 5, "COUNT"},
    {22, 23, 4, 0, "move count"},
    {3, 33, fixtures::PICTURE[0], 0, "miniature, first square"},
    {7, 36, fixtures::PICTURE[23], 0, "miniature, last square"},
    {19, 2, 1, 0, "F1 = HELP"},
    {21, 2, 1, 0, "F9 = TIME-OUT"},
    {23, 1, 4, 0, "F10 = RESET"},
    {24, 7, 4, 0, "RECORDS"},
    {23, 29, 1, 0, "Esc = MENU"},
    {20, 29, 2, 0, "F2 = PEEK"},
};

bool isClockText(const std::string& t) {
    return t.size() == 5 && t[2] == ':' && std::all_of(t.begin(), t.end(), [](char c) {
               return c == ':' || std::isdigit(static_cast<unsigned char>(c));
           });
}

// Everything wrong with the playing screen, one line each; empty when it is right.
std::string mismatches(const e2e::Session& s, const Board& board, const std::string& count) {
    std::string out;
    const int lastRow = std::min(s.rows(), 25);
    // A full block may show as a blank in its colour; the colours are checked below.
    const auto sameGlyphs = [](const std::string& got, const std::string& want) {
        const auto g = fixtures::codePoints(got), w = fixtures::codePoints(want);
        if (g.size() != w.size()) return false;
        for (std::size_t i = 0; i < g.size(); ++i)
            if (g[i] != w[i] && !(w[i] == "█" && g[i] == " ")) return false;
        return true;
    };
    for (const auto& [row, text] : keyRows(count))
        if (row <= lastRow && !sameGlyphs(s.pageRow(row), text))
            out += "row " + std::to_string(row) + ": \"" + s.pageRow(row) + "\", want \"" + text + "\"\n";
    if (!isClockText(s.pageText(12, 33, 5))) out += "no clock: \"" + s.pageText(12, 33, 5) + "\"\n";

    const auto color = [&](int row, int col, int fg, int bg, const std::string& what) {
        if (row > lastRow) return;
        const int gotFg = s.pageFg(row, col), gotBg = s.pageBg(row, col);
        const bool blockAsBackground = s.pageText(row, col) == " " && gotBg == fg;
        if (!blockAsBackground && (gotFg != fg || gotBg != bg))
            out += what + " at " + std::to_string(row) + "," + std::to_string(col) + ": " +
                   std::to_string(gotFg) + " on " + std::to_string(gotBg) + ", want " + std::to_string(fg) +
                   " on " + std::to_string(bg) + "\n";
    };
    for (const Color& c : PARTS) color(c.row, c.col, c.fg, c.bg, c.what);
    for (int k = 1; k <= 25; ++k) {
        const int row = fixtures::cellRow(k), col = fixtures::cellCol(k);
        const bool hole = k == board.hole;
        const int fg = hole ? 0 : board.colors[k - 1];
        const std::string what = hole ? "the hole" : "square " + std::to_string(k);
        if (fixtures::solidColor(s, row, col) != fg)
            out += what + " shows \"" + s.pageText(row, col) + "\" " + std::to_string(s.pageFg(row, col)) +
                   " on " + std::to_string(s.pageBg(row, col)) + "\n";
        // In double width the square fills the cell's second column too.
        const int tr = s.pageRowOnTerminal(row), second = s.pageColumn(col) + 1;
        if (s.cols() >= 80 && fixtures::solidColorAt(s, tr, second) != fg)
            out += what + ": second column \"" + s.text(tr, second) + "\" in " +
                   std::to_string(s.fgCga(tr, second)) + "\n";
    }

    // Around the page on a larger terminal: blanks on black, nothing else.
    const int pageCols = s.cols() >= 80 ? 80 : 40;
    const int top = s.pageTop(), left = s.pageLeft();
    for (int row = 1; row <= s.rows(); ++row) {
        const bool pageRow = row > top && row <= top + 25;
        for (int col = 1; col <= s.cols(); ++col) {
            if (pageRow && col > left && col <= left + pageCols) continue;
            if (s.text(row, col) != " " || s.bgCga(row, col) != 0) {
                out += "margin at " + std::to_string(row) + "," + std::to_string(col) + ": \"" +
                       s.text(row, col) + "\" on " + std::to_string(s.bgCga(row, col)) + "\n";
                break;
            }
        }
    }
    return out;
}

// The page's first row and column stand where the size says: the row above and
// the column to the left are margin, and the records box's corner begins it.
std::string placement(const e2e::Session& s, Size size) {
    const int row5 = size.firstRow + 4;
    std::string out;
    if (s.text(row5, size.firstCol) != "└")
        out += "page row 5 does not begin at " + std::to_string(row5) + "," + std::to_string(size.firstCol) +
               ": \"" + s.rowText(row5) + "\"\n";
    if (size.firstCol > 1 && s.text(row5, size.firstCol - 1) != " ") out += "no margin to the left\n";
    if (size.firstRow > 1 && s.rowText(size.firstRow - 1).find_first_not_of(' ') != std::string::npos)
        out += "no margin above\n";
    return out;
}

struct Puzzle {
    e2e::ScratchDir dir;
    e2e::Session session;

    Puzzle(const TerminalType& t, Size size) : session(prepare(dir, t, size)) {}

    // The terminal is full of a shell's text when the game starts: one without an
    // alternate screen (linux) must have all of it drawn over or erased.
    static e2e::Options prepare(const e2e::ScratchDir& dir, const TerminalType& t, Size size) {
        fixtures::layOut(dir);
        std::string text;
        for (int row = 1; row <= size.rows; ++row)
            text += std::string(static_cast<std::size_t>(size.cols), '#') + (row < size.rows ? "\n" : "");
        e2e::Options o{.argv = {"/bin/sh", "-c", "printf '%s' \"$0\"; exec ./vorlith", text},
                       .workdir = dir.path(),
                       .rows = size.rows,
                       .cols = size.cols,
                       .term = t.term,
                       .centred = true};
        if (t.truecolor) o.env.emplace_back("COLORTERM", "truecolor");
        if (t.noColor) o.env.emplace_back("NO_COLOR", "");
        hide(o, t.hidden, dir);
        return o;
    }

    // The entries are made to be missing for the program (the fault library
    // refuses to open them) and its own terminfo directory is an empty one.
    static void hide(e2e::Options& o, const std::vector<std::string>& entries, const e2e::ScratchDir& dir) {
        if (entries.empty()) return;
        o.env.emplace_back("LD_PRELOAD", FAULTINJECT_LIB);
        o.env.emplace_back("TERMINFO", dir.path());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string prefix = i == 0 ? "FAULT" : "FAULT" + std::to_string(i);
            o.env.emplace_back(prefix + "_PATH", entries[i]);
            o.env.emplace_back(prefix + "_OP", "open");
            o.env.emplace_back(prefix + "_ERRNO", "ENOENT");
        }
    }

    // Everything written so far, as one text.
    std::string written() const {
        std::string all;
        for (const auto& chunk : session.output()) all += chunk.bytes;
        return all;
    }

    bool shows(const Board& board, const std::string& count) {
        return session.waitFor([&] { return mismatches(session, board, count).empty(); });
    }
};

// The request to enlarge a terminal too small for the page: its lines from the
// top left, the size needed among them, and nothing else on the screen.
std::string enlargeRequestShown(e2e::Session& s, Size size) {
    const std::vector<std::string> lines = con::enlargeRequestLines(size.rows, size.cols);
    if (!s.waitFor(
            [&] { return !lines.empty() && s.rowText(1, 1, static_cast<int>(lines[0].size())) == lines[0]; }))
        return "the request's first line never came";
    std::string all, out;
    for (int row = 1; row <= size.rows; ++row) {
        const std::string want =
            row <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)] : "";
        const std::string padded = want + std::string(static_cast<std::size_t>(size.cols) - want.size(), ' ');
        if (s.rowText(row) != padded) out += "row " + std::to_string(row) + ": \"" + s.rowText(row) + "\"\n";
        all += want + " ";
    }
    if (all.find("40 x 24") == std::string::npos) out += "the size needed is not named: " + all + "\n";
    return out;
}

class Terminals : public testing::TestWithParam<std::tuple<TerminalType, Size>> {};

TEST_P(Terminals, PlayingScreenReadsBackInItsColorsAndPlays) {
    const auto& [type, size] = GetParam();
    Puzzle p(type, size);
    auto& s = p.session;
    if (tooSmall(size)) {
        ASSERT_EQ(enlargeRequestShown(s, size), "") << s.dump();
        // The game went on underneath: enlarged, the whole page comes without a key.
        s.resize(ENLARGED.rows, ENLARGED.cols);
    }
    Board board;
    ASSERT_TRUE(p.shows(board, "   0")) << mismatches(s, board, "   0") << s.dump();
    if (type.hidesCursor) {
        EXPECT_FALSE(s.cursorVisible());
    }
    if (!tooSmall(size)) {
        EXPECT_EQ(placement(s, size), "") << s.dump();
    }
    // Padding is a delay for the terminal, never text for the screen.
    EXPECT_EQ(p.written().find("$<"), std::string::npos);
    // Direct colour, where COLORTERM or the terminal type says so: the exact colours.
    if (type.truecolor || con::knownDirectColorTerminal(type.term)) {
        for (const Color& c : PARTS) {
            if (c.row <= s.rows()) {
                // A full block drawn as a blank shows its colour as the background.
                const int tr = s.pageRowOnTerminal(c.row), tc = s.pageColumn(c.col);
                EXPECT_EQ(s.text(tr, tc) == " " ? s.bg(tr, tc) : s.fg(tr, tc), e2e::cgaColor(c.fg)) << c.what;
            }
        }
    }

    s.send(e2e::keys::DOWN);
    board.slide("down");
    EXPECT_TRUE(p.shows(board, "   1")) << mismatches(s, board, "   1") << s.dump();
    s.send(e2e::keys::RIGHT);
    board.slide("right");
    EXPECT_TRUE(p.shows(board, "   2")) << mismatches(s, board, "   2") << s.dump();
}

const auto NAME_OF_CASE = [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + "_" + sizeName(std::get<1>(info.param));
};
// The smallest terminal the request is made for: it is wrapped to fit and names
// the size; enlarged, the game shows the page it went on with underneath.
TEST(TooSmallTerminal, TwentyByFiveShowsTheWholeRequest) {
    constexpr Size SMALLEST = {5, 20};
    Puzzle p(TERMINALS[0], SMALLEST);
    EXPECT_EQ(enlargeRequestShown(p.session, SMALLEST), "") << p.session.dump();
    EXPECT_EQ(p.session.rowText(3), "40 x 24             ");
    p.session.resize(ENLARGED.rows, ENLARGED.cols);
    Board board;
    EXPECT_TRUE(p.shows(board, "   0")) << mismatches(p.session, board, "   0") << p.session.dump();
}

INSTANTIATE_TEST_SUITE_P(TypesAndSizes, Terminals,
                         testing::Combine(testing::ValuesIn(TERMINALS), testing::ValuesIn(SIZES)),
                         NAME_OF_CASE);
INSTANTIATE_TEST_SUITE_P(MissingEntries, Terminals,
                         testing::Combine(testing::ValuesIn(MISSING_ENTRIES), testing::ValuesIn(FEW_SIZES)),
                         NAME_OF_CASE);

// Where no colour can be shown (the DEC terminals' entries have none; NO_COLOR
// asks for none) the squares carry their symbols by themselves, the page is drawn
// in the terminal's own colours, and the puzzle plays.
std::string symbolMismatches(const e2e::Session& s, const Board& board, const std::string& count) {
    std::string out;
    for (int k = 1; k <= 25; ++k) {
        const int row = fixtures::cellRow(k), col = fixtures::cellCol(k);
        const bool hole = k == board.hole;
        const std::string want =
            hole ? " "
                 : con::cp437ToUtf8(std::string(1, static_cast<char>(con::SYMBOLS[board.colors[k - 1]])));
        if (s.pageText(row, col) != want)
            out +=
                "square " + std::to_string(k) + ": \"" + s.pageText(row, col) + "\", want \"" + want + "\"\n";
    }
    if (s.pageText(22, 20, 4) != count) out += "count \"" + s.pageText(22, 20, 4) + "\"\n";
    if (s.pageText(20, 29, 9) != "F2 = PEEK") out += "legend \"" + s.pageText(20, 29, 9) + "\"\n";
    return out;
}

class NoColourTerminals : public testing::TestWithParam<std::tuple<TerminalType, Size>> {};

TEST_P(NoColourTerminals, SymbolsOnTheSquaresInTheTerminalsOwnColoursAndAMove) {
    const auto& [type, size] = GetParam();
    Puzzle p(type, size);
    auto& s = p.session;
    Board board;
    ASSERT_TRUE(s.waitFor([&] { return symbolMismatches(s, board, "   0").empty(); }))
        << symbolMismatches(s, board, "   0") << s.dump();
    EXPECT_EQ(p.written().find("$<"), std::string::npos);
    // No colour is ever asked for: SGR 30-49 and the extended colours never come.
    const std::string all = p.written();
    for (std::size_t at = all.find("\x1b["); at != std::string::npos; at = all.find("\x1b[", at + 1)) {
        const std::size_t end = all.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || all[end] != 'm') continue;
        const std::string params = all.substr(at + 2, end - at - 2);
        EXPECT_EQ(params.find_first_of("3456"), std::string::npos) << "SGR " << params;
    }
    s.send(e2e::keys::DOWN);
    board.slide("down");
    EXPECT_TRUE(s.waitFor([&] { return symbolMismatches(s, board, "   1").empty(); }))
        << symbolMismatches(s, board, "   1") << s.dump();
}

// NO_COLOR set to anything, the empty text included, even where direct colour is offered.
const TerminalType NO_COLOR_ASKED[] = {
    {"Xterm256NoColor", "xterm-256color", true, {}, true, true},
    {"LinuxNoColor", "linux", false, {}, true, true},
};
INSTANTIATE_TEST_SUITE_P(NoColorAsked, NoColourTerminals,
                         testing::Combine(testing::ValuesIn(NO_COLOR_ASKED), testing::ValuesIn(FEW_SIZES)),
                         NAME_OF_CASE);
INSTANTIATE_TEST_SUITE_P(DecTerminals, NoColourTerminals,
                         testing::Combine(testing::ValuesIn(DEC_TERMINALS), testing::ValuesIn(FEW_SIZES)),
                         NAME_OF_CASE);

// Every cell of the page's visible rows: glyph and colours.
struct PageCell {
    std::string glyph;
    int fg, bg;
    bool operator==(const PageCell&) const = default;
};
std::vector<PageCell> pageCells(const e2e::Session& s, int rows) {
    std::vector<PageCell> cells;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 40; ++c) cells.push_back({s.pageText(r, c), s.pageFg(r, c), s.pageBg(r, c)});
    return cells;
}
constexpr int CLOCK_ROW = 12, CLOCK_COL = 33;
bool isClockCell(std::size_t i) {
    const int row = static_cast<int>(i) / 40 + 1, col = static_cast<int>(i) % 40 + 1;
    return row == CLOCK_ROW && col >= CLOCK_COL && col < CLOCK_COL + 5;
}
// The cells that differ, but for the clock's digits, which may turn meanwhile, and
// the foregrounds of blanks, which cannot be seen.
std::string differences(const std::vector<PageCell>& was, const std::vector<PageCell>& now) {
    std::string out;
    for (std::size_t i = 0; i < was.size() && i < now.size(); ++i) {
        const PageCell& a = was[i];
        const PageCell& b = now[i];
        if (a == b || (isClockCell(i) && a.fg == b.fg && a.bg == b.bg)) continue;
        if (a.glyph == " " && b.glyph == " " && a.bg == b.bg) continue;
        out += "cell " + std::to_string(i / 40 + 1) + "," + std::to_string(i % 40 + 1) + ": was \"" +
               a.glyph + "\" " + std::to_string(a.fg) + " on " + std::to_string(a.bg) + ", now \"" + b.glyph +
               "\" " + std::to_string(b.fg) + " on " + std::to_string(b.bg) + "\n";
    }
    return out;
}

struct ResizeCase {
    const char* name;
    const char* term;
    Size from, to;
};

// Each changes the page's place or its cell width one way or the other, so a page
// not drawn again would show the old layout.
const ResizeCase RESIZES[] = {
    {"CentredInALargerTerminalAndBack", "xterm-256color", {25, 80}, {40, 120, 8, 21}},
    {"CentredInALargerTerminalAndBackWithoutBce", "screen-256color", {25, 80}, {40, 120, 8, 21}},
    {"DoubleToSingleWidth", "xterm-256color", {25, 80}, {25, 40}},
    {"SingleWidthToLarge", "xterm-256color", {25, 40}, {50, 132, 13, 27}},
    {"LargeToSingleWidthOnLinux", "linux", {50, 132, 13, 27}, {24, 40}},
    {"SingleWidthToTwentyFourRowsOnScreen", "screen-256color", {25, 40}, {24, 80}},
    {"DoubleToSingleWidthIn8Colors", "xterm", {25, 80}, {25, 40}},
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class Resize : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, RedrawsTheWholePageAtOnceWithoutAKey) {
    const ResizeCase& c = GetParam();
    Puzzle p({c.name, c.term, false}, c.from);
    auto& s = p.session;
    // A move first, so the page to come back is the current one, not the first.
    Board board;
    ASSERT_TRUE(p.shows(board, "   0")) << mismatches(s, board, "   0") << s.dump();
    s.send(e2e::keys::DOWN);
    board.slide("down");
    ASSERT_TRUE(p.shows(board, "   1")) << mismatches(s, board, "   1") << s.dump();

    const int rows = std::min({c.from.rows, c.to.rows, 25});
    const std::vector<PageCell> before = pageCells(s, rows);
    s.resize(c.to.rows, c.to.cols);
    if (c.to.firstRow > 1) {
        EXPECT_TRUE(s.waitFor([&] { return placement(s, c.to).empty(); })) << placement(s, c.to) << s.dump();
    }
    // No key is sent: the resize alone must bring everything back as it was.
    const auto same = [&](const std::vector<PageCell>& was) {
        return s.waitFor([&] { return differences(was, pageCells(s, rows)).empty(); });
    };
    EXPECT_TRUE(same(before)) << differences(before, pageCells(s, rows)) << s.dump();
    EXPECT_EQ(mismatches(s, board, "   1"), "") << s.dump();

    // The playing page changes every second anyway; the picture page (F2) stands
    // still, so there nothing but the resize itself can bring the page back.
    s.send(e2e::keys::F(2));
    ASSERT_TRUE(s.waitForPageText(20, 29, "F2 = RETURN")) << s.dump();
    const std::vector<PageCell> picture = pageCells(s, rows);
    s.resize(c.from.rows, c.from.cols);
    EXPECT_TRUE(same(picture)) << differences(picture, pageCells(s, rows)) << s.dump();
    s.send(e2e::keys::F(2));
    EXPECT_TRUE(p.shows(board, "   1")) << mismatches(s, board, "   1") << s.dump();
    EXPECT_EQ(placement(s, c.from), "") << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Sizes, Resize, testing::ValuesIn(RESIZES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
