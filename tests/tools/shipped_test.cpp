// The seven shipped pattern files: each a different picture from its source.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/tools/fixtures.h"
#include "tools/check.h"
#include "tools/palette.h"
#include "tools/record.h"

namespace tool {
namespace {

// Reads a seed list that pairs each data file with the picture source it was built from, then
// compares the two sides. For each pair, in list order, the source is parsed and encoded again and
// must equal the first record of the data file, after which the whole data file goes through
// checkPatternFile. One set of encoded pictures lives across the passes, so a repeated picture is
// caught at the second file that holds it.
struct Entry {
    std::string file, source;
};

// Blank lines and lines that begin with # are skipped. Only the first two words of a line are
// read, and a line with a single word gives an entry with an empty source.
std::vector<Entry> seedList() {
    std::istringstream in(fixture::readFile(std::string(DATA_DIR) + "/pictures/seeds"));
    std::vector<Entry> entries;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        fields >> e.file >> e.source;
        entries.push_back(e);
    }
    return entries;
}

TEST(Shipped, SevenDifferentPicturesInFilesOneToSeven) {
    const auto entries = seedList();
    ASSERT_EQ(entries.size(), 7u);
    std::set<std::string> pictures;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].file);
        EXPECT_EQ(entries[i].file, "bigclr" + std::to_string(i + 1) + ".dat");
        const Picture picture =
            parsePicture(fixture::readFile(std::string(DATA_DIR) + "/pictures/" + entries[i].source));
        const auto records = fixture::split(fixture::readFile(std::string(DATA_DIR) + "/" + entries[i].file));
        // Stops the test on a wrong count, because records[0] is read right after it.
        ASSERT_EQ(records.size(), 24u);
        EXPECT_EQ(records[0], encodeRecord(picture.colors));
        EXPECT_TRUE(pictures.insert(records[0]).second) << "the same picture as another file";

        // A picture of at least two colours, each carried; so the puzzle has something to solve.
        std::set<int> colors(picture.colors.begin(), picture.colors.end());
        EXPECT_GE(colors.size(), 2u);
        for (const int c : colors) EXPECT_TRUE(carriedColor(c) && c != HOLE_MARK) << c;

        const auto problems =
            checkPatternFile(fixture::readFile(std::string(DATA_DIR) + "/" + entries[i].file));
        for (const auto& p : problems) ADD_FAILURE() << describe(p);
    }
}

}  // namespace
}  // namespace tool
