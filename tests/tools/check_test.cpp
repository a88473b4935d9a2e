// The pattern-file check on broken fixtures: each fault is named on the record
// where it lies, and nowhere else.
#include "tools/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>

#include "tests/tools/fixtures.h"
#include "tools/difficulty.h"

namespace tool {
namespace {

using Records = std::vector<std::string>;

// A reported fault matches when it contains these words anywhere, so a test quotes just the
// telling part of the message.
struct Expected {
    int record;  // 0: the file as a whole
    std::string words;
};

std::string listing(const std::vector<Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += "  " + describe(p) + "\n";
    return out;
}

// Every expected fault is reported, and every problem reported belongs to a
// record (or the file) that some expected fault names.
void expectFaults(const std::string& file, const std::vector<Expected>& expected) {
    const auto problems = checkPatternFile(file);
    // Record numbers that may carry problems, 0 standing for the file. The last loop compares only
    // these numbers, so a knock-on fault on a named record passes whatever its wording, while one
    // on any other record fails.
    std::set<int> where;
    for (const auto& e : expected) {
        where.insert(e.record);
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const Problem& p) {
            return p.record == e.record && p.fault.find(e.words) != std::string::npos;
        });
        EXPECT_TRUE(found) << "missing on record " << e.record << ": " << e.words << "\ngot:\n"
                           << listing(problems);
    }
    for (const auto& p : problems) EXPECT_TRUE(where.contains(p.record)) << "unexpected: " << describe(p);
}

TEST(Check, AGoodFileHasNoProblems) {
    const auto problems = checkPatternFile(fixture::join(fixture::heartRecords()));
    EXPECT_TRUE(problems.empty()) << listing(problems);
}

