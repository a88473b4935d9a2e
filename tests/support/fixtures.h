// Small shared helpers for the end-to-end tests of the games: a known pattern
// fixture, a game directory laid out around it, a screen compared with a table of
// expected texts and colours, and what the kernel says a process is running.
#pragma once

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ptyharness.h"

namespace fixtures {

inline constexpr unsigned char SQUARE = 219;  // the full block
inline constexpr int HOLE_MARK = 8;           // colour of the hole in a start record

// The colour codes of the 25 cells, row by row from the top left.
using Colors = std::array<int, 25>;

// A picture with a different neighbour almost everywhere, so a slid square shows.
// Cell 25 is where the hole belongs; its colour is the hole mark, so the start
// below is a true rearrangement of the picture.
inline constexpr Colors PICTURE = {
    1,  2,  3,  4,  5,   //
    6,  7,  9,  11, 12,  //
    14, 15, 1,  2,  3,   //
    4,  5,  6,  7,  9,   //
    11, 12, 14, 15, 8,
};
// The start: the hole in the middle (cell 13), cells 1 and 2 swapped, so every
// arrow moves a square and the board is far from solved.
inline constexpr Colors START = {
    2,  1,  3,  4,  5,   //
    6,  7,  9,  11, 12,  //
    14, 15, 8,  2,  3,   //
    4,  5,  6,  7,  9,   //
    11, 12, 14, 15, 1,
};
inline constexpr int START_HOLE = 13;

// The picture with its hole one step from the corner, in cell 24, and cell 24's
// square in the corner: the left arrow slides it back and solves the board.
inline constexpr Colors ONE_MOVE_FROM_SOLVED = [] {
    Colors c = PICTURE;
    c[24] = c[23];
    c[23] = HOLE_MARK;
    return c;
}();

// Screen position of cell k (1-25) of the board.
inline int cellRow(int k) {
    return 7 + 2 * ((k - 1) / 5);
}
inline int cellCol(int k) {
    return 17 + 2 * ((k - 1) % 5);
}

// One 50-byte pattern record: for each cell its square character, then its colour.
inline std::string patternRecord(const Colors& colors, unsigned char square = SQUARE) {
    std::string r;
    for (int c : colors) {
        r += static_cast<char>(square);
        r += static_cast<char>(c);
    }
    return r;
}

// A pattern file: record 1 the picture, records 2-24 all the same start.
inline std::string patternFile(const Colors& picture, const Colors& start) {
    std::string file = patternRecord(picture) + "\r\n";
    for (int n = 2; n <= 24; ++n) file += patternRecord(start) + "\r\n";
    return file;
}

// Record 1 of "bigmove.dat": signed 16-bit, low byte first, two blanks.
inline std::string movesRecord(int moves) {
    const auto v = static_cast<unsigned short>(static_cast<short>(moves));
    return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8), ' ', ' '};
}

// The board as it stands: the colour of every cell (the hole as its mark) and
// where the hole is, moved as the arrow keys move it.
struct Board {
    Colors colors = START;
    int hole = START_HOLE;
    // Slides the square on the far side of the hole into it ("up", "down", "left",
    // "right"); false when that square would come from outside the board.
    bool slide(const std::string& direction) {
        const int row = (hole - 1) / 5, col = (hole - 1) % 5;
        int from = 0;
        if (direction == "down" && row > 0) from = hole - 5;
        if (direction == "up" && row < 4) from = hole + 5;
        if (direction == "right" && col > 0) from = hole - 1;
        if (direction == "left" && col < 4) from = hole + 1;
        if (!from) return false;
        colors[hole - 1] = colors[from - 1];
        colors[from - 1] = HOLE_MARK;
        hole = from;
        return true;
    }
};

struct Game {
    bool zembrak = true;   // ./zembrak in the directory
    bool vorlith = true;   // ./vorlith in the directory
    bool patterns = true;  // the seven pattern files
    Colors picture = PICTURE;
    Colors start = START;
    int bestMoves = 123;
    std::string bestTime = "07:42";
};

