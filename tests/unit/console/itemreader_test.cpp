// The item reader: each rule of record reading on small byte fixtures, read item by
// item until the read that finds nothing, and properties that hold for any bytes.
#include "console/itemreader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Items = std::vector<std::string>;

// Every item of the bytes, read from the start until a read finds nothing.
Items readAll(const std::string& bytes) {
    // The text and the resume offset come from the same result, so the list shows both what was
    // read and whether the next read began in the right place.
    Items items;
    std::size_t pos = 0;
    while (auto item = con::parseItem(bytes, pos)) {
        items.push_back(item->text);
        // A read that does not advance would repeat forever. The failure is recorded and the loop
        // left, so the items gathered so far are still compared.
        if (item->next <= pos) {
            ADD_FAILURE() << "no progress at " << pos;
            break;
        }
        pos = item->next;
    }
    return items;
}

// The bytes are a std::string, not a C string, so that a fixture can hold a NUL; the rule is only
// the message printed on failure.
struct Case {
    const char* rule;
    std::string bytes;
    Items items;
};

// Fixtures holding a NUL need the s suffix, since a plain literal would be cut there. A literal is
// split after \x1a when a hex digit follows, because "\x1acd" would be read as one long escape.
// Commas end records but do not open new ones: ",," gives two empty items, not three, as nothing
// is left after the second comma.
TEST(ParseItem, ReadsRecordsByTheRules) {
    const std::string sixty(60, 'x');
    const Case cases[] = {
        {"empty file: past end at once", "", {}},
        {"nothing but blanks: past end", "     ", {}},
        {"blanks before a record skipped", "   ab\r\n  cd\r\n", {"ab", "cd"}},
        {"CR LF ends a record", "ab\r\ncd", {"ab", "cd"}},
        {"comma splits a line", "ab,cd\r\nef", {"ab", "cd", "ef"}},
        {"empty records between commas", ",,", {"", ""}},
        {"a line that is only CR LF is an empty record", "\r\nab", {"", "ab"}},
        {"a lone CR ends a record, the next starts after it", "ab\r\rcd", {"ab", "", "cd"}},
        {"lone LF dropped", "ab\ncd\r\n", {"abcd"}},
        {"LF after CR LF dropped with the next record", "ab\r\n\ncd", {"ab", "cd"}},
        {"LF then CR dropped mid-record", "ab\n\rcd\r\nef", {"abcd", "ef"}},
        {"several LFs then CR dropped", "ab\n\n\rcd", {"abcd"}},
        {"a line of only a LF is an empty record", "\n", {""}},
        {"NUL dropped", "a\0b\0\r\n"s, {"ab"}},
        {"byte 26 ends the file mid-record",
         "ab\x1a"
         "cd\r\nef",
         {"ab"}},
        {"byte 26 after a record",
         "ab\r\n\x1a"
         "cd",
         {"ab"}},
        {"byte 26 at the start",
         "\x1a"
         "ab",
         {}},
        {"leading tabs and blanks trimmed, trailing blanks", "\t \tab cd  \r\n", {"ab cd"}},
        {"a trailing tab stays", "ab\t \r\n", {"ab\t"}},
        {"a record of blanks and tabs is empty", "  \t  \r\nab", {"", "ab"}},
        {"a record of 60 bytes stays whole", sixty + "\r\n", {sixty}},
        {"any other byte is part of the record", "\xdb\x01\xdb\x0f\xfe\r\n", {"\xdb\x01\xdb\x0f\xfe"}},
        {"quoted: line ends and commas inside, then a comma", "\"a,b\r\nc\"  ,d\r\n", {"a,b\r\nc", "d"}},
        {"quoted: CR LF after the closing quote consumed", "\"ab\"\r\ncd", {"ab", "cd"}},
        {"quoted: NUL dropped, blanks kept", "\" a\0b \"\r\n"s, {" ab "}},
        {"quoted: blanks before the opening quote skipped", "  \"ab\"", {"ab"}},
        {"quoted: runs to the end without a closing quote", "\"ab\r\ncd", {"ab\r\ncd"}},
        {"quoted: ends at byte 26",
         "\"ab\x1a"
         "cd\"",
         {"ab"}},
        {"quoted: another byte after it starts the next record", "\"ab\"cd\r\n", {"ab", "cd"}},
        {"quoted: a lone CR after it is left for the next read", "\"ab\"\rcd", {"ab", "", "cd"}},
        {"quoted: empty", "\"\",x", {"", "x"}},
        {"a quote inside an unquoted record is an ordinary byte", "a\"b\"\r\n", {"a\"b\""}},
        {"a tab before a quote makes the record unquoted", "\t\"ab\"\r\n", {"\"ab\""}},
        {"blanks after the last line: past end", "ab\r\n   ", {"ab"}},
    };
    for (const Case& c : cases) EXPECT_EQ(readAll(c.bytes), c.items) << c.rule;
}

