// Reading picture sources.
#include "tools/picture.h"

#include <gtest/gtest.h>

#include "tools/palette.h"

namespace tool {
namespace {

TEST(Picture, ReadsNameAndGrid) {
    // The source mixes the loose forms the reader takes: a comment, a blank line, a CR LF end,
    // leading blanks, squares with and without spaces between them, and blanks round the name,
    // which are cut while the one inside stays.
    const Picture p = parsePicture(
        "# a comment\n"
        "name  Test picture  \n"
        "\n"
        "b g c r m\r\n"
        "n w B C R\n"
        "y W b b b\n"
        "  bbbbb\n"
        "b b b b W\n");
    EXPECT_EQ(p.name, "Test picture");
    const Colors expected = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 15};
    EXPECT_EQ(p.colors, expected);
}

TEST(Picture, LettersNameOnlyColorsARecordCanCarry) {
    for (char letter = 0x21; letter < 0x7f; ++letter) {
        const auto color = colorOfLetter(letter);
        if (!color) continue;
        EXPECT_TRUE(carriedColor(*color)) << letter;
        EXPECT_NE(*color, HOLE_MARK) << letter;
        // The round trip also shows that no two letters share a colour: a code gives back one
        // letter, so the other would fail here.
        EXPECT_EQ(letterOfColor(*color), letter);
    }
    for (const int code : {0, 8, 10, 13}) EXPECT_EQ(letterOfColor(code), '?') << code;
}

TEST(Picture, FaultsNameTheirLine) {
    const std::string rows = "bbbbb\nbbbbb\nbbbbb\nbbbbb\n";
    struct Case {
        std::string source;
        std::string message;
    };
    for (const Case& c : {
             Case{"name x\n" + rows + "bbbbx\n", "line 6: 'x' names no colour"},
             Case{"name x\n" + rows + "bbbb8\n", "line 6: '8' names no colour"},
             Case{"name x\n" + rows + "bbbb\n", "line 6: fewer than 5 squares"},
             Case{"name x\n" + rows + "bbbbbb\n", "line 6: more than 5 squares"},
             Case{"name x\n" + rows + "bbbbb\nbbbbb\n", "line 7: more than 5 rows"},
             Case{"name x\n" + rows, "only 4 rows"},
             Case{rows + "bbbbb\n", "no name line"},
         }) {
        try {
            parsePicture(c.source);
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tool
