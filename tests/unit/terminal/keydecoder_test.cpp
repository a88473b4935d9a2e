// The key decoder: the sequences terminals send, terminfo's own strings, the Esc
// timeout, sequences split across reads, and unknown sequences swallowed.
#include "terminal/keydecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "terminal/termcaps.h"

namespace {

using con::Key;

// The keys decoded; a mouse press among them is a failure.
std::vector<Key> decodeAll(con::KeyDecoder& d) {
    std::vector<Key> keys;
    while (auto k = d.next()) {
        if (const Key* key = std::get_if<Key>(&*k))
            keys.push_back(*key);
        else
            ADD_FAILURE() << "a mouse press where keys were expected";
    }
    return keys;
}

std::vector<Key> decode(const std::string& bytes, con::KeyDecoder d = con::KeyDecoder{}) {
    d.feed(bytes);
    std::vector<Key> keys = decodeAll(d);
    d.timedOut();
    for (Key k : decodeAll(d)) keys.push_back(k);
    return keys;
}

std::string show(const std::vector<Key>& keys) {
    std::string s;
    for (Key k : keys) s += (k.extended ? "x" : "c") + std::to_string(k.code) + " ";
    return s;
}

Key scan(int s) {
    return Key::scan(static_cast<std::uint8_t>(s));
}
Key chr(int c) {
    return Key::character(static_cast<std::uint8_t>(c));
}

struct Case {
    const char* bytes;
    Key key;
};

// Every form of arrow key: CSI (normal cursor mode) and SS3 (application mode, and
// the keypad's arrows with Num Lock off), the final letter in upper case or in
// lower case (rxvt's shifted and controlled arrows), bare or with a modifier
// parameter (Shift 2 to Meta 8, xterm's "1;m" and the older bare "m").
TEST(KeyDecoder, EveryArrowFormGivesItsArrow) {
    const struct {
        char letter;
        Key key;
    } arrows[] = {{'A', scan(72)}, {'B', scan(80)}, {'C', scan(77)}, {'D', scan(75)}};
    const std::string introducers[] = {"\x1b[", "\x1bO"};
    std::vector<std::string> modifiers = {""};
    for (char m = '2'; m <= '8'; ++m) {
        modifiers.push_back(std::string("1;") + m);
        modifiers.push_back(std::string(1, m));
    }
    for (const auto& [letter, key] : arrows)
        for (const std::string& intro : introducers)
            for (const std::string& modifier : modifiers)
                for (const char final : {letter, static_cast<char>(letter - 'A' + 'a')}) {
                    const std::string bytes = intro + modifier + final;
                    const std::vector<Key> got = decode(bytes);
                    EXPECT_EQ(got, std::vector<Key>{key})
                        << "bytes " << testing::PrintToString(bytes) << " gave " << show(got);
                    // The same with a key after it: the arrow ends where it should.
                    EXPECT_EQ(decode(bytes + "k"), (std::vector<Key>{key, chr('k')}))
                        << testing::PrintToString(bytes);
                }
}

TEST(KeyDecoder, SequencesOfCommonTerminalsGiveTheirPcKeys) {
    // clang-format off
    const Case cases[] = {
        // F1-F4 in their three forms, F5-F12.
        {"\x1bOP", scan(59)}, {"\x1bOQ", scan(60)}, {"\x1bOR", scan(61)}, {"\x1bOS", scan(62)},
        {"\x1b[11~", scan(59)}, {"\x1b[12~", scan(60)}, {"\x1b[13~", scan(61)}, {"\x1b[14~", scan(62)},
        {"\x1b[[A", scan(59)}, {"\x1b[[B", scan(60)}, {"\x1b[[C", scan(61)}, {"\x1b[[D", scan(62)},
        {"\x1b[[E", scan(63)}, {"\x1b[1;2P", scan(59)},
        {"\x1b[15~", scan(63)}, {"\x1b[17~", scan(64)}, {"\x1b[18~", scan(65)}, {"\x1b[19~", scan(66)},
        {"\x1b[20~", scan(67)}, {"\x1b[21~", scan(68)}, {"\x1b[23~", scan(133)}, {"\x1b[24~", scan(134)},
        {"\x1b[21;5~", scan(68)}, {"\x1b[15^", scan(63)},
        // The editing keys.
        {"\x1b[H", scan(71)}, {"\x1b[F", scan(79)}, {"\x1bOH", scan(71)}, {"\x1bOF", scan(79)},
        {"\x1b[1~", scan(71)}, {"\x1b[4~", scan(79)}, {"\x1b[7~", scan(71)}, {"\x1b[8~", scan(79)},
        {"\x1b[2~", scan(82)}, {"\x1b[3~", scan(83)}, {"\x1b[5~", scan(73)}, {"\x1b[6~", scan(81)},
        {"\x1b[2$", scan(82)},
        // The keypad in application mode.
        {"\x1bOp", chr('0')}, {"\x1bOq", chr('1')}, {"\x1bOu", chr('5')}, {"\x1bOy", chr('9')},
        {"\x1bOM", chr(13)}, {"\x1bOk", chr('+')}, {"\x1bOm", chr('-')}, {"\x1bOj", chr('*')},
        {"\x1bOn", chr('.')}, {"\x1bOo", chr('/')},
        // Alt+1..Alt+0 stand in for F1..F10.
        {"\x1b" "1", scan(59)}, {"\x1b" "2", scan(60)}, {"\x1b" "9", scan(67)}, {"\x1b" "0", scan(68)},
        // Plain bytes.
        {"\r", chr(13)}, {"\n", chr(13)}, {"\x7f", chr(8)}, {"\b", chr(8)}, {"\t", chr(9)},
        {"a", chr('a')}, {"Z", chr('Z')}, {"5", chr('5')}, {" ", chr(' ')}, {"\x03", chr(3)},
        // UTF-8 characters that code page 437 has.
        {"\xc3\xa9", chr(0x82)}, {"\xc2\xa3", chr(0x9C)}, {"\xc3\x9f", chr(0xE1)}, {"\xe2\x96\x88", chr(0xDB)},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::vector<Key> got = decode(c.bytes);
        EXPECT_EQ(got, std::vector<Key>{c.key})
            << "bytes " << testing::PrintToString(std::string(c.bytes)) << " gave " << show(got);
    }
}

TEST(KeyDecoder, UnknownSequencesAndCharactersAreSwallowedWhole) {
    // clang-format off
    const std::string cases[] = {
        "\x1b[200~",           // bracketed paste start
        "\x1b[?1;2c",          // a device attributes reply
        "\x1b[I",              // focus in
        "\x1b[99~",            // no such key
        "\x1bOz",              // no such SS3 key
        "\x1b[[Z",             // no such console key
        "\xe2\x82\xac",        // the euro sign is not in code page 437
        "\x80", "\xff",        // not UTF-8
        std::string(1, '\0'),  // Ctrl+Space
    };
    // clang-format on
    for (const std::string& c : cases) {
        const std::string bytes = c + "k";
        EXPECT_EQ(decode(bytes), std::vector<Key>{chr('k')}) << testing::PrintToString(bytes);
    }
}

TEST(KeyDecoder, KeysOfOneReadComeInOrder) {
    EXPECT_EQ(decode("ab\x1b[A\x1bOP\r\x1b[21~\x1bOq"),
              (std::vector<Key>{chr('a'), chr('b'), scan(72), scan(59), chr(13), scan(68), chr('1')}));
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeoutThenIsTheEscKey) {
    con::KeyDecoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.next());
    EXPECT_TRUE(d.waiting());
    d.timedOut();
    EXPECT_EQ(d.next(), con::Decoded{chr(27)});
    EXPECT_FALSE(d.waiting());
    EXPECT_FALSE(d.next());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    const std::string sequences[] = {"\x1b[A", "\x1b[21~", "\x1bOP", "\x1b[[B", "\x1b[1;5C", "\xe2\x96\x88"};
    for (const std::string& s : sequences)
        for (std::size_t cut = 1; cut < s.size(); ++cut) {
            con::KeyDecoder d;
            d.feed(s.substr(0, cut));
            EXPECT_FALSE(d.next()) << testing::PrintToString(s) << " cut at " << cut;
            EXPECT_TRUE(d.waiting());
            d.feed(s.substr(cut));
            const std::vector<Key> got = decodeAll(d);
            EXPECT_EQ(got.size(), 1u) << testing::PrintToString(s) << " cut at " << cut << ": " << show(got);
        }
}

