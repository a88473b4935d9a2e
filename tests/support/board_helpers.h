// Helpers for the tests of start-up, layout, board, moves and the error trap: a
// standard pattern, page comparison against text pictures, the tone timeline as
// text, and a seed that makes the board construction pick a given file and record.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tests/support/puzzle_fixture.h"

namespace puzzle::testing {

inline int colors(int fg, int bg) {
    return (bg % 8) * 16 + fg % 16 + (fg >= 16 ? 128 : 0);
}

// The finished picture and a start arrangement with the hole mark in cell 13.
// The start record's cell 1 is a dark shade (178) and cell 24 a medium shade (177),
// so the characters can be told from the colours.
inline const std::vector<int> PICTURE_COLORS = {1, 2, 3, 4, 5, 6, 7, 9,  11, 12, 14, 15, 1,
                                                2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15, 5};
inline const std::vector<int> START_COLORS = {15, 14, 12, 11, 9, 7, 6, 5, 4, 3, 2, 1, 8,
                                              15, 14, 12, 11, 9, 7, 6, 5, 4, 3, 2, 1};

inline std::string standardStart() {
    std::string r = recordOfColors(START_COLORS);
    r[0] = static_cast<char>(178);
    r[46] = static_cast<char>(177);
    return r;
}
inline std::string standardPicture() {
    return recordOfColors(PICTURE_COLORS);
}

// A start arrangement with the hole mark in cell `hole` and a different letter in
// every cell, so that a move can be followed by character as well as by colour.
inline std::string lettersWithHoleAt(int hole) {
    static const int palette[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15};
    std::vector<Square> squares;
    for (int k = 1; k <= 25; ++k) {
        const unsigned char color = k == hole ? 8 : static_cast<unsigned char>(palette[k % 12]);
        squares.push_back({static_cast<unsigned char>('A' + k - 1), color});
    }
    return makeRecord(squares);
}

// Compares one page with a picture of its characters (UTF-8, 40 glyphs a row) and
// of its attributes (one legend character a cell), every cell of all 25 rows.
inline void expectPage(const con::TextConsole& screen, int page, const std::vector<std::string>& chars,
                       const std::vector<std::string>& attrs, const std::map<char, int>& legend) {
    ASSERT_EQ(chars.size(), 25u);
    ASSERT_EQ(attrs.size(), 25u);
    for (int row = 1; row <= 25; ++row) {
        const std::string bytes = con::cp437(chars[row - 1]);
        ASSERT_EQ(bytes.size(), 40u) << "character picture, row " << row;
        ASSERT_EQ(attrs[row - 1].size(), 40u) << "attribute picture, row " << row;
        for (int col = 1; col <= 40; ++col) {
            const con::Cell cell = screen.cell(page, row, col);
            const auto it = legend.find(attrs[row - 1][col - 1]);
            ASSERT_NE(it, legend.end()) << "legend lacks '" << attrs[row - 1][col - 1] << "'";
            EXPECT_EQ(cell.ch, static_cast<unsigned char>(bytes[col - 1]))
                << "character at row " << row << ", column " << col;
            EXPECT_EQ(cell.attr, it->second) << "attribute at row " << row << ", column " << col;
        }
    }
}

// The colour codes 0-15 as hexadecimal digits, for pictures of squares.
inline std::map<char, int> hexLegend() {
    std::map<char, int> legend;
    const std::string digits = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) legend[digits[i]] = i;
    return legend;
}

// The text of `count` cells of one page row, from `col` on (code page 437 bytes).
inline std::string cellsText(const con::TextConsole& screen, int page, int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) s += static_cast<char>(screen.cell(page, row, c).ch);
    return s;
}

// The tone timeline as "hz/ticks" entries, the bell as "bell".
inline std::vector<std::string> toneList(const fake::FakeAudio& audio, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < audio.tones.size(); ++i) {
        const fake::ToneEvent& t = audio.tones[i];
        if (t.bell) {
            out.push_back("bell");
            continue;
        }
        const long ticks = std::lround(static_cast<double>(t.t1 - t.t0) * con::TICKS_PER_SECOND / 1e6);
        out.push_back(std::to_string(t.hz) + "/" + std::to_string(ticks));
    }
    return out;
}

// A seed after which the board construction's two draws pick the given pattern
// file (1-7) and start record (2-24).
inline double seedChoosing(con::Console& console, int file, int record) {
    for (int seed = 0; seed < 100000; ++seed) {
        console.seedRandom(seed);
        const int f = static_cast<int>(std::floor(console.randomUnit() * 7)) + 1;
        const int r = static_cast<int>(std::floor(console.randomUnit() * 23)) + 2;
        if ((file == 0 || f == file) && (record == 0 || r == record)) return seed;
    }
    ADD_FAILURE() << "no seed picks file " << file << " and record " << record;
    return 0;
}

// A fixture that builds the board alone, as start-up does after the layout.
struct BoardFixture : PuzzleFixture {
    // Prepares PLAY_PAGE like start-up, seeds the generator and constructs the board.
    void constructBoard(double seed = 0) {
        console->setTextMode40();
        console->selectPages(PLAY_PAGE, PLAY_PAGE);
        console->setColors(7, 0);
        console->clearPage();
        console->setCursorVisible(false);
        game->drawLayout();
        console->setColors(2, 0);
        console->seedRandom(seed);
        game->setUpBoard();
    }

    // The 25 board cells and the cursor, for comparing a board before and after.
    struct BoardState {
        std::vector<con::Cell> cells;
        int row, col;
        bool operator==(const BoardState&) const = default;
    };
    BoardState board() {
        BoardState s{{}, screen().cursorRow(), screen().cursorCol()};
        for (int k = 1; k <= 25; ++k) s.cells.push_back(screen().cell(PLAY_PAGE, cellRow(k), cellCol(k)));
        return s;
    }

    // Whether a frame shown so far had the terminating message in row 1; the
    // display must keep its history (fp.display.keepHistory).
    bool terminatingMessageShown() const {
        bool messageShown = false;
        for (const con::Frame& f : fp.display.history) {
            std::string row1;
            for (int col = 1; col <= 36; ++col) row1 += static_cast<char>(f.at(1, col).ch);
            messageShown = messageShown || row1 == "UNDEFINED ERROR, terminating program";
        }
        return messageShown;
    }
};

// Presses an arrow (its scan code `key`) on the board of fixture `t`. A move
// that would bring a square from outside the board (`offBoard`) must be refused
// with the 2500 Hz tone and change nothing: t.board() stays `before`, read just
// now; any other is made, silently. Returns whether the move was to be made, so
// the caller checks what it moved.
template <class Fixture, class State>
bool expectMoveOrRefusal(Fixture& t, Direction key, bool offBoard, const State& before) {
    const std::size_t tones = t.fp.audio.tones.size();

    const bool made = t.game->moveSquare(key);

    if (offBoard) {
        EXPECT_FALSE(made);
        EXPECT_EQ(t.board(), before);
        EXPECT_EQ(toneList(t.fp.audio, tones), std::vector<std::string>{"2500/3"});
        return false;
    }
    EXPECT_TRUE(made);
    EXPECT_TRUE(toneList(t.fp.audio, tones).empty());
    return true;
}

}  // namespace puzzle::testing
