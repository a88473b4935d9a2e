// The tests' emulator reads back what a terminal would show however the bytes
// arrive: a character cut between two reads, after text, is still one character.
#include "tests/support/vtscreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VtScreen, CharacterSplitBetweenReadsAfterTextIsWhole) {
    const std::string bytes = "\x1b[3;27H  \xe2\x96\x88\xe2\x96\x88\xe2\x95\xa0X";  // "  ██╠X"
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        e2e::VtScreen s(5, 40);
        s.feed(bytes.substr(0, cut));
        s.feed(bytes.substr(cut));
        EXPECT_EQ(s.rowText(3, 27, 6), "  ██╠X") << "cut after byte " << cut;
    }
}

}  // namespace