TEST(KeyDecoder, EscBeforeOtherKeysIsItsOwnKey) {
    EXPECT_EQ(decode("\x1bx"), (std::vector<Key>{chr(27), chr('x')}));
    EXPECT_EQ(decode("\x1b\x1b"), (std::vector<Key>{chr(27), chr(27)}));
    EXPECT_EQ(decode("\x1b\x1b[A"), (std::vector<Key>{chr(27), scan(72)}));
    // A sequence begun and cut short by the timeout is dropped whole: none of it
    // becomes a key, and the next key is read as it comes.
    for (const std::string cut :
         {"\x1b[", "\x1bO", "\x1b[<0;31", "\x1b[M", "\x1b[M\x20\x21", "\x1b[1;5", "\xe2\x96"})
        EXPECT_EQ(decode(cut), std::vector<Key>{}) << testing::PrintToString(cut);
    con::KeyDecoder d;
    d.feed("\x1b[<0;");
    d.timedOut();
    EXPECT_FALSE(d.next());
    d.feed("q");
    EXPECT_EQ(decodeAll(d), std::vector<Key>{chr('q')});
}

TEST(KeyDecoder, OnlyALoneEscWaitsBriefly) {
    struct Case {
        const char* bytes;
        con::Micros patience;
    };
    const Case cases[] = {
        {"\x1b", con::ESC_TIMEOUT},          {"\x1b[", con::SEQUENCE_TIMEOUT},
        {"\x1bO", con::SEQUENCE_TIMEOUT},    {"\x1b[<0;", con::SEQUENCE_TIMEOUT},
        {"\x1b[M ", con::SEQUENCE_TIMEOUT},  {"\x1b[2", con::SEQUENCE_TIMEOUT},
        {"\xe2\x96", con::SEQUENCE_TIMEOUT},
    };
    for (const Case& c : cases) {
        con::KeyDecoder d;
        d.feed(c.bytes);
        EXPECT_FALSE(d.next());
        EXPECT_TRUE(d.waiting()) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(d.patience(), c.patience) << testing::PrintToString(std::string(c.bytes));
    }
    EXPECT_LE(con::ESC_TIMEOUT, 25'000);
}

// A sequence longer than any key or report is dropped up to its final byte,
// whether it comes in one read or in many, and whatever follows it decodes.
TEST(KeyDecoder, OverLongSequenceIsDroppedWholeUpToItsFinalByte) {
    const std::string longColumn = "\x1b[<0;" + std::string(600, '3') + ";14M";
    const std::string cases[] = {
        longColumn,
        "\x1b[" + std::string(100, '1') + "~",
        "\x1b[" + std::string(40, ';') + "A",
        "\x1bO" + std::string(50, '5') + "P",
        "\x1b[" + std::string(33, '2') + "$",
    };
    for (const std::string& c : cases)
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{512}, c.size()}) {
            con::KeyDecoder d;
            std::vector<Key> got;
            for (std::size_t at = 0; at < c.size(); at += piece) {
                d.feed(c.substr(at, piece));
                for (Key k : decodeAll(d)) got.push_back(k);
            }
            d.feed("q\x1b[A");
            for (Key k : decodeAll(d)) got.push_back(k);
            EXPECT_EQ(got, (std::vector<Key>{chr('q'), scan(72)}))
                << c.substr(0, 12) << "... in pieces of " << piece << ": " << show(got);
        }
}

