// The cursor planner: the shortest of the motions a terminal offers, the same
// answer whether the renderer costs a run or writes it.
#include "terminal/motion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Throws with the loader's reason if the entry is missing, so the test fails there instead of
// reading an empty optional. The result is a copy that a test may strip of capabilities.
con::TermCaps xterm() {
    std::string why;
    const auto caps = con::TermCaps::load("xterm-256color", -1, why);
    if (!caps) throw std::runtime_error(why);
    return *caps;
}

std::string bytes(const con::Motion& m) {
    std::string s;
    m.appendTo(s);
    return s;
}

TEST(MotionPlanner, ShortestOfWhatTheTerminalOffers) {
    struct Case {
        const char* name;
        std::optional<std::pair<int, int>> from;
        int row, col;
        const char* rewrite;
        const char* want;
    };
    // Lengths decide: one forward is 3 bytes, against 5 for the column form "\x1b[11G", and
    // rewriting the single cell passed over costs just 1. Going from column 10 to 60, "\x1b[50C"
    // would also take 5 bytes, and the expected answer is the column.
    const Case cases[] = {
        {"start unknown: absolute", std::nullopt, 5, 10, "", "\x1b[5;10H"},
        {"already there", std::pair{5, 10}, 5, 10, "", ""},
        {"one forward", std::pair{5, 10}, 5, 11, "", "\x1b[C"},
        {"one forward over a cell written again", std::pair{5, 10}, 5, 11, "x", "x"},
        {"far forward: a column", std::pair{5, 10}, 5, 60, "", "\x1b[60G"},
        {"one back", std::pair{5, 10}, 5, 9, "", "\b"},
        {"start of the next row", std::pair{4, 30}, 5, 1, "", "\n\r"},
        {"start of this row", std::pair{4, 30}, 4, 1, "", "\r"},
        {"one up", std::pair{5, 10}, 4, 10, "", "\x1b[A"},
        {"another row and column", std::pair{3, 70}, 20, 5, "", "\x1b[20;5H"},
    };
    con::MotionPlanner planner(xterm());
    for (const Case& c : cases) {
        const con::Motion m = planner.plan(c.from, c.row, c.col, c.rewrite);
        EXPECT_EQ(bytes(m), c.want) << c.name;
        // The size used for costing must equal the bytes really written, or the renderer would
        // compare runs by wrong prices.
        EXPECT_EQ(m.size(), std::string(c.want).size()) << c.name;
    }
}

// Without a column of its own (hpa), and some without back steps (cub, cub1): a
// carriage return, then forward from the first column to the one wanted.
TEST(MotionPlanner, CarriageReturnThenForwardWhereTheTerminalHasNoColumnOrBackSteps) {
    struct Case {
        const char* name;
        bool backSteps;  // cub and cub1 kept
        std::pair<int, int> from;
        int row, col;
        const char* want;
    };
    const Case cases[] = {
        {"to column 2, shorter than 58 back", true, {5, 60}, 5, 2, "\r\x1b[C"},
        {"to column 2 with no way back", false, {5, 60}, 5, 2, "\r\x1b[C"},
        {"to column 3 with no way back", false, {5, 60}, 5, 3, "\r\x1b[2C"},
        {"to column 10 with no way back", false, {5, 60}, 5, 10, "\r\x1b[9C"},
        {"to column 1", false, {5, 60}, 5, 1, "\r"},
        {"down a row to column 2", false, {5, 60}, 6, 2, "\n\r\x1b[C"},
    };
    for (const Case& c : cases) {
        con::TermCaps caps = xterm();
        caps.hpa = "";
        if (!c.backSteps) caps.cub = caps.cub1 = "";
        con::MotionPlanner planner(caps);
        const con::Motion m = planner.plan(c.from, c.row, c.col);
        EXPECT_EQ(bytes(m), c.want) << c.name;
        EXPECT_EQ(m.size(), std::string(c.want).size()) << c.name;
    }
}

// Without relative motions or a row and column of their own, only cup is left.
TEST(MotionPlanner, OnlyAbsoluteAddressingWhereTheTerminalHasNothingElse) {
    con::TermCaps caps = xterm();
    // An empty string means the terminal lacks that motion; cup stays, as the last resort.
    caps.hpa = caps.vpa = caps.cuf = caps.cub = caps.cuu = caps.cud = "";
    caps.cuf1 = caps.cub1 = caps.cuu1 = caps.cud1 = caps.cr = "";
    con::MotionPlanner planner(caps);
    EXPECT_EQ(bytes(planner.plan(std::pair{5, 10}, 5, 11)), "\x1b[5;11H");
    EXPECT_EQ(bytes(planner.plan(std::pair{4, 30}, 5, 1)), "\x1b[5;1H");
    // Rewriting needs no capability: "ab" crosses two columns in 2 bytes, where "\x1b[5;12H" takes
    // 7.
    EXPECT_EQ(bytes(planner.plan(std::pair{5, 10}, 5, 12, "ab")), "ab");
}

}  // namespace