// Worked offsets: "abc" CR LF is 3 + 2 bytes, so the next read starts at 5. After a quoted "a" at
// 0-2, the blanks at 3-4 and the comma at 5 are consumed, giving 6. Without a comma the blank at 3
// is still skipped, giving 4. Byte 26 is not consumed, so the following read meets it again and
// stops.
TEST(ParseItem, NextStartsAfterTheConsumedSeparator) {
    struct Step {
        std::string bytes;
        std::size_t pos, next;
    };
    const Step steps[] = {
        {"abc\r\ndef", 0, 5},
        {"abc\rdef", 0, 4},
        {"ab,cd", 0, 3},
        {"ab,cd", 3, 5},
        {"  ab", 0, 4},
        {"\"a\"  ,b", 0, 6},
        {"\"a\" b", 0, 4},
        {"ab\x1a"
         "cd",
         0, 2},
    };
    for (const Step& s : steps) {
        const auto item = con::parseItem(s.bytes, s.pos);
        // The item is dereferenced next, so a missing one must end the test here.
        ASSERT_TRUE(item) << s.bytes;
        EXPECT_EQ(item->next, s.next) << s.bytes << " from " << s.pos;
    }
}

// A position beyond the size, such as 7 in a buffer of 2, counts as the end. CR LF does not,
// because it still holds an empty record.
TEST(AtEndOfItems, TrueOnlyAtThePhysicalEndOrAByte26) {
    struct Probe {
        std::string bytes;
        std::size_t pos;
        bool atEnd;
    };
    const Probe probes[] = {
        {"", 0, true},
        {"a", 0, false},
        {"a", 1, true},
        {"a\x1a", 1, true},
        {" ", 0, false},
        {"\r\n", 0, false},
        {"\x1a"
         "a",
         0, true},
        {"ab", 7, true},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(con::atEndOfItems(p.bytes, p.pos), p.atEnd) << p.bytes << " at " << p.pos;
    // Blanks before the end are not the end, but there is no item in them either.
    EXPECT_FALSE(con::atEndOfItems("ab\r\n  ", 4));
    EXPECT_FALSE(con::parseItem("ab\r\n  ", 4));
}

// Whatever the bytes: every read moves forward and stays inside the buffer, reads
// end, and no item keeps a NUL (or, unquoted, a line feed).
TEST(ParseItem, AnyBytesAreReadSafelyAndAlwaysForward) {
    // The fixed seed gives the same buffers on each run, so the round number in a failure message
    // is enough to find its bytes again.
    std::mt19937 random(2024);
    // Mostly bytes with a rule of their own, so that short buffers mix them often. The array has
    // no terminator, so sizeof is exactly the number of choices.
    const char alphabet[] = {'a', ' ', '\t', ',', '\r', '\n', '\0', '"', 26, '\xdb'};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 40, ' ');
        for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
        std::size_t pos = 0, reads = 0;
        while (auto item = con::parseItem(bytes, pos)) {
            // These two are fatal because the loop would otherwise go on from a bad offset,
            // possibly without end.
            ASSERT_GT(item->next, pos) << "round " << round;
            ASSERT_LE(item->next, bytes.size()) << "round " << round;
            EXPECT_EQ(item->text.find('\0'), std::string::npos) << "round " << round;
            // The search cannot fail here: a tail of blanks only gives no item. Tabs are not
            // skipped, since a tab before a quote makes the record unquoted.
            const bool quoted = bytes[bytes.find_first_not_of(' ', pos)] == '"';
            if (!quoted) {
                EXPECT_EQ(item->text.find('\n'), std::string::npos) << "round " << round;
            }
            pos = item->next;
            // Each read takes at least one byte, so there cannot be more reads than bytes.
            ASSERT_LE(++reads, bytes.size()) << "round " << round;
        }
    }
    EXPECT_FALSE(con::parseItem("abc", 10));
}

}  // namespace