TEST(Check, NamesEachFaultOnItsRecord) {
    struct Case {
        const char* what;
        // Changes the records in place. The vector counts from 0 while reports count from 1, so
        // r[4] is record 5; colorOf and charOf take cells counted from 1.
        std::function<void(Records&)> breakIt;
        std::vector<Expected> expected;
    };
    // Cell k has its character at offset 2k - 2 and its colour at 2k - 1, which gives the numbers
    // below. The colour of cell 3 is offset 5, reported as position 6. A comma as the character of
    // cell 10 sits at offset 18, with 18 bytes before it and 50 - 18 - 1 = 31 after it, so one
    // record reads as two and the file has 25. Byte 26 at cell 6 is offset 10, which leaves 10
    // bytes of record 12.
    const std::vector<Case> cases = {
        {"a record two bytes short", [](Records& r) { r[4].resize(48); }, {{5, "48 bytes long, not 50"}}},
        {"a second hole mark",
         [](Records& r) { fixture::colorOf(r[5], fixture::holeOf(r[5]) == 1 ? 2 : 1) = 8; },
         {{6, "2 hole marks"}}},
        {"no hole mark",
         [](Records& r) { fixture::colorOf(r[6], fixture::holeOf(r[6])) = 4; },
         {{7, "no hole mark"}}},
        {"a square of a colour the picture lacks",
         [](Records& r) { fixture::colorOf(r[7], fixture::holeOf(r[7]) == 1 ? 2 : 1) = 15; },
         {{8, "colour 15 1 times, the picture has 0"}}},
        {"colour 10, which the reader drops",
         [](Records& r) { fixture::colorOf(r[8], 3) = 10; },
         {{9, "byte 10 at position 6"}, {9, "49 bytes long"}}},
        {"a line feed slipped into a line",
         [](Records& r) { r[9].insert(20, "\n"); },
         {{10, "byte 10 at position 21"}}},
        {"a colour code above 15",
         [](Records& r) { fixture::colorOf(r[10], fixture::holeOf(r[10]) == 2 ? 1 : 2) = 16; },
         {{11, "colour codes outside 0-15: 16 (cell"}, {11, "colours do not match"}}},
        {"a character the miniature cannot show",
         [](Records& r) { fixture::charOf(r[11], 4) = char(221); },
         {{12, "221 (cell 4)"}}},
        {"a comma as a square character",
         [](Records& r) { fixture::charOf(r[12], 10) = ','; },
         {{13, "a comma ends the record after 18 bytes"},
          {13, "18 bytes long"},
          {14, "31 bytes long"},
          {0, "25 records"}}},
        {"a carriage return without its line feed",
         [](Records& r) {
             // Leaves 23 entries in the vector but still 24 records for the reader, since join
             // puts CR LF after the second half. The append has to come before the erase, which
             // removes the text being appended.
             r[13] += "\r" + r[14];
             r.erase(r.begin() + 14);
         },
         // The carriage return still ends record 14, so record 15 reads as before.
         {{14, "carriage return without a line feed"}}},
        {"byte 26 in the middle",
         [](Records& r) { fixture::charOf(r[11], 6) = 26; },
         {{12, "byte 26 ends the file inside the record"},
          {12, "10 bytes long"},
          {0, "bytes after it are never read"},
          {0, "12 records"}}},
        {"a record the same as an earlier one",
         [](Records& r) { r[9] = r[3]; },
         {{10, "same arrangement as record 4"}}},
        {"an arrangement that is already solved",
         [](Records& r) {
             r[2] = r[0];
             // The copied picture has a colour in cell 25, the hole's home; the mark there turns
             // it into the solved arrangement.
             fixture::colorOf(r[2], 25) = 8;
         },
         {{3, "finished picture already"}}},
        {"a leading blank that costs the record its first byte",
         [](Records& r) { fixture::charOf(r[15], 1) = ' '; },
         {{16, "begins with a blank or tab"}, {16, "49 bytes long"}}},
        {"a quoted record", [](Records& r) { r[16] = "\"" + r[16] + "\""; }, {{17, "double quote"}}},
        {"23 records", [](Records& r) { r.pop_back(); }, {{0, "23 records, not 24"}}},
        {"25 records",
         [](Records& r) { r.push_back(r[5]); },
         {{0, "25 records, not 24 (the game never reads past record 24)"},
          {25, "same arrangement as record 6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh records for each case, so the damage of one does not reach the next.
        Records records = fixture::heartRecords();
        c.breakIt(records);
        expectFaults(fixture::join(records), c.expected);
    }
}

TEST(Check, APictureUsingTheHoleMarkSpoilsEveryComparison) {
    Records records = fixture::heartRecords();
    // Cell 7 is the picture's only light red square. The 23 arrangements still carry that square,
    // so each disagrees with the picture though none of them was touched.
    fixture::colorOf(records[0], 7) = 8;
    std::vector<Expected> expected = {{1, "colour 8, the hole mark, at cell 7"}};
    for (int r = 2; r <= 24; ++r) expected.push_back({r, "colours do not match"});
    expectFaults(fixture::join(records), expected);
}

// The picture's own hole cell is never a square, so the hole mark may colour it.
TEST(Check, APictureMayUseTheHoleMarkInItsOwnHoleCell) {
    Records records = fixture::heartRecords();
    fixture::colorOf(records[0], 25) = 8;
    const auto problems = checkPatternFile(fixture::join(records));
    EXPECT_TRUE(problems.empty()) << listing(problems);
}

// Starts that leave the player little to do are named, with their figure.
TEST(Check, StartsBelowTwoThirdsOfARandomDealAreFlagged) {
    Records records = fixture::heartRecords();
    records[4] = records[0];  // record 5: one slide from the picture
    // Moves the square of cell 20 down into cell 25. Its colour has to be copied first, as the
    // next line overwrites it with the hole mark.
    fixture::colorOf(records[4], 25) = fixture::colorOf(records[4], 20);
    fixture::colorOf(records[4], 20) = 8;
    StartFigures figures;
    expectFaults(fixture::join(records),
                 {{5, "lower bound 1 is below two thirds of a random deal's average"}});
    checkPatternFile(fixture::join(records), &figures);
    EXPECT_EQ(figures.measure, "lower bound");
    EXPECT_NEAR(figures.average, StartRating(fixture::heart().colors, SIDE).average(), 1e-9);
    ASSERT_EQ(figures.starts.size(), 23u);
    // Starts begin at record 2, so record r has index r - 2: record 5 is at index 3, with lower
    // bound 1.
    EXPECT_EQ(figures.starts[3], (std::pair{5, 1}));
    for (const auto& [record, figure] : figures.starts)
        EXPECT_EQ(figures.worthSolving(figure), record != 5) << record;
}

TEST(Check, ALastLineWithoutItsLineEnd) {
    std::string file = fixture::join(fixture::heartRecords());
    file.resize(file.size() - 2);
    expectFaults(file, {{24, "does not end in CR LF"}});
}

TEST(Check, AFinalByte26IsHarmless) {
    // All 24 records have been read when this byte ends the file, unlike the case above where it
    // falls inside record 12.
    const auto problems = checkPatternFile(fixture::join(fixture::heartRecords()) + "\x1a");
    EXPECT_TRUE(problems.empty()) << listing(problems);
}

TEST(Check, EmptyFilesAndTrailingBlanksCannotBeRead) {
    expectFaults("", {{1, "cannot be read"}, {0, "0 records"}});
    Records records = fixture::heartRecords();
    records.resize(3);
    // The blanks after the last line end begin a fourth record that yields nothing, so the fault
    // lands on record 4 while the count stays at 3.
    expectFaults(fixture::join(records) + "   ", {{4, "cannot be read"}, {0, "3 records"}});
}

// A picture whose squares all differ: only here can a swap be unsolvable. The
// twelve colours a record carries are too few for that, so codes beyond the
// palette stand in (the check names them too, on every record).
TEST(Check, AnUnsolvableSwapInADistinctPicture) {
    Picture distinct;
    distinct.name = "distinct";
    // 25 different codes, leaving out 8 (the hole mark), 10 and 13 (the line end bytes) and 26
    // (which ends the file).
    const std::vector<int> codes = {1,  2,  3,  4,  5,  6,  7,  9,  11, 12, 14, 15, 16,
                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29};
    std::copy(codes.begin(), codes.end(), distinct.colors.begin());
    Records records = fixture::split(buildPatternFile(distinct, 7));

    // Picks out just the unsolvable records, since the codes above 15 bring other faults on every
    // record.
    const auto unsolvable = [](const Records& r) {
        std::vector<int> found;
        for (const auto& p : checkPatternFile(fixture::join(r)))
            if (p.fault.find("cannot be solved") != std::string::npos) found.push_back(p.record);
        return found;
    };
    EXPECT_EQ(unsolvable(records), std::vector<int>{}) << "every built scramble is solvable";

    const auto squareCell = [&](int record, int from) {  // the first cell from `from` that is not the hole
        // One step is enough, as a record has a single hole. Starting each search after the last
        // cell found keeps a, b, c and d different.
        return fixture::holeOf(records[record - 1]) == from ? from + 1 : from;
    };
    const int a = squareCell(10, 1), b = squareCell(10, a + 1);
    // Trading two squares while the hole stays put flips the parity, which slides cannot mend when
    // no two squares share a colour.
    std::swap(fixture::colorOf(records[9], a), fixture::colorOf(records[9], b));
    EXPECT_EQ(unsolvable(records), std::vector<int>{10});

    const int c = squareCell(10, b + 1), d = squareCell(10, c + 1);  // a second swap makes it solvable again
    std::swap(fixture::colorOf(records[9], c), fixture::colorOf(records[9], d));
    EXPECT_EQ(unsolvable(records), std::vector<int>{});
}

}  // namespace
}  // namespace tool
