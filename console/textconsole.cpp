// The text screen and keyboard model: pages, cursors, colours, printing rules and the key queue.
#include "console/textconsole.h"

#include <algorithm>

namespace con {

namespace {

// Keeps several pages of character cells and one queue of input. Printed text passes through
// printText and putChar into the current page, where a filled last column only sets pastEnd; the
// row changes when something more is printed. Each page has its own cursor and a role per cell
// beside its characters, while colours and cursor shape are shared by all pages. A frame is copied
// from the visible page, which need not be the one being printed on. Input enters by pushInput and
// leaves by pollKey, one item per call. Arguments checked by require throw before anything is
// changed.
void require(bool ok) {
    if (!ok) throw ConsoleError(ILLEGAL_FUNCTION_CALL);
}

bool validPage(int p) {
    return p >= 0 && p < PAGES;
}
bool validRow(int r) {
    return r >= 1 && r <= ROWS;
}
bool validCol(int c) {
    return c >= 1 && c <= COLS;
}
bool validScanLine(int s) {
    return s >= 0 && s <= 31;
}

std::size_t index(int row, int col) {
    return static_cast<std::size_t>((row - 1) * COLS + (col - 1));
}

}  // namespace

TextConsole::TextConsole() = default;

// --- screen --------------------------------------------------------------------

void TextConsole::setTextMode40() {
    // A repeated call leaves the pages as they are; only the first one clears them.
    if (mode40_) return;
    for (Page& p : pages_) {
        std::fill(p.cells.begin(), p.cells.end(), Cell{32, 7});
        std::fill(p.roles.begin(), p.roles.end(), 0);
        p.row = 1;
        p.col = 1;
        p.pastEnd = false;
    }
    active_ = 0;
    visible_ = 0;
    mode40_ = true;
}

void TextConsole::selectPages(int active, int visible) {
    // Both are checked before either is stored, so a refused call changes no page.
    require(validPage(active) && validPage(visible));
    active_ = active;
    visible_ = visible;
}

void TextConsole::clearPage() {
    Page& p = page();
    // Blanks take the current colours, so clearing paints the page in the present background.
    std::fill(p.cells.begin(), p.cells.end(), Cell{32, attribute()});
    std::fill(p.roles.begin(), p.roles.end(), 0);
    p.row = 1;
    p.col = 1;
    p.pastEnd = false;
}

void TextConsole::setCursor(int row, int col) {
    require(validRow(row) && validCol(col));
    Page& p = page();
    p.row = row;
    p.col = col;
    // A pending wrap belongs to the old position; left set, it would break the line before the
    // next character.
    p.pastEnd = false;
}

void TextConsole::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
}

void TextConsole::setCursorVisible(bool visible, int startLine, int endLine) {
    require(validScanLine(startLine) && validScanLine(endLine));
    cursorVisible_ = visible;
    cursorStart_ = startLine;
    cursorEnd_ = endLine;
}

void TextConsole::setColors(int fg) {
    require(fg >= 0 && fg <= 31);
    fg_ = fg;
}

void TextConsole::setColors(int fg, int bg) {
    require(fg >= 0 && fg <= 31 && bg >= 0 && bg <= 15);
    fg_ = fg;
    bg_ = bg;
}

// Packs blink in bit 7, background in bits 4-6 and foreground in bits 0-3. Foreground 30 on
// background 1 gives 16 + 14 + 128 = 158. Backgrounds 8-15 fold onto 0-7, as a fourth bit would
// run into blink.
std::uint8_t TextConsole::attribute() const {
    return static_cast<std::uint8_t>((bg_ % 8) * 16 + (fg_ % 16) + (fg_ >= 16 ? 128 : 0));
}

void TextConsole::lineBreak() {
    Page& p = page();
    p.pastEnd = false;
    p.col = 1;
    // Row 25 takes this branch too: a break there scrolls the rows above and leaves the cursor on
    // row 24.
    if (p.row >= ROWS - 1) {
        // Rows 1-24 scroll up by one; row 25 stays.
        auto rowStart = [&](int r) { return p.cells.begin() + static_cast<std::ptrdiff_t>(index(r, 1)); };
        // The end of the range is exclusive, so row 25 is not read. Copying forwards is sound
        // although the ranges overlap, since the target lies before the source.
        std::copy(rowStart(2), rowStart(ROWS), rowStart(1));
        std::fill(rowStart(ROWS - 1), rowStart(ROWS), Cell{32, attribute()});
        auto roleStart = [&](int r) { return p.roles.begin() + static_cast<std::ptrdiff_t>(index(r, 1)); };
        // Roles must move with their cells, or they would describe the wrong characters after a
        // scroll.
        std::copy(roleStart(2), roleStart(ROWS), roleStart(1));
        std::fill(roleStart(ROWS - 1), roleStart(ROWS), 0);
        p.row = ROWS - 1;
    } else {
        ++p.row;
    }
}

