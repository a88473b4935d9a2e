// What one program hands the next in the environment: the pending keys and the
// tty modes to restore at the very end.
#include "terminal/handover.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

namespace {

// Modes unlike any default in every field the text carries.
termios unusualModes() {
    termios t{};
    t.c_iflag = ICRNL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B38400);
    for (std::size_t i = 0; i < NCCS; ++i) t.c_cc[i] = static_cast<cc_t>(i * 7 + 1);
    t.c_cc[VERASE] = 8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VEOL] = 255;  // the largest value a control character holds
    return t;
}

void expectSameModes(const termios& a, const termios& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(cfgetispeed(&a), cfgetispeed(&b));
    EXPECT_EQ(cfgetospeed(&a), cfgetospeed(&b));
    for (std::size_t i = 0; i < NCCS; ++i) EXPECT_EQ(a.c_cc[i], b.c_cc[i]) << "control character " << i;
}

TEST(Handover, TtyModesSurviveTheTextForm) {
    const termios original = unusualModes();
    const std::string text = con::encodeTtyModes(original);
    EXPECT_EQ(text.find_first_of("\x00 \n=", 0, 4), std::string::npos) << text;  // safe in the environment
    termios other{};
    const auto back = con::decodeTtyModes(text, other);
    ASSERT_TRUE(back) << text;
    expectSameModes(*back, original);
}

TEST(Handover, DamagedTtyModesAreRefusedWhole) {
    const std::string good = con::encodeTtyModes(unusualModes());
    const std::string cases[] = {
        "",
        good.substr(0, good.rfind(':')),            // a control character short
        good + ":0",                                // one too many
        good + ":",                                 // a trailing colon
        ":" + good,                                 // an empty field
        "x" + good,                                 // not hexadecimal
        good.substr(0, good.rfind(':')) + ":100",   // a control character above 255
        "1ffffffff" + good.substr(good.find(':')),  // a flag word too wide
    };
    for (const std::string& text : cases) EXPECT_FALSE(con::decodeTtyModes(text, termios{})) << text;
}

// What the next program restores: the handed-over modes only in a hand-over.
TEST(Handover, OriginalModesComeFromTheEnvironmentInAHandOver) {
    const termios handed = unusualModes();
    const termios current = con::rawModes(handed);  // raw, as the previous program left the tty
    setenv(con::MODES_ENV, con::encodeTtyModes(handed).c_str(), 1);
    setenv(con::HANDOVER_ENV, "1", 1);
    expectSameModes(con::originalModes(current), handed);
    unsetenv(con::HANDOVER_ENV);
    expectSameModes(con::originalModes(current), current);  // not handed over: the modes as they are
    setenv(con::HANDOVER_ENV, "1", 1);
    setenv(con::MODES_ENV, "damaged", 1);
    expectSameModes(con::originalModes(current), current);
    unsetenv(con::MODES_ENV);
    unsetenv(con::HANDOVER_ENV);
}

// Only the marker and the modes together are a hand-over.
TEST(Handover, AHandOverIsTheMarkerTogetherWithWellFormedModes) {
    const std::string modes = con::encodeTtyModes(unusualModes());
    struct Case {
        const char* what;
        const char* marker;  // null: unset
        const char* modes;
        bool handedOver;
    };
    const Case cases[] = {
        {"both", "1", modes.c_str(), true},
        {"the marker alone", "1", nullptr, false},
        {"the modes alone", nullptr, modes.c_str(), false},
        {"another marker", "yes", modes.c_str(), false},
        {"damaged modes", "1", "1:2:3", false},
    };
    for (const Case& c : cases) {
        if (c.marker)
            setenv(con::HANDOVER_ENV, c.marker, 1);
        else
            unsetenv(con::HANDOVER_ENV);
        if (c.modes)
            setenv(con::MODES_ENV, c.modes, 1);
        else
            unsetenv(con::MODES_ENV);
        EXPECT_EQ(con::handedOver(), c.handedOver) << c.what;
    }
    unsetenv(con::MODES_ENV);
    unsetenv(con::HANDOVER_ENV);
}