// Lays out a game directory: the programs, the same pattern file under all seven
// names (so the random choice of file and record does not matter), the records.
inline void layOut(const e2e::ScratchDir& dir, const Game& game = {}) {
    if (game.zembrak) dir.link("zembrak", ZEMBRAK);
    if (game.vorlith) dir.link("vorlith", VORLITH);
    if (game.patterns) {
        const std::string file = patternFile(game.picture, game.start);
        for (int n = 1; n <= 7; ++n) dir.write("bigclr" + std::to_string(n) + ".dat", file);
    }
    dir.write("bigmove.dat", movesRecord(game.bestMoves));
    dir.write("bigclock.dat", game.bestTime);
}

// --- the small puzzle, brenquo: 3 x 3 big squares ---------------------------------

using SmallColors = std::array<int, 9>;

// Eight different colours; cell 9, where the hole belongs, light cyan, seen only
// when the finished picture blinks.
inline constexpr SmallColors SMALL_PICTURE = {1, 2, 3, 4, 5, 6, 7, 9, 11};
// The hole in the middle, cells 1 and 2 swapped and cell 5's square in cell 9.
inline constexpr SmallColors SMALL_START = {2, 1, 3, 4, HOLE_MARK, 6, 7, 9, 5};
inline constexpr int SMALL_START_HOLE = 5;
// The hole in cell 8 and cell 8's square in cell 9: the left arrow solves it.
inline constexpr SmallColors SMALL_ONE_MOVE_FROM_SOLVED = {1, 2, 3, 4, 5, 6, 7, HOLE_MARK, 9};

// The top left page cell of the 3 x 3 block of small cell k (1-9).
inline int smallCellRow(int k) {
    return 7 + 3 * ((k - 1) / 3);
}
inline int smallCellCol(int k) {
    return 17 + 3 * ((k - 1) % 3);
}

// An 18-byte record, and a file of the picture and 23 copies of one start.
inline std::string smallPatternRecord(const SmallColors& colors) {
    std::string r;
    for (int c : colors) {
        r += static_cast<char>(SQUARE);
        r += static_cast<char>(c);
    }
    return r;
}
inline std::string smallPatternFile(const SmallColors& picture, const SmallColors& start) {
    std::string file = smallPatternRecord(picture) + "\r\n";
    for (int n = 2; n <= 24; ++n) file += smallPatternRecord(start) + "\r\n";
    return file;
}

// The small board as the arrow keys change it.
struct SmallBoard {
    SmallColors colors = SMALL_START;
    int hole = SMALL_START_HOLE;
    bool slide(const std::string& direction) {
        const int row = (hole - 1) / 3, col = (hole - 1) % 3;
        int from = 0;
        if (direction == "down" && row > 0) from = hole - 3;
        if (direction == "up" && row < 2) from = hole + 3;
        if (direction == "right" && col > 0) from = hole - 1;
        if (direction == "left" && col < 2) from = hole + 1;
        if (!from) return false;
        colors[hole - 1] = colors[from - 1];
        colors[from - 1] = HOLE_MARK;
        hole = from;
        return true;
    }
};

struct SmallGame {
    SmallColors picture = SMALL_PICTURE;
    SmallColors start = SMALL_START;
    int bestMoves = 45;
    std::string bestTime = "02:13";
};

// The large puzzle's records in a small game's directory, to show they are left alone.
inline const std::string LARGE_MOVES_RECORD = movesRecord(321);
inline const std::string LARGE_TIME_RECORD = "12:34";

// A game directory for brenquo: the menu and both puzzles, the small pattern file
// under all seven names, the small records, and the large puzzle's records.
inline void layOutSmall(const e2e::ScratchDir& dir, const SmallGame& game = {}) {
    dir.link("zembrak", ZEMBRAK);
    dir.link("vorlith", VORLITH);
    dir.link("brenquo", BRENQUO);
    const std::string file = smallPatternFile(game.picture, game.start);
    for (int n = 1; n <= 7; ++n) dir.write("smlclr" + std::to_string(n) + ".dat", file);
    dir.write("smlmove.dat", movesRecord(game.bestMoves));
    dir.write("smlclock.dat", game.bestTime);
    dir.write("bigmove.dat", LARGE_MOVES_RECORD);
    dir.write("bigclock.dat", LARGE_TIME_RECORD);
}

// What a stretch of page cells should show. In text, "?" matches any glyph (a
// value that changes, like the clock), whose colours are still checked.
struct Span {
    int row, col;
    std::string text;  // UTF-8, one code point per cell
    int fg, bg;
};