// The rest of an over-long sequence that never comes: the timeout ends the skipping.
TEST(KeyDecoder, SkippingAnOverLongSequenceEndsAtTheTimeout) {
    con::KeyDecoder d;
    d.feed("\x1b[" + std::string(40, '9'));
    EXPECT_TRUE(decodeAll(d).empty());
    EXPECT_TRUE(d.waiting());
    EXPECT_EQ(d.patience(), con::SEQUENCE_TIMEOUT);
    d.timedOut();
    EXPECT_FALSE(d.next());
    EXPECT_FALSE(d.waiting());
    d.feed("q");
    EXPECT_EQ(decodeAll(d), std::vector<Key>{chr('q')});
}

TEST(KeyDecoder, RunawaySequenceIsDroppedAndDecodingGoesOn) {
    const std::string noise = "\x1b[" + std::string(40, '1');
    con::KeyDecoder d;
    d.feed(noise);
    EXPECT_TRUE(decodeAll(d).empty());
    // The first final byte ends the runaway and goes with it; then keys again.
    d.feed("xq");
    EXPECT_EQ(decodeAll(d), std::vector<Key>{chr('q')});
    // A control byte ends it too, and is read as itself.
    d.feed(noise + "\rq");
    EXPECT_EQ(decodeAll(d), (std::vector<Key>{chr(13), chr('q')}));
}

