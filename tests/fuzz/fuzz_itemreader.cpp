// Reads arbitrary bytes item by item to the end, as board construction reads a
// pattern file, and compares every item with a second, deliberately plain reading
// of the same rules written byte by byte. Also checks what the rules guarantee
// of any item: progress on every read, no NUL, and for an unquoted item no line
// end, comma or end-of-file mark, and no blank at either end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/itemreader.h"
#include "tests/fuzz/harness.h"

namespace {

constexpr char NUL = 0, TAB = 9, LF = 10, CR = 13, EOF_MARK = 26, QUOTE = '"', COMMA = ',';

struct Reference {
    std::string text;
    std::size_t next;
    bool quoted;
};

// The rules as stated: the stream ends at the physical end or at the first byte
// 26; blanks before an item are skipped; a quoted item runs to the next quote,
// NULs dropped, and is followed by blanks and one comma or CR LF; an unquoted item
// runs to a comma or CR (with one LF after the CR), NULs and LFs dropped, a CR
// right after a dropped LF dropped too, and is trimmed.
// `end` is where the stream stops: no read ever passes a byte 26, so the first one
// in the input stops every read.
std::optional<Reference> referenceItem(std::string_view b, std::size_t end, std::size_t pos) {
    std::size_t i = pos;
    while (i < end && b[i] == ' ') ++i;
    if (i >= end) return std::nullopt;

    std::string text;
    if (b[i] == QUOTE) {
        ++i;
        while (i < end && b[i] != QUOTE) {
            if (b[i] != NUL) text.push_back(b[i]);
            ++i;
        }
        if (i < end) {  // the closing quote
            ++i;
            while (i < end && b[i] == ' ') ++i;
            if (i + 1 < end && b[i] == CR && b[i + 1] == LF)
                i += 2;
            else if (i < end && b[i] == COMMA)
                ++i;
        }
        return Reference{text, i, true};
    }

    std::string raw;
    bool previousWasDroppedLf = false;
    while (i < end) {
        const char c = b[i++];
        if (c == COMMA) break;
        if (c == CR && !previousWasDroppedLf) {
            if (i < end && b[i] == LF) ++i;
            break;
        }
        const bool droppedLf = c == LF;
        if (c != CR && c != LF && c != NUL) raw.push_back(c);
        previousWasDroppedLf = droppedLf;
    }
    std::size_t first = 0;
    while (first < raw.size() && (raw[first] == ' ' || raw[first] == TAB)) ++first;
    std::size_t last = raw.size();
    while (last > first && raw[last - 1] == ' ') --last;
    return Reference{raw.substr(first, last - first), i, false};
}

std::string describe(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += hex[c >> 4];
        out += hex[c & 15];
        out += ' ';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = std::min(bytes.find(EOF_MARK), size);
    std::size_t pos = 0;
    std::size_t items = 0;
    for (;;) {
        const bool atEnd = con::atEndOfItems(bytes, pos);
        FUZZ_CHECK(atEnd == (pos == end),
                   "atEndOfItems at " + std::to_string(pos) + " with the end at " + std::to_string(end));

        const std::optional<con::Item> item = con::parseItem(bytes, pos);
        const std::optional<Reference> ref = referenceItem(bytes, end, pos);
        if (atEnd) FUZZ_CHECK(!item, "an item was read at the end of the items");
        FUZZ_CHECK(item.has_value() == ref.has_value(),
                   "item " + std::to_string(items) + " at " + std::to_string(pos) +
                       (item ? " was read, but only blanks remain" : " was not read, but one is there"));
        if (!item) break;

        const std::string& text = item->text;
        FUZZ_CHECK(text == ref->text, "item " + std::to_string(items) + " at " + std::to_string(pos) +
                                          ": read [" + describe(text) + "], the rules give [" +
                                          describe(ref->text) + "]");
        FUZZ_CHECK(item->next == ref->next, "item " + std::to_string(items) + " at " + std::to_string(pos) +
                                                ": the next read starts at " + std::to_string(item->next) +
                                                ", the rules say " + std::to_string(ref->next));
        // Every read consumes at least one byte and never passes the end.
        FUZZ_CHECK(item->next > pos && item->next <= end, "no progress, or past the end of the stream");
        FUZZ_CHECK(text.find(NUL) == std::string::npos, "a NUL in an item");
        FUZZ_CHECK(text.find(EOF_MARK) == std::string::npos, "an end-of-file mark in an item");
        if (ref->quoted) {
            FUZZ_CHECK(text.find(QUOTE) == std::string::npos, "a quote inside a quoted item");
        } else {
            FUZZ_CHECK(text.find_first_of(std::string_view("\r\n,", 3)) == std::string::npos,
                       "a line end or comma in an unquoted item");
            FUZZ_CHECK(text.empty() || (text.front() != ' ' && text.front() != TAB && text.back() != ' '),
                       "an unquoted item not trimmed");
        }
        pos = item->next;
        ++items;
    }
    return 0;
}
