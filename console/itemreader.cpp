// The item reader. Every read scans forward from its position only and consumes
// what it scans, so reading a whole buffer item by item is linear in its size.
#include "console/itemreader.h"

#include <algorithm>

namespace con {

namespace {

constexpr char NUL = 0;
constexpr char TAB = 9;
constexpr char LF = 10;
constexpr char CR = 13;
constexpr char END_OF_FILE_MARK = 26;
constexpr char BLANK = ' ';
constexpr char QUOTE = '"';
constexpr char COMMA = ',';

// The stream as seen from pos: it stops at the physical end or at a byte 26.
class Stream {
public:
    Stream(std::string_view bytes, std::size_t pos) : bytes_(bytes), pos_(std::min(pos, bytes.size())) {}
    bool atEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == END_OF_FILE_MARK; }
    char peek() const { return bytes_[pos_]; }  // only when !atEnd()
    void skip() { ++pos_; }
    bool take(char c) {
        if (atEnd() || peek() != c) return false;
        skip();
        return true;
    }
    void skipBlanks() {
        while (take(BLANK)) {
        }
    }
    // True when the next two bytes are c1 and c2 (and neither ends the stream).
    bool nextAre(char c1, char c2) const {
        return !atEnd() && peek() == c1 && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == c2;
    }
    std::size_t pos() const { return pos_; }

private:
    std::string_view bytes_;
    std::size_t pos_;
};

// After the opening quote: everything up to the closing quote or the end, line
// ends included, NULs dropped; then blanks and one separator are consumed.
std::string readQuoted(Stream& in) {
    std::string text;
    while (!in.atEnd() && in.peek() != QUOTE) {
        if (in.peek() != NUL) text += in.peek();
        in.skip();
    }
    if (in.take(QUOTE)) {
        in.skipBlanks();
        if (in.nextAre(CR, LF)) {
            in.skip();
            in.skip();
        } else {
            in.take(COMMA);
        }
    }
    return text;
}

// Up to a comma, a carriage return or the end. NULs and line feeds are dropped, and
// so is a carriage return right after a dropped line feed (a stray LF CR pair does
// not end the record).
std::string readUnquoted(Stream& in) {
    std::string text;
    bool afterLineFeed = false;
    while (!in.atEnd()) {
        const char c = in.peek();
        in.skip();
        if (c == COMMA) break;
        if (c == CR) {
            if (afterLineFeed) {
                afterLineFeed = false;
                continue;
            }
            in.take(LF);
            break;
        }
        afterLineFeed = (c == LF);
        if (c != NUL && c != LF) text += c;
    }
    constexpr char LEADING[] = {BLANK, TAB};
    const std::size_t first = text.find_first_not_of(std::string_view(LEADING, 2));
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(BLANK);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<Item> parseItem(std::string_view bytes, std::size_t pos) {
    Stream in(bytes, pos);
    in.skipBlanks();
    if (in.atEnd()) return std::nullopt;
    std::string text = in.take(QUOTE) ? readQuoted(in) : readUnquoted(in);
    return Item{std::move(text), in.pos()};
}

bool atEndOfItems(std::string_view bytes, std::size_t pos) {
    return Stream(bytes, pos).atEnd();
}

}  // namespace con