void TextConsole::putChar(std::uint8_t ch) {
    // The wrap happens before the cell is chosen, since lineBreak changes both row and column.
    if (page().pastEnd) lineBreak();
    Page& p = page();
    p.cells[index(p.row, p.col)] = Cell{ch, attribute()};
    std::uint8_t& role = p.roles[index(p.row, p.col)];
    // Only the text bit follows the printing; a square mark on the cell survives being printed
    // over.
    role = static_cast<std::uint8_t>(printingText_ ? role | ROLE_TEXT : role & ~ROLE_TEXT);
    // The cursor stays on the last column, so filling a row, even row 24, does not scroll until
    // more is printed.
    if (p.col == COLS)
        p.pastEnd = true;
    else
        ++p.col;
}

void TextConsole::printText(std::string_view text) {
    if (text.empty()) return;
    const Page& p = page();
    // Rule 1: an item that does not fit in the room left starts on a new row. Past
    // the row's end the room left is 0, and that one break is also the pending wrap.
    int room = p.pastEnd ? 0 : (COLS + 1) - p.col;
    // At column 1 a break would only leave an empty row; an item longer than a row starts here and
    // is wrapped by putChar.
    bool atColumn1 = !p.pastEnd && p.col == 1;
    if (!atColumn1 && static_cast<long>(text.size()) > room) lineBreak();
    // Decided once for the whole item: a single letter or digit makes its blanks and punctuation
    // count as text too.
    printingText_ = std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void TextConsole::printLine(std::string_view text) {
    printText(text);
    lineBreak();  // also takes the place of a pending past-end wrap
}

int TextConsole::charAt(int row, int col) const {
    require(validRow(row) && validCol(col));
    int ch = page().cells[index(row, col)].ch;
    // A stored 0 reads as a blank; cell and frame still give the raw 0.
    return ch == 0 ? 32 : ch;
}

int TextConsole::attrAt(int row, int col) const {
    require(validRow(row) && validCol(col));
    return page().cells[index(row, col)].attr;
}

namespace {
// Where a page's next character goes: past the row's end that is the next row.
void effectiveCursor(int row, int col, bool pastEnd, int& outRow, int& outCol) {
    if (!pastEnd) {
        outRow = row;
        outCol = col;
    } else {
        // The same place lineBreak would choose, found without scrolling: from row 10 it is row
        // 11, from row 24 it stays 24.
        outRow = row >= ROWS - 1 ? ROWS - 1 : row + 1;
        outCol = 1;
    }
}
}  // namespace

int TextConsole::cursorRow() const {
    int r, c;
    effectiveCursor(page().row, page().col, page().pastEnd, r, c);
    return r;
}

int TextConsole::cursorCol() const {
    int r, c;
    effectiveCursor(page().row, page().col, page().pastEnd, r, c);
    return c;
}

Cell TextConsole::cell(int page, int row, int col) const {
    require(validPage(page) && validRow(row) && validCol(col));
    return pages_[static_cast<std::size_t>(page)].cells[index(row, col)];
}

Frame TextConsole::frame() const {
    Frame f;
    const Page& p = pages_[static_cast<std::size_t>(visible_)];
    std::copy(p.cells.begin(), p.cells.end(), f.cells.begin());
    effectiveCursor(p.row, p.col, p.pastEnd, f.cursorRow, f.cursorCol);
    f.cursorVisible = cursorVisible_;
    f.blinkOn = true;
    return f;
}

bool TextConsole::visiblePageBlinks() const {
    const Page& p = pages_[static_cast<std::size_t>(visible_)];
    return std::any_of(p.cells.begin(), p.cells.end(), [](const Cell& c) { return (c.attr & 0x80) != 0; });
}

void TextConsole::markSquare(int row, int col) {
    require(validRow(row) && validCol(col));
    // Added to the bits there, so a text role is kept.
    page().roles[index(row, col)] |= ROLE_SQUARE;
}

std::uint8_t TextConsole::role(int page, int row, int col) const {
    require(validPage(page) && validRow(row) && validCol(col));
    return pages_[static_cast<std::size_t>(page)].roles[index(row, col)];
}

// --- keys ----------------------------------------------------------------------

bool TextConsole::pushInput(Input input) {
    if (inputs_.size() < KEYS_AHEAD) {
        inputs_.push_back(input);
        return true;
    }
    // Full: Esc still gets in, in place of the newest input waiting (a move, most
    // likely), so the way out is never refused; anything else is.
    const auto isEsc = [](const Input& i) { return i.isKey() && i.key == Key::character(27); };
    if (!isEsc(input)) return false;
    // Searched from the back, so Escs already waiting are kept: with A, Esc, B waiting, B gives
    // way.
    const auto newest = std::find_if_not(inputs_.rbegin(), inputs_.rend(), isEsc);
    if (newest == inputs_.rend()) return false;  // a queue of Escs: one more changes nothing
    // base() points one past the element a reverse iterator stands for, hence the step on before
    // converting.
    inputs_.erase(std::next(newest).base());
    inputs_.push_back(input);
    return true;
}

std::string TextConsole::pollKey() {
    // Cleared on every call, so both tell only of the input this call took. They are what sets a
    // press or a departure apart from an empty queue, as all three return an empty string.
    lastPress_.reset();
    playerLeft_ = false;
    // The rest of a function key's text comes out before any queued input, one character per call.
    if (!pendingText_.empty()) {
        std::string out(1, pendingText_.front());
        pendingText_.erase(0, 1);
        return out;
    }
    if (inputs_.empty()) return {};
    const Input next = inputs_.front();
    inputs_.pop_front();
    if (next.isPress()) {
        lastPress_ = next.press;
        return {};
    }
    if (next.isPlayerLeft()) {
        playerLeft_ = true;
        return {};
    }
    const Key k = next.key;
    if (!k.extended) return std::string(1, static_cast<char>(k.code));
    if (k.code >= SCAN_F1 && k.code < SCAN_F1 + 10) {
        const std::string& text = fnTexts_[static_cast<std::size_t>(k.code - SCAN_F1)];
        if (!text.empty()) {
            // With "abc" assigned, this call returns "a" and the next two return "b" and "c". A
            // key without text falls through to its two-character code.
            pendingText_ = text.substr(1);
            return text.substr(0, 1);
        }
    }
    // Two characters, the first a NUL, so callers must go by the string's length.
    return std::string{'\0', static_cast<char>(k.code)};
}

bool TextConsole::keyWaiting() const {
    // True for a waiting press or departure as well, so the pollKey that follows may still return
    // an empty string.
    return !pendingText_.empty() || !inputs_.empty();
}

void TextConsole::assignFunctionKey(int n, std::string_view text) {
    require(n >= 1 && n <= 10);
    // Keeps at most 15 characters; an empty text gives the key its plain code back.
    fnTexts_[static_cast<std::size_t>(n - 1)] = std::string(text.substr(0, 15));
}

void TextConsole::flushKeys() {
    inputs_.clear();
    pendingText_.clear();
    lastPress_.reset();
    playerLeft_ = false;
}

void TextConsole::discardPresses() {
    // Keys and departures stay in their order, and so does pending function key text.
    std::erase_if(inputs_, [](const Input& input) { return input.isPress(); });
    lastPress_.reset();
}

// Copies the keys in order and leaves the queue as it was; the unread rest of a function key's
// text is not included.
std::vector<Key> TextConsole::pendingKeys() const {
    std::vector<Key> keys;
    for (const Input& input : inputs_)
        if (input.isKey()) keys.push_back(input.key);
    return keys;
}

// --- numbers -------------------------------------------------------------------

std::string TextConsole::numberText(long n) {
    // The blank stands where a minus would: 5 gives " 5" and -5 gives "-5".
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string TextConsole::numberItem(long n) {
    return numberText(n) + " ";
}

std::string TextConsole::formatNumber(long n, int width) {
    std::string digits = std::to_string(n);
    // A minus counts towards the width. 42 in width 5 gets three blanks in front, while 1234 in
    // width 3 becomes "%1234", unshortened. Leaving here also keeps the subtraction below from
    // going under zero.
    if (static_cast<long>(digits.size()) > width) return "%" + digits;
    return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

}  // namespace con
