// The key decoder's waits on a virtual clock: a lone Esc is the Esc key after a
// short wait, and a sequence that a slow link parts (every sequence, cut at every
// position, with gaps of 30, 100 and 400 ms) still comes out as its one key or
// press, never as Esc and characters. A sequence given up on leaves nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/timedkeydecoder.h"

namespace {

using con::Decoded;
using con::Key;
using con::Micros;
using con::MousePress;

constexpr Micros MS = 1000;

// Feeds the pieces at their times, and in between asks for inputs the way the
// terminal's loop does: at every arrival, and when the decoder says it gives up.
std::vector<Decoded> run(const std::vector<std::pair<Micros, std::string>>& arrivals, Micros until) {
    con::TimedKeyDecoder d;
    std::vector<Decoded> out;
    auto drainAt = [&](Micros now) {
        while (auto k = d.next(now)) out.push_back(*k);
    };
    auto sleepUntil = [&](Micros t) {
        while (auto at = d.giveUpAt()) {
            if (*at > t) break;
            drainAt(*at);
        }
    };
    for (const auto& [at, bytes] : arrivals) {
        sleepUntil(at);
        d.feed(bytes, at);
        drainAt(at);
    }
    sleepUntil(until);
    drainAt(until);
    EXPECT_TRUE(d.held().empty());
    return out;
}

std::string x10(int button, int col, int row) {
    return std::string("\x1b[M") + char(32 + button) + char(32 + col) + char(32 + row);
}

struct Sequence {
    const char* name;
    std::string bytes;
    Decoded input;
};

const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> all = {
        {"up", "\x1b[A", Key::scan(con::SCAN_UP)},
        {"application left", "\x1bOD", Key::scan(con::SCAN_LEFT)},
        {"ctrl right", "\x1b[1;5C", Key::scan(con::SCAN_RIGHT)},
        {"F1", "\x1bOP", Key::scan(59)},
        {"F10", "\x1b[21~", Key::scan(68)},
        {"console F2", "\x1b[[B", Key::scan(60)},
        {"keypad 7", "\x1bOw", Key::character('7')},
        {"SGR press", "\x1b[<0;31;14M", MousePress{14, 31}},
        {"X10 press", x10(0, 12, 7), MousePress{7, 12}},
        {"full block", "\xe2\x96\x88", Key::character(219)},
    };
    return all;
}

TEST(KeyTiming, SlowLinkPartsNoSequence) {
    for (const Sequence& s : sequences())
        for (std::size_t cut = 1; cut < s.bytes.size(); ++cut)
            for (Micros gap : {30 * MS, 100 * MS, 400 * MS}) {
                const auto got =
                    run({{0, s.bytes.substr(0, cut)}, {gap, s.bytes.substr(cut)}}, gap + 2000 * MS);
                // Parted right after its Esc, it cannot be told from the Esc key
                // pressed alone; the rest is dropped, not read as characters.
                const bool loneEsc = cut == 1 && s.bytes[0] == '\x1b';
                EXPECT_EQ(got, std::vector<Decoded>{loneEsc ? Decoded{Key::character(27)} : s.input})
                    << s.name << " cut at " << cut << " with a gap of " << gap / MS << " ms";
            }
}

TEST(KeyTiming, KeysAfterAPartedSequenceComeInOrder) {
    for (const Sequence& s : sequences()) {
        const auto got =
            run({{0, "a"}, {10 * MS, s.bytes.substr(0, 2)}, {310 * MS, s.bytes.substr(2) + "b"}}, 1000 * MS);
        EXPECT_EQ(got, (std::vector<Decoded>{Key::character('a'), s.input, Key::character('b')})) << s.name;
    }
}

TEST(KeyTiming, LoneEscIsTheEscKeyAfterTheShortWait) {
    con::TimedKeyDecoder d;
    d.feed("\x1b", 0);
    EXPECT_FALSE(d.next(0));
    ASSERT_TRUE(d.giveUpAt());
    EXPECT_EQ(*d.giveUpAt(), con::ESC_TIMEOUT);
    EXPECT_FALSE(d.next(con::ESC_TIMEOUT - 1));
    EXPECT_EQ(d.next(con::ESC_TIMEOUT), Decoded{Key::character(27)});
    EXPECT_FALSE(d.giveUpAt());
    // Esc, then a letter late: two keys.
    EXPECT_EQ(run({{0, "\x1b"}, {30 * MS, "x"}}, 100 * MS),
              (std::vector<Decoded>{Key::character(27), Key::character('x')}));
}

// Given up on after the long wait: nothing of a begun sequence becomes a key,
// and a key typed afterwards is read as itself.
TEST(KeyTiming, ASequenceNeverFinishedIsDroppedWhole) {
    const std::string begun[] = {"\x1b[", "\x1bO", "\x1b[<0;31;", "\x1b[M", "\x1b[21", "\xe2\x96"};
    for (const std::string& b : begun) {
        const Micros late = con::SEQUENCE_TIMEOUT + 50 * MS;
        EXPECT_EQ(run({{0, b}, {late, "2"}}, late + 1000 * MS), std::vector<Decoded>{Key::character('2')})
            << testing::PrintToString(b);
    }
    con::TimedKeyDecoder d;
    d.feed("\x1b[<0;", 0);
    EXPECT_FALSE(d.next(con::SEQUENCE_TIMEOUT - 1));
    EXPECT_EQ(d.held(), "\x1b[<0;");
    EXPECT_FALSE(d.next(con::SEQUENCE_TIMEOUT));
    EXPECT_EQ(d.held(), "");
}

// Esc and '[' or 'O' typed as keys, far enough apart, stay keys.
TEST(KeyTiming, EscAndABracketTypedLaterAreKeys) {
    const Micros late = con::SEQUENCE_TIMEOUT + 100 * MS;
    EXPECT_EQ(run({{0, "\x1b"}, {late, "[A"}}, late + 1000 * MS),
              (std::vector<Decoded>{Key::character(27), Key::character('['), Key::character('A')}));
    EXPECT_EQ(run({{0, "\x1b"}, {late, "O"}}, late + 1000 * MS),
              (std::vector<Decoded>{Key::character(27), Key::character('O')}));
}

// Each arrival starts the wait afresh: a report trickling in byte by byte over a
// slow link, once its ESC [ has come, is still one press.
TEST(KeyTiming, ATricklingReportIsOnePress) {
    const std::string report = "\x1b[<0;31;14M";
    std::vector<std::pair<Micros, std::string>> arrivals = {{0, report.substr(0, 2)}};
    for (std::size_t i = 2; i < report.size(); ++i)
        arrivals.emplace_back(static_cast<Micros>(i - 1) * 300 * MS, report.substr(i, 1));
    const std::vector<Decoded> onePress = {MousePress{14, 31}};
    EXPECT_EQ(run(arrivals, 10 * 1000 * MS), onePress);
}

}  // namespace