TEST(KeyDecoder, HeldBytesAndReset) {
    con::KeyDecoder d;
    d.feed("a\x1b[2");
    EXPECT_EQ(d.next(), con::Decoded{chr('a')});
    EXPECT_FALSE(d.next());
    EXPECT_EQ(d.held(), "\x1b[2");
    d.reset();
    EXPECT_EQ(d.held(), "");
    EXPECT_FALSE(d.waiting());
    d.feed("~");
    EXPECT_EQ(decodeAll(d), std::vector<Key>{chr('~')});
}

TEST(KeyDecoder, TerminfoStringsTakePrecedence) {
    // A terminal whose F1 sends something no built-in rule knows, and whose F2
    // sends what would otherwise be an arrow.
    con::KeyDecoder d({{"\x1b[Oa", scan(59)}, {"\x1b[A", scan(60)}});
    EXPECT_EQ(decode("\x1b[Oa\x1b[A\x1b[B", d), (std::vector<Key>{scan(59), scan(60), scan(80)}));
}

TEST(KeyDecoder, KeypadDigitsStayDigitsWithTerminfoKeysLoaded) {
    std::string why;
    auto caps = con::TermCaps::load("xterm-256color", -1, why);
    ASSERT_TRUE(caps) << why;
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string bytes = std::string("\x1bO") + static_cast<char>('p' + digit);
        EXPECT_EQ(decode(bytes, con::KeyDecoder(caps->keys)), std::vector<Key>{chr('0' + digit)}) << digit;
    }
    EXPECT_EQ(decode("\x1bOM", con::KeyDecoder(caps->keys)), std::vector<Key>{chr(13)});
}

TEST(KeyDecoder, EveryKeyStringOfCommonTerminfoEntriesDecodes) {
    int loaded = 0;
    for (const char* term :
         {"xterm-256color", "xterm", "linux", "screen", "tmux-256color", "rxvt-unicode", "vt220"}) {
        std::string why;
        auto caps = con::TermCaps::load(term, -1, why);
        if (!caps) continue;  // not every entry is installed everywhere
        ++loaded;
        con::KeyDecoder d(caps->keys);
        for (const auto& [bytes, key] : caps->keys) {
            const std::vector<Key> got = decode(bytes, d);
            EXPECT_EQ(got, std::vector<Key>{key})
                << term << " " << testing::PrintToString(bytes) << " gave " << show(got);
        }
    }
    EXPECT_GE(loaded, 3);  // xterm-256color, xterm and linux come with the base package
}

}  // namespace

