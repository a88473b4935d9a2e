// The pending keys handed to the next program in the environment.
#include "console/terminal/handover.h"

#include <gtest/gtest.h>

namespace {

using con::Key;
using con::PendingInput;

TEST(Handover, PendingInputSurvivesTheTextForm) {
    const PendingInput cases[] = {
        {},
        {{Key::character('a')}, ""},
        {{Key::character(0), Key::character(255), Key::scan(72), Key::scan(134), Key::character(13)}, ""},
        {{}, std::string("\x1b[2", 3)},
        {{Key::scan(59)}, std::string("\x00\xff,r", 4)},
    };
    for (const PendingInput& p : cases) {
        const std::string text = con::encodePendingInput(p);
        EXPECT_EQ(text.find_first_of("\x00 \n", 0, 3), std::string::npos) << text;  // safe in the environment
        EXPECT_EQ(con::decodePendingInput(text), p) << text;
    }
}

TEST(Handover, DamagedTokensAreSkippedAndTheRestKept) {
    const PendingInput got = con::decodePendingInput("c65,zz,c300,x,c6a,x72,,r1b5,r41,c66");
    EXPECT_EQ(got.keys, (std::vector<Key>{Key::character(65), Key::scan(72), Key::character(66)}));
    EXPECT_EQ(got.bytes, "A");
}

}  // namespace
