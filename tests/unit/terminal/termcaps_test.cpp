// Capabilities as the renderer gets them: padding taken out, the flags that choose
// erasing and direct colour, and the stand-ins for a missing entry.
#include "terminal/termcaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "terminal/colors.h"
#include "tests/support/scratchdir.h"

namespace {

TEST(TermCaps, PaddingIsTakenOutAndNothingElse) {
    struct Case {
        const char* cap;
        const char* want;
    };
    const Case cases[] = {
        {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
        {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
        {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},
        {"$<2*/>\x1b[K", "\x1b[K"},                   // proportional and mandatory
        {"\x1b[L$<1.5*>\x1b[L$<3>", "\x1b[L\x1b[L"},  // a fraction, and two of them
        {"$<x>", "$<x>"},                             // not a delay: kept
        {"$<>", "$<>"},
        {"$<5", "$<5"},
        {"a$b<5>", "a$b<5>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(con::withoutPadding(c.cap), c.want) << testing::PrintToString(c.cap);
}

TEST(TermCaps, PaddedEntriesGiveCapabilitiesWithoutPadding) {
    for (const char* term : {"vt100", "vt102", "vt220"}) {
        SCOPED_TRACE(term);
        std::string why;
        const auto caps = con::TermCaps::load(term, -1, why);
        ASSERT_TRUE(caps) << why;
        for (const std::string& s :
             {caps->cup, caps->clear, caps->el, caps->ed, caps->sgr0, caps->cuf1, caps->cuu1, caps->smkx,
              caps->rmkx, caps->moveTo(12, 40), caps->right(3), caps->up(1)})
            EXPECT_EQ(s.find("$<"), std::string::npos) << testing::PrintToString(s);
        EXPECT_EQ(caps->moveTo(12, 40), "\x1b[12;40H");
    }
}

TEST(TermCaps, FlagsForErasingAndDirectColor) {
    struct Case {
        const char* term;
        bool bce, rgb;
    };
    const Case cases[] = {
        {"xterm-256color", true, false}, {"linux", true, false},       {"screen-256color", false, false},
        {"vt220", false, false},         {"xterm-direct", true, true},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto caps = con::TermCaps::load(c.term, -1, why);
        ASSERT_TRUE(caps) << c.term << ": " << why;
        EXPECT_EQ(caps->bce, c.bce) << c.term;
        EXPECT_EQ(caps->rgb, c.rgb) << c.term;
    }
}

// Entries compiled here with tic: one that says direct colour only by the Tc flag
// (as tmux's users add it), one only by RGB, and one by neither.
TEST(TermCaps, EitherDirectColorFlagAloneIsEnough) {
    const support::ScratchDir dir;
    dir.write("entries.src",
              "tc-only|direct colour by Tc alone,\n\tTc, use=xterm-256color,\n"
              "rgb-only|direct colour by RGB alone,\n\tRGB, use=xterm-256color,\n"
              "neither|no direct colour flag,\n\tuse=xterm-256color,\n");
    const std::string tic = "tic -x -o " + dir.path() + " " + dir.file("entries.src") + " 2>&1";
    ASSERT_EQ(std::system(tic.c_str()), 0) << tic;
    const char* before = std::getenv("TERMINFO");
    const std::string saved = before ? before : "";
    setenv("TERMINFO", dir.path().c_str(), 1);
    for (const auto& [term, direct] : {std::pair{"tc-only", true}, {"rgb-only", true}, {"neither", false}}) {
        std::string why;
        const auto caps = con::TermCaps::load(term, -1, why);
        ASSERT_TRUE(caps) << term << ": " << why;
        EXPECT_EQ(caps->rgb, direct) << term;
        EXPECT_EQ(caps->colors, 256) << term;
        EXPECT_EQ(con::chooseColorMode("", caps->colors, caps->rgb),
                  direct ? con::ColorMode::Direct : con::ColorMode::Palette256)
            << term;
    }
    if (before)
        setenv("TERMINFO", saved.c_str(), 1);
    else
        unsetenv("TERMINFO");
}

TEST(TermCaps, MissingEntryFallsBackAndSaysSo) {
    std::string why;
    EXPECT_FALSE(con::TermCaps::load("no-such-terminal-type", -1, why));
    EXPECT_EQ(why, "no terminfo entry for this terminal type");

    const auto caps = con::TermCaps::loadOrFallBack("no-such-terminal-type", -1, why);
    ASSERT_TRUE(caps) << why;
    EXPECT_EQ(caps->name, "no-such-terminal-type");
    EXPECT_EQ(caps->fallback, con::FALLBACK_TERM);
    EXPECT_EQ(caps->colors, 256);
    EXPECT_EQ(
        con::fallbackNote(*caps),
        "no terminfo entry for TERM=no-such-terminal-type, so xterm-256color's entry was used; install the "
        "entry with tic, or set TERM to a type the terminfo database has");

    // A type with control characters is named with them escaped: the note goes to the terminal.
    const auto hostile = con::TermCaps::loadOrFallBack("xterm\x1b]2;PWNED\a\\", -1, why);
    ASSERT_TRUE(hostile) << why;
    const std::string note = con::fallbackNote(*hostile);
    EXPECT_TRUE(note.starts_with("no terminfo entry for TERM=xterm\\x1b]2;PWNED\\x07\\\\, so ")) << note;

    // A type the database has needs no stand-in and no note.
    const auto own = con::TermCaps::loadOrFallBack("xterm", -1, why);
    ASSERT_TRUE(own) << why;
    EXPECT_EQ(own->fallback, "");
    EXPECT_EQ(con::fallbackNote(*own), "");

    // A terminal that cannot address the cursor gets no stand-in: it says why.
    EXPECT_FALSE(con::TermCaps::loadOrFallBack("dumb", -1, why));
    EXPECT_EQ(why, "this terminal cannot address the cursor");
}

TEST(TermCaps, BuiltInTableHasWhatTheProgramsUse) {
    const con::TermCaps c = con::TermCaps::builtinXterm();
    EXPECT_EQ(c.moveTo(3, 7), "\x1b[3;7H");
    EXPECT_EQ(c.column(9), "\x1b[9G");
    EXPECT_EQ(c.row(4), "\x1b[4d");
    EXPECT_EQ(c.right(5), "\x1b[5C");
    EXPECT_EQ(c.left(1), "\b");
    EXPECT_EQ(c.eraseChars(12), "\x1b[12X");
    EXPECT_TRUE(c.bce);
    for (const std::string& s :
         {c.clear, c.el, c.ed, c.sgr0, c.civis, c.cnorm, c.smcup, c.rmcup, c.smkx, c.rmkx})
        EXPECT_FALSE(s.empty());
    // Every key the programs take, in the form an xterm in keypad transmit mode sends.
    struct Wanted {
        const char* bytes;
        con::Key key;
    };
    const Wanted wanted[] = {
        {"\x1bOA", con::Key::scan(con::SCAN_UP)}, {"\x1bOD", con::Key::scan(con::SCAN_LEFT)},
        {"\x1bOP", con::Key::scan(59)},           {"\x1b[21~", con::Key::scan(68)},
        {"\x1bOM", con::Key::character(13)},
    };
    for (const Wanted& w : wanted) {
        bool found = false;
        for (const auto& [bytes, key] : c.keys) found = found || (bytes == w.bytes && key == w.key);
        EXPECT_TRUE(found) << testing::PrintToString(std::string(w.bytes));
    }
}

}  // namespace