inline std::vector<std::string> codePoints(const std::string& utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xf0)
            n = 4;
        else if (lead >= 0xe0)
            n = 3;
        else if (lead >= 0xc0)
            n = 2;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// The colour a terminal cell shows all over: a full block's foreground, or a
// blank's background, since a steady block is drawn as a blank in its colour
// where the terminal can show it as a background; -1 for any other glyph.
inline int solidColorAt(const e2e::Session& s, int row, int col) {
    const std::string glyph = s.text(row, col);
    if (glyph == "█") return s.fgCga(row, col);
    if (glyph == " ") return s.bgCga(row, col);
    return -1;
}
// The same of page cell row, col.
inline int solidColor(const e2e::Session& s, int row, int col) {
    return solidColorAt(s, s.pageRowOnTerminal(row), s.pageColumn(col));
}

// What one cell should show (a blank on black unless a span says otherwise).
struct WantedCell {
    std::string glyph = " ";
    int fg = -1, bg = 0;
};

// Compares rows 1..lastRow of the page with the spans; every cell no span covers
// must be a blank on black. A blank's foreground cannot be seen, so it is not
// compared, nor a full block's background; a full block may show as a blank in
// its colour. Returns one line per wrong cell (empty: the page is as expected).
inline std::string pageMismatches(const e2e::Session& s, const std::vector<Span>& spans, int lastRow) {
    std::vector<std::vector<WantedCell>> want(26, std::vector<WantedCell>(41));
    for (const Span& sp : spans) {
        int col = sp.col;
        for (const std::string& g : codePoints(sp.text)) {
            if (sp.row >= 1 && sp.row <= 25 && col >= 1 && col <= 40) want[sp.row][col] = {g, sp.fg, sp.bg};
            ++col;
        }
    }
    std::string out;
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c <= 40; ++c) {
            const WantedCell& w = want[r][c];
            const std::string got = s.pageText(r, c);
            const int fg = s.pageFg(r, c), bg = s.pageBg(r, c);
            const bool block = w.glyph == "█";
            const bool glyphOk = w.glyph == "?" || got == w.glyph || (block && got == " ");
            const bool fgOk =
                w.glyph == " " || w.fg < 0 || (block ? solidColor(s, r, c) == w.fg : fg == w.fg);
            if (!glyphOk || !fgOk || (!block && bg != w.bg))
                out += "row " + std::to_string(r) + " col " + std::to_string(c) + ": want \"" + w.glyph +
                       "\" " + std::to_string(w.fg) + " on " + std::to_string(w.bg) + ", got \"" + got +
                       "\" " + std::to_string(fg) + " on " + std::to_string(bg) + "\n";
        }
    return out;
}

// zembrak's menu: blue on brown title box, green choices (background 14 shows as
// brown, 6).
inline const std::vector<Span> MENU_SCREEN = {
    {1, 12, "╔════════════════╗", 1, 6}, {2, 12, "║ TESSELMORAVINE ║", 1, 6},
    {3, 12, "║                ║", 1, 6}, {4, 12, "║      MENU      ║", 1, 6},
    {5, 12, "╚════════════════╝", 1, 6}, {10, 13, "1..SMALL PUZZLE", 2, 0},
    {12, 13, "2..LARGE PUZZLE", 2, 0},   {14, 13, "3..QUIT", 2, 0},
    {18, 5, "SELECT :", 2, 0},
};

// A double-lined box of five rows with a title row, as vorlith draws its boxes.
inline std::vector<Span> box(int top, int left, int fg, int bg) {
    return {{top, left, "╔═════╗", fg, bg},
            {top + 1, left, "║     ║", fg, bg},
            {top + 2, left, "╠═════╣", fg, bg},
            {top + 3, left, "║     ║", fg, bg},
            {top + 4, left, "╚═════╝", fg, bg}};
}

