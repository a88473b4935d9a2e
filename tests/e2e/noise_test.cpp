// Noise in the middle of play, in a real pseudo-terminal: bursts of what terminals
// send that is no key of the game (mouse reports, pastes, replies, sequences cut
// off, UTF-8 the code page lacks or that is broken). Between moves, vorlith takes
// it all; afterwards the board holds its 24 squares where they were, the rest of
// the screen is untouched, and the next arrow moves a square at once.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/e2e/boardcheck.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;

// Builds a burst from pieces of the kinds a terminal sends. None of them is Esc, a
// function key or an arrow: a few come out as characters (a short tone each in
// play), the rest as nothing at all. The characters are few, as every tone takes
// a sixth of a second.
class Noise {
public:
    explicit Noise(unsigned seed) : rng_(seed) {}

    std::string burst(int pieces) {
        std::string out;
        for (int i = 0; i < pieces; ++i) {
            if (pick(4) == 0) {
                // Cut off: only what follows begins a new sequence, and what follows
                // always does, with an Esc (a cut sequence left at the end would be
                // the Esc key once its time is up).
                out += cut();
                out += whole();
            } else if (characters_ < MAX_CHARACTERS && pick(6) == 0) {
                out += withCharacters();
            } else {
                out += whole();
            }
        }
        return out + whole();
    }

private:
    static constexpr int MAX_CHARACTERS = 8;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::string num(int lo, int hi) { return std::to_string(between(lo, hi)); }

    // Pieces that make no key at all; each begins with Esc or is UTF-8.
    std::string whole() {
        static const char* const BUTTONS[] = {"0", "1", "2", "3", "32", "35", "64", "65"};
        static const char* const ELSEWHERE[] = {"€", "中", "😀", "☃", "\u200b"};  // not in code page 437
        static const char* const BROKEN_UTF8[] = {"\x80", "\xbf", "\xc0\xaf", "\xfe", "\xff", "\xed\xa0\x80"};
        switch (pick(9)) {
            case 0:  // SGR mouse report, press or release
                return "\x1b[<" + std::string(BUTTONS[pick(8)]) + ";" + num(1, 300) + ";" + num(1, 100) +
                       (pick(2) ? "M" : "m");
            case 1:  // urxvt mouse report
                return "\x1b[" + num(32, 35) + ";" + num(1, 300) + ";" + num(1, 100) + "M";
            case 2:  // focus in or out
                return pick(2) ? "\x1b[I" : "\x1b[O";
            case 3:  // an empty bracketed paste
                return "\x1b[200~\x1b[201~";
            case 4:  // device attribute replies
                return pick(2) ? "\x1b[?62;22c" : "\x1b[>41;" + num(100, 400) + ";0c";
            case 5:  // keys no terminal here means (F13 and beyond)
                return "\x1b[" + num(25, 99) + (pick(2) ? "~" : ";" + num(2, 8) + "~");
            case 6:
                return ELSEWHERE[pick(5)];
            case 7:
                return BROKEN_UTF8[pick(6)];
            default:  // an SS3 sequence of no key
                return std::string("\x1bO") + "zZ"[pick(2)];
        }
    }

    // The start of a sequence whose end was lost.
    std::string cut() {
        switch (pick(4)) {
            case 0: {
                std::string s = "\x1b[";
                for (int n = between(0, 6); n > 0; --n) s += "0123456789;"[pick(11)];
                return s;
            }
            case 1:
                return "\x1bO" + std::string(pick(2) ? "" : "5");
            case 2:  // a runaway: parameters and no end
                return "\x1b[" + std::string(static_cast<std::size_t>(between(33, 60)), '1');
            default:  // a UTF-8 character cut short
                return pick(2) ? "\xe2\x82" : "\xf0\x9f\x98";
        }
    }

    // Pieces that leave characters behind.
    std::string withCharacters() {
        switch (pick(3)) {
            case 0: {  // an old-style mouse report: its three coordinate bytes read as characters
                characters_ += 3;
                std::string s = "\x1b[M";
                s += static_cast<char>(32 + pick(4));
                s += static_cast<char>(33 + pick(80));
                s += static_cast<char>(33 + pick(25));
                return s;
            }
            case 1:  // a short bracketed paste
                characters_ += 2;
                return std::string("\x1b[200~") + "xy"[pick(2)] + "\r\x1b[201~";
            default:  // a sequence broken off by a control character, and a letter in code page 437
                characters_ += 2;
                return std::string("\x1b[1;") + "\x07\x08\x0e"[pick(3)] + (pick(2) ? "é" : "ß");
        }
    }

    std::mt19937 rng_;
    int characters_ = 0;
};

// The page with the cells that change in play (the board, the clock, the count) blanked.
std::string stillPart(const e2e::Session& s) {
    std::string out;
    for (int row = 1; row <= 24; ++row) {
        for (int col = 1; col <= 40; ++col) {
            const bool board = row >= 7 && row <= 15 && col >= 17 && col <= 25;
            const bool clock = row == 12 && col >= 33 && col <= 37;
            const bool count = row == 22 && col >= 20 && col <= 23;
            out += board || clock || count ? " " : s.pageText(row, col);
        }
        out += "\n";
    }
    return out;
}

TEST(Noise, BurstsInTheMiddleOfPlayLeaveTheBoardAndTheGame) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s({.argv = {"./vorlith"}, .workdir = dir.path()});
    fixtures::Board board;
    auto moved = [&](int count) {
        const std::string want = "   " + std::to_string(count);
        return s.waitFor([&] { return s.pageText(22, 20, 4) == want; }, 30s);
    };

    s.send(keys::UP);
    ASSERT_TRUE(board.slide("up"));
    ASSERT_TRUE(moved(1)) << s.dump();
    const std::string still = stillPart(s);

    const struct {
        unsigned seed;
        std::string arrow, direction;
    } rounds[] = {{1, keys::RIGHT, "right"}, {2, keys::DOWN, "down"}, {3, keys::LEFT, "left"}};
    int count = 1;
    for (const auto& round : rounds) {
        SCOPED_TRACE("seed " + std::to_string(round.seed));
        const std::string noise = Noise(round.seed).burst(300);
        // Written in pieces of any size, so sequences are also split between reads.
        std::mt19937 split(round.seed);
        for (std::size_t at = 0; at < noise.size();) {
            const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 300)(split);
            s.send(std::string_view(noise).substr(at, n));
            at += n;
        }
        // Then a move: it comes after the noise, and shows that the game still plays.
        s.send(round.arrow);
        ASSERT_TRUE(board.slide(round.direction));
        ASSERT_TRUE(moved(++count)) << s.dump();
        EXPECT_EQ(fixtures::boardMismatches(s, board), "") << s.dump();
        EXPECT_EQ(stillPart(s), still) << s.dump();
        EXPECT_TRUE(s.running());
    }

    // Esc still leaves for the menu. "Please Wait!" stands only until the menu has
    // started, and on a busy machine both may arrive in one read: either shows it.
    s.send(keys::ESC);
    EXPECT_TRUE(s.waitFor([&] {
        return s.pageContains("Please Wait!") || s.pageText(18, 5, 8) == "SELECT :";
    })) << s.dump();
}

}  // namespace