// Handed-over modes a shell cannot live with are never restored: the tty's own
// modes are, in line mode again (the previous program left them raw).
TEST(Handover, ModesWithoutEchoLineModeOrSpeedAreReplacedByTheTtysOwnInLineMode) {
    termios current = unusualModes();
    current.c_lflag = ISIG;  // raw, as the previous program left the tty
    current.c_iflag = 0;
    current.c_oflag = 0;
    struct Case {
        const char* what;
        void (*spoil)(termios&);
    };
    const Case cases[] = {
        {"echo off", [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ECHO); }},
        {"canonical mode off", [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ICANON); }},
        {"speed 0 (hang up)", [](termios& t) { cfsetospeed(&t, B0); }},
    };
    setenv(con::HANDOVER_ENV, "1", 1);
    for (const Case& c : cases) {
        termios handed = unusualModes();
        c.spoil(handed);
        setenv(con::MODES_ENV, con::encodeTtyModes(handed).c_str(), 1);
        const termios restored = con::originalModes(current);
        EXPECT_EQ(restored.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG))
            << c.what;
        EXPECT_NE(restored.c_iflag & ICRNL, 0u) << c.what;
        EXPECT_NE(restored.c_oflag & OPOST, 0u) << c.what;
        EXPECT_EQ(cfgetospeed(&restored), cfgetospeed(&current)) << c.what;
        for (std::size_t i = 0; i < NCCS; ++i)
            EXPECT_EQ(restored.c_cc[i], current.c_cc[i]) << c.what << " cc " << i;
    }
    unsetenv(con::MODES_ENV);
    unsetenv(con::HANDOVER_ENV);
}

// Handed-over modes are taken only where they are what the first program found:
// the tty, raw across the exec, is in the raw mode made from them, field by
// field. Hostile settings with echo and line mode on are refused whole, and the
// tty's own modes are given back in line mode.
TEST(Handover, HandedOverModesUnlikeWhatTheTtyShowsAreRefusedWhole) {
    const termios found = unusualModes();
    const termios current = con::rawModes(found);  // what the first program left on the tty
    struct Case {
        const char* what;
        void (*spoil)(termios&);
    };
    const Case cases[] = {
        {"IGNCR", [](termios& t) { t.c_iflag |= IGNCR; }},
        {"INLCR", [](termios& t) { t.c_iflag |= INLCR; }},
        {"IUCLC", [](termios& t) { t.c_iflag |= IUCLC; }},
        {"OLCUC", [](termios& t) { t.c_oflag |= OLCUC; }},
        {"XCASE", [](termios& t) { t.c_lflag |= XCASE; }},
        {"TOSTOP", [](termios& t) { t.c_lflag |= TOSTOP; }},
        {"ISIG off", [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ISIG); }},
        {"VINTR e", [](termios& t) { t.c_cc[VINTR] = 'e'; }},
        {"VEOF a", [](termios& t) { t.c_cc[VEOF] = 'a'; }},
        {"VERASE s", [](termios& t) { t.c_cc[VERASE] = 's'; }},
        {"VKILL t", [](termios& t) { t.c_cc[VKILL] = 't'; }},
        {"another speed", [](termios& t) { cfsetospeed(&t, B1200); }},
        {"no receiver", [](termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(CREAD); }},
    };
    setenv(con::HANDOVER_ENV, "1", 1);
    for (const Case& c : cases) {
        termios handed = found;
        c.spoil(handed);
        ASSERT_EQ(handed.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON)) << c.what;
        setenv(con::MODES_ENV, con::encodeTtyModes(handed).c_str(), 1);
        const termios restored = con::originalModes(current);
        SCOPED_TRACE(c.what);
        // The tty's own, in line mode: nothing of the hostile set.
        termios expected = current;
        expected.c_lflag |= ECHO | ECHOE | ECHOK | ICANON | ISIG | IEXTEN;
        expected.c_iflag |= ICRNL;
        expected.c_oflag |= OPOST | ONLCR;
        expectSameModes(restored, expected);
    }
    // The unspoilt set is taken whole, the bits raw mode cleared included.
    setenv(con::MODES_ENV, con::encodeTtyModes(found).c_str(), 1);
    expectSameModes(con::originalModes(current), found);
    unsetenv(con::MODES_ENV);
    unsetenv(con::HANDOVER_ENV);
}

}  // namespace