namespace {

using con::MousePress;

// Everything decoded, keys and mouse presses, in order, the Esc timeout included.
std::vector<con::Decoded> decodeInputs(const std::string& bytes) {
    con::KeyDecoder d;
    d.feed(bytes);
    std::vector<con::Decoded> out;
    while (auto k = d.next()) out.push_back(*k);
    d.timedOut();
    while (auto k = d.next()) out.push_back(*k);
    return out;
}

TEST(KeyDecoderMouse, FirstButtonPressesAreMousePressesAtTheTerminalsCell) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<con::Decoded> inputs;
    };
    const std::vector<Case> cases = {
        {"SGR press", "\x1b[<0;12;7M", {MousePress{7, 12}}},
        {"SGR press far out", "\x1b[<0;300;120M", {MousePress{120, 300}}},
        {"SGR press with Shift, Alt, Ctrl",
         "\x1b[<4;1;1M\x1b[<8;2;1M\x1b[<16;3;1M",
         {MousePress{1, 1}, MousePress{1, 2}, MousePress{1, 3}}},
        {"SGR press and release between keys",
         "a\x1b[<0;5;6M\x1b[<0;5;6mb",
         {chr('a'), MousePress{6, 5}, chr('b')}},
        {"X10 press", std::string("\x1b[M") + char(32) + char(33 + 11) + char(33 + 6), {MousePress{7, 12}}},
        {"X10 press then a key",
         std::string("\x1b[M") + char(32) + char(34) + char(34) + "\x1b[A",
         {MousePress{2, 2}, scan(72)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeInputs(c.bytes), c.inputs) << c.name;
}

// Reports the programs do not take are read and dropped whole: nothing of them
// becomes a key.
TEST(KeyDecoderMouse, OtherReportsAreDroppedWhole) {
    // clang-format off
    const std::string dropped[] = {
        "\x1b[<0;12;7m",                                           // release
        "\x1b[<1;12;7M", "\x1b[<2;12;7M",                         // middle and right buttons
        "\x1b[<64;12;7M", "\x1b[<65;12;7M",                       // the wheel
        "\x1b[<32;12;7M", "\x1b[<35;12;7M",                       // motion, with and without a button
        "\x1b[<128;1;1M",                                          // further buttons
        "\x1b[<0;0;7M", "\x1b[<0;12M", "\x1b[<0;1;2;3M", "\x1b[<0;1:2;3M",  // broken
        std::string("\x1b[M") + char(35) + char(40) + char(40),   // X10 release
        std::string("\x1b[M") + char(96) + char(40) + char(40),   // X10 wheel
        "\x1b[I", "\x1b[O",                                        // focus reports
    };
    // clang-format on
    for (const std::string& bytes : dropped)
        EXPECT_EQ(decodeInputs(bytes + "k"), std::vector<con::Decoded>{chr('k')})
            << testing::PrintToString(bytes);
}

TEST(KeyDecoderMouse, AReportSplitAcrossReadsIsOnePress) {
    const std::string report = "\x1b[<0;41;13M";
    for (std::size_t cut = 1; cut < report.size(); ++cut) {
        con::KeyDecoder d;
        d.feed(report.substr(0, cut));
        EXPECT_FALSE(d.next()) << "cut at " << cut;
        EXPECT_TRUE(d.waiting());
        d.feed(report.substr(cut));
        EXPECT_EQ(d.next(), (con::Decoded{MousePress{13, 41}})) << "cut at " << cut;
        EXPECT_FALSE(d.next());
    }
}

}  // namespace
