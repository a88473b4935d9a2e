// The small puzzle's 3 x 3 pattern files: pictures, slides, building, checking and
// showing on the small board.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <unordered_set>

#include "tests/tools/fixtures.h"
#include "tools/build.h"
#include "tools/check.h"
#include "tools/palette.h"
#include "tools/record.h"
#include "tools/show.h"

namespace tool {
namespace {

// Runs 3 x 3 pictures through parsing, neighbour lookup, sliding, building, checking and drawing.
// Two fixed pictures feed the tests, one with repeated colours and one without. buildPatternFile
// turns a picture and a seed into file text; the checker tests split that text into records,
// damage one record, join them again and compare the faults that checkPatternFile reports. Cells
// on a board count from 0, but squares and records in a file count from 1, and the colour of
// square k is the byte at offset 2k - 1.
const Picture& trafficLight() {
    static const Picture p = parsePicture("name lights\nb r b\nb y b\nb g b\n");
    return p;
}

// Eight different carried colours, so each arrangement has one reading only.
const Picture& distinctSmall() {
    static const Picture p = parsePicture("name distinct\nb g c\nr m n\nw B C\n");
    return p;
}

std::vector<std::string> smallRecords(const Picture& p = trafficLight(), std::uint64_t seed = 41) {
    return fixture::split(buildPatternFile(p, seed));
}

// Returns the square from 1 to 9, or 0 when there is no hole. The offsets read are 1, 3 and so on
// up to 17, so the record must hold at least 18 bytes.
int holeOf(const std::string& record) {
    for (int k = 1; k <= 9; ++k)
        if (record[2 * k - 1] == HOLE_MARK) return k;
    return 0;
}

TEST(SmallPicture, ThreeLettersInTheFirstRowMakeASmallPicture) {
    const Picture p = trafficLight();
    EXPECT_EQ(p.name, "lights");
    EXPECT_EQ(p.side, SMALL_SIDE);
    // Row by row: b r b gives 1 4 1, b y b gives 1 14 1 and b g b gives 1 2 1.
    const Colors expected = {1, 4, 1, 1, 14, 1, 1, 2, 1};  // the rest stays 0
    EXPECT_EQ(p.colors, expected);
    EXPECT_EQ(parsePicture(fixture::readFile(std::string(DATA_DIR) + "/pictures/heart.txt")).side, SIDE);
}

TEST(SmallPicture, FaultsNameTheirLine) {
    struct Case {
        std::string source, message;
    };
    for (const Case& c : {
             Case{"name x\nbbb\nbbb\nbbbb\n", "line 4: more than 3 squares"},
             Case{"name x\nbbb\nbb\nbbb\n", "line 3: fewer than 3 squares"},
             Case{"name x\nbbb\nbbb\nbbb\nbbb\n", "line 5: more than 3 rows"},
             Case{"name x\nbbb\nbbb\n", "only 2 rows, 3 needed"},
         }) {
        try {
            parsePicture(c.source);
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SmallBoard, NeighboursOfEveryCell) {
    const std::vector<std::vector<int>> expected = {{1, 3},    {0, 2, 4}, {1, 5},    {0, 4, 6}, {1, 3, 5, 7},
                                                    {2, 4, 8}, {3, 7},    {4, 6, 8}, {5, 7}};
    for (int cell = 0; cell < 9; ++cell) {
        std::array<int, 4> out{};
        const int n = neighboursOf(cell, out, SMALL_SIDE);
        // Only the first n of the four slots are filled. Sorting keeps the test free of the order
        // in which the neighbours come.
        std::vector<int> got(out.begin(), out.begin() + n);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected[static_cast<std::size_t>(cell)]) << "cell " << cell + 1;
    }
}

// The parity rule against the whole truth: every arrangement of a picture of eight
// different colours and the hole, reached or not by a breadth-first search of
// slides from the finished picture.
TEST(SmallBoard, ParityRuleAgreesWithASearchOfEverySlide) {
    const Colors picture = distinctSmall().colors;
    const Arrangement solved = solvedArrangement(picture, SMALL_SIDE);
    // Packs the cells into one number, a base-16 digit per cell. Nine digits take 36 bits, so long
    // has to be wider than 32 bits, and two boards get different keys as long as each colour and
    // the hole mark fit into 0 to 15.
    auto key = [](const Arrangement& a) {
        long k = 0;
        for (int cell = 0; cell < 9; ++cell) k = k * 16 + a.colors[cell];
        return k;
    };
    std::unordered_set<long> reached{key(solved)};
    std::vector<Arrangement> frontier{solved};
    // Each pass takes the boards one slide further away. Only a key that was new to the set puts
    // its board into the next frontier, so the search ends once a pass finds nothing new.
    while (!frontier.empty()) {
        std::vector<Arrangement> next;
        for (const Arrangement& a : frontier) {
            std::array<int, 4> options{};
            const int n = neighboursOf(a.hole, options, SMALL_SIDE);
            for (int i = 0; i < n; ++i) {
                // Slides a copy, because the neighbours in options belong to the hole's place in
                // a, which the other slides of this loop still start from.
                Arrangement b = a;
                slide(b, options[i]);
                if (reached.insert(key(b)).second) next.push_back(b);
            }
        }
        frontier = std::move(next);
    }
    // 9! is 362880. A slide swaps the hole with one neighbour, which flips the parity of the
    // arrangement and moves the hole one step, so the two stay tied together and the other half is
    // out of reach.
    EXPECT_EQ(reached.size(), 181440u);  // half of the 9! arrangements

    std::array<int, 9> order{};
    // next_permutation runs through every order only when it starts from the sorted one.
    std::iota(order.begin(), order.end(), 0);
    int disagreements = 0;
    do {
        Arrangement a{{}, 0, SMALL_SIDE};
        for (int cell = 0; cell < 9; ++cell) {
            // Index 8 stands for the hole, so the picture's own ninth colour is not used and eight
            // different colours remain.
            a.colors[cell] = order[cell] == 8 ? HOLE_MARK : picture[order[cell]];
            if (order[cell] == 8) a.hole = cell;
        }
        // The comparison adds 0 or 1. Counting gives one failure at the end instead of up to
        // 362880 messages.
        disagreements += solvableBySliding(picture, a) != reached.contains(key(a));
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(disagreements, 0);
}

TEST(SmallBuild, TwentyFourRecordsOfEighteenBytesEachStartWorthSolving) {
    const std::string file = buildPatternFile(trafficLight(), 41);
    // The same picture and seed must give the same bytes again.
    EXPECT_EQ(file, buildPatternFile(trafficLight(), 41));
    // Each record takes its 18 bytes and two more that split removes.
    ASSERT_EQ(file.size(), 24u * 20u);
    const auto records = fixture::split(file);
    ASSERT_EQ(records.size(), 24u);
    EXPECT_EQ(records[0], encodeRecord(trafficLight().colors, SMALL_SIDE));
    for (int r = 2; r <= RECORDS; ++r) {
        // holeOf counts from 1, so a record without a hole gives -1 here and stops at the next
        // check.
        const int hole = holeOf(records[r - 1]) - 1;
        ASSERT_GE(hole, 0) << "record " << r;
        const int moves = SMALL_SCRAMBLE_LENGTHS[r - 2];
        // Steps from the hole to its home in the bottom right corner, row 2 and column 2. Each
        // slide moves the hole by one step, so after a given number of moves the distance cannot
        // be larger and must be odd or even with it. A hole in cell 1, for example, is 2 + 1 = 3
        // steps away, which an even number of moves cannot reach.
        const int distance = std::abs(hole / 3 - 2) + std::abs(hole % 3 - 2);
        EXPECT_EQ(distance % 2, moves % 2) << "record " << r;
        EXPECT_LE(distance, moves) << "record " << r;
    }
    // Every start needs at least two thirds of a random deal's shortest solution.
    StartFigures figures;
    EXPECT_TRUE(checkPatternFile(file, &figures).empty());
    EXPECT_EQ(figures.starts.size(), 23u);
    // Multiplied out to avoid a division: with an average of 21, a start would need a figure of at
    // least 14.
    for (const auto& [record, figure] : figures.starts) EXPECT_GE(3 * figure, 2 * figures.average) << record;
}

// The words need to be only a part of the fault's text.
struct Expected {
    int record;
    std::string words;
};

// Looks for each expected fault by record and words, then compares the counts, so that a fault
// nobody expected fails the test too. The listing shows what was really reported.
void expectFaults(const std::vector<std::string>& records, const std::vector<Expected>& expected) {
    const auto problems = checkPatternFile(fixture::join(records));
    std::string listing;
    for (const auto& p : problems) listing += "  " + describe(p) + "\n";
    for (const auto& e : expected) {
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const Problem& p) {
            return p.record == e.record && p.fault.find(e.words) != std::string::npos;
        });
        EXPECT_TRUE(found) << "missing on record " << e.record << ": " << e.words << "\ngot:\n" << listing;
    }
    EXPECT_EQ(problems.size(), expected.size()) << listing;
}

TEST(SmallCheck, NamesTheFaultsOfASmallFile) {
    using Records = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(Records&)> breakIt;
        std::vector<Expected> expected;
    };
    // Faults number the records from 1 and the vector from 0, so damage to r[4] is expected on
    // record 5.
    const std::vector<Case> cases = {
        {"a record two bytes short", [](Records& r) { r[4].resize(16); }, {{5, "16 bytes long, not 18"}}},
        {"a large record among small ones",
         [](Records& r) { r[6] += std::string(32, 'x'); },
         {{7, "50 bytes long, not 18"}}},
        {"no hole", [](Records& r) { r[3][2 * holeOf(r[3]) - 1] = 4; }, {{4, "no hole mark"}}},
        {"the finished picture",
         [](Records& r) {
             r[2] = r[0];
             // Offset 17 is the colour of square 9, the hole's home. The board is then solved
             // before a single slide, which breaks two rules at once and so gives two faults.
             r[2][17] = HOLE_MARK;
         },
         {{3, "finished picture already"}, {3, "shortest solution 0 is below two thirds"}}},
        {"one slide from the picture",
         [](Records& r) {
             r[5] = r[0];
             std::swap(r[5][17], r[5][15]);  // the hole's home and the square left of it
             // After the swap, square 9 has the colour of square 8, and square 8 has the picture's
             // ninth colour, which the hole mark now replaces. One slide to the right undoes it.
             r[5][15] = HOLE_MARK;
         },
         {{6, "shortest solution 1 is below two thirds of a random deal's average"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records records = smallRecords();
        c.breakIt(records);
        expectFaults(records, c.expected);
    }

    // Two squares swapped in a picture of eight colours: no slides bring it home.
    Records records = smallRecords(distinctSmall(), 5);
    std::string& r = records[8];
    // Picks two of the first three squares without touching the hole: 2 and 3 when it is in square
    // 1, 1 and 2 when it is in square 3, otherwise 1 and 3. Swapping two squares flips the parity
    // while the hole stays put. With repeated colours, exchanging two equal squares could make up
    // for that, hence the picture of eight colours.
    const int a = holeOf(r) == 1 ? 2 : 1, b = holeOf(r) == 3 ? 2 : 3;
    std::swap(r[2 * a - 1], r[2 * b - 1]);
    expectFaults(records, {{9, "cannot be solved by sliding"}});
}

TEST(SmallShow, DrawsThreeRowsABoard) {
    std::ostringstream out;
    showPatternFile(buildPatternFile(trafficLight(), 41), out);
    const std::string text = out.str();
    EXPECT_NE(text.find("24 records"), std::string::npos);
    std::istringstream lines(text);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    // Four bands of six boards: a label line, three board rows and a blank line each.
    ASSERT_EQ(rows.size(), 4u * 5u + 1u);
    EXPECT_EQ(rows[0].substr(0, 16), "1 pict  2       ");
    EXPECT_EQ(rows[4], "");
    const std::string yellow = "\x1b[38;2;255;255;85m";
    // The hole takes the place of square 9, which is blue in this picture, so the scrambled boards
    // keep their yellow square as well.
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(yellow, at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 24u);  // the one yellow lamp on every board
}

}  // namespace
}  // namespace tool
