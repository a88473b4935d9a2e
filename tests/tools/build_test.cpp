// Building pattern files from pictures.
#include <gtest/gtest.h>

#include <set>

#include "tests/tools/fixtures.h"
#include "tools/check.h"
#include "tools/palette.h"
#include "tools/record.h"

namespace tool {
namespace {

Colors colorsOf(const std::string& record) {
    Colors c{};
    for (int k = 0; k < CELLS; ++k) c[k] = static_cast<unsigned char>(record[2 * k + 1]);
    return c;
}

TEST(Build, SameSeedSameBytesOtherSeedOtherBytes) {
    EXPECT_EQ(buildPatternFile(fixture::heart(), 5), buildPatternFile(fixture::heart(), 5));
    EXPECT_NE(buildPatternFile(fixture::heart(), 5), buildPatternFile(fixture::heart(), 6));
}

TEST(Build, PictureFirstThenDistinctArrangementsOfFullBlocks) {
    const std::string file = buildPatternFile(fixture::heart(), 99);
    ASSERT_EQ(file.size(), 24u * 52u);  // 24 records of 50 bytes, each with CR LF
    const auto records = fixture::split(file);
    ASSERT_EQ(records.size(), 24u);
    EXPECT_EQ(records[0], encodeRecord(fixture::heart().colors));

    std::set<std::string> seen{records[0]};
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (int k = 0; k < CELLS; ++k)
            EXPECT_EQ(static_cast<unsigned char>(records[i][2 * k]), SQUARE_CHAR) << "record " << i + 1;
        if (i > 0) {
            EXPECT_TRUE(seen.insert(records[i]).second) << "record " << i + 1 << " repeats";
        }
    }
    EXPECT_TRUE(checkPatternFile(file).empty());
}

// Every start a long walk of the hole, and worth solving.
TEST(Build, ArrangementsAreThoroughScramblesWorthSolving) {
    const Colors picture = fixture::heart().colors;
    const auto records = fixture::split(buildPatternFile(fixture::heart(), 99));
    int lastMisplaced = 0;
    for (int r = 2; r <= RECORDS; ++r) {
        const Colors c = colorsOf(records[r - 1]);
        const int moves = SCRAMBLE_LENGTHS[r - 2];
        const int hole = fixture::holeOf(records[r - 1]) - 1;
        const int distance = std::abs(hole / SIDE - 4) + std::abs(hole % SIDE - 4);
        EXPECT_LE(distance, moves) << "record " << r;
        EXPECT_EQ(distance % 2, moves % 2) << "record " << r;
        // A walk of m slides moves at most m squares away from home.
        int misplaced = 0;
        for (int k = 0; k < HOME_OF_HOLE; ++k) misplaced += (k != hole && c[k] != picture[k]);
        EXPECT_LE(misplaced, moves) << "record " << r;
        lastMisplaced = misplaced;
    }
    // The last start leaves much of the heart out of place.
    EXPECT_GE(lastMisplaced, 8);
    StartFigures figures;
    EXPECT_TRUE(checkPatternFile(fixture::join(records), &figures).empty());
    ASSERT_EQ(figures.starts.size(), 23u);
    for (const auto& [record, figure] : figures.starts) EXPECT_TRUE(figures.worthSolving(figure)) << record;
}

}  // namespace
}  // namespace tool