// Everything round the board: the move box holding `count` (the four value
// columns 20-23 of row 22), the records panel with the `moves` and `time`
// records, the timer box whatever time it shows, and the key help.
inline void addPanels(std::vector<Span>& s, const std::string& count, const std::string& moves,
                      const std::string& time) {
    const auto add = [&](const std::vector<Span>& more) { s.insert(s.end(), more.begin(), more.end()); };
    add(box(19, 18, 13, 0));  // the move box
    s.push_back({22, 20, count, 4, 0});
    s.push_back({20, 19, "COUNT", 10, 5});

    s.push_back({2, 1, "┌───────┐", 10, 5});  // the records title box
    s.push_back({3, 1, "│       │", 10, 5});
    s.push_back({4, 1, "│       │", 10, 5});
    s.push_back({5, 1, "└───────┘", 10, 5});
    s.push_back({3, 3, "SCORE", 15, 5});
    s.push_back({4, 2, "RECORDS", 15, 5});

    add(box(8, 2, 2, 0));  // the moves record, as stored
    s.push_back({9, 3, "moves", 4, 2});
    s.push_back({11, 3, moves, 14, 0});
    add(box(13, 2, 3, 0));  // the time record, as stored
    s.push_back({14, 3, "time-", 1, 3});
    s.push_back({16, 3, time, 14, 0});

    add(box(9, 32, 6, 0));  // the clock, whatever time it shows
    s.push_back({10, 33, "TIMER", 1, 6});
    s.push_back({12, 33, "??:??", 14, 0});

    s.push_back({19, 2, "F1 = HELP", 1, 0});
    s.push_back({21, 2, "F9 = TIME-OUT", 1, 0});
    s.push_back({23, 1, "F10 = RESET", 4, 0});
    s.push_back({24, 7, "RECORDS", 4, 0});
    s.push_back({23, 29, "Esc = MENU", 1, 0});
    s.push_back({20, 29, "F2 = PEEK", 2, 0});
}

// Everything vorlith's playing page shows with the board as it stands and the
// records layOut writes, in drawing order (later spans cover earlier ones). count
// is the move box's four value columns, 20-23 of row 22.
inline std::vector<Span> playingScreen(const Board& board, const std::string& count) {
    std::vector<Span> s;

    // The board frame and its border of blocks, dark grey.
    s.push_back({6, 16, "╔═╦═╦═╦═╦═╗", 8, 0});
    for (int r = 7; r <= 15; r += 2) s.push_back({r, 16, "║ ║ ║ ║ ║ ║", 8, 0});
    for (int r = 8; r <= 14; r += 2) s.push_back({r, 16, "╠═╬═╬═╬═╬═╣", 8, 0});
    s.push_back({16, 16, "╚═╩═╩═╩═╩═╝", 8, 0});
    s.push_back({5, 15, "█████████████", 8, 0});
    for (int r = 6; r <= 16; ++r) {
        s.push_back({r, 15, "█", 8, 0});
        s.push_back({r, 27, "█", 8, 0});
    }
    s.push_back({17, 15, "█████████████", 8, 0});

    addPanels(s, count, "  123", "07:42");  // the records as stored: 123 moves, 07:42

    // The miniature: small squares in the colours of the finished picture, the
    // hole's corner left black.
    for (int k = 1; k <= 24; ++k) s.push_back({3 + (k - 1) / 5, 33 + (k - 1) % 5, "■", PICTURE[k - 1], 0});

    for (int k = 1; k <= 25; ++k)
        if (k != board.hole) s.push_back({cellRow(k), cellCol(k), "█", board.colors[k - 1], 0});
    // The hole is a block in black on black.
    s.push_back({cellRow(board.hole), cellCol(board.hole), "█", 0, 0});
    return s;
}

// The page row (1 to the last terminal row) that holds a text, or 0.
inline int pageRowWith(const e2e::Session& s, const std::string& utf8) {
    for (int r = 1; r <= s.rows() && r <= 25; ++r)
        if (s.pageRow(r).find(utf8) != std::string::npos) return r;
    return 0;
}

// The program a process runs now, and its command line (arguments joined by blanks).
inline std::string processExe(pid_t pid) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}
inline std::string processCmdline(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    while (!s.empty() && s.back() == '\0') s.pop_back();
    for (char& ch : s)
        if (ch == '\0') ch = ' ';
    return s;
}
// The built program a test linked into its directory, as the kernel names it.
inline std::string builtProgram(const char* path) {
    return std::filesystem::canonical(path).string();
}

}  // namespace fixtures
