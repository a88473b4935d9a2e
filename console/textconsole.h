// The text screen and keyboard as a pure model: eight 40 x 25 pages with their own
// cursors, shared colours and cursor shape, the printing and number rules, the key
// queue and the function-key texts. No I/O: the Console shows its frames and feeds it keys.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/platform.h"

namespace con {

class TextConsole {
public:
    TextConsole();

    // 40 x 25 colour text with eight pages. The first call blanks every page in
    // 7 on 0 and homes every cursor; later calls change nothing.
    void setTextMode40();
    void selectPages(int active, int visible);
    void clearPage();
    void setCursor(int row, int col);
    void setCursorVisible(bool visible);
    void setCursorVisible(bool visible, int startLine, int endLine);
    void setColors(int fg);
    void setColors(int fg, int bg);
    void printText(std::string_view text);  // code page 437 bytes
    void printLine(std::string_view text = {});
    int charAt(int row, int col) const;  // code 0 reads as 32
    int attrAt(int row, int col) const;
    int cursorRow() const;
    int cursorCol() const;

    // Keys and pointer presses share one queue, in the order they came. pushKey
    // queues a physical key, pushInput a key or a press; pollKey gives the key text
    // of 0, 1 or 2 characters. A press at the head of the queue is taken by pollKey
    // as an empty text, and lastPress() then holds it until the next pollKey, so
    // a loop that reads keys alone passes presses by as empty polls.
    //
    // As the PC's keyboard buffer, the queue holds at most KEYS_AHEAD inputs: one
    // more is refused (pushInput returns false and drops it). Esc is never refused:
    // it takes the place of the newest input waiting (a move, most likely), so the
    // way out comes after at most KEYS_AHEAD - 1 inputs, in typing order.
    static constexpr std::size_t KEYS_AHEAD = 15;
    bool pushKey(Key key) { return pushInput(key); }
    bool pushInput(Input input);
    std::string pollKey();
    const std::optional<Press>& lastPress() const { return lastPress_; }
    // Whether the last pollKey found, in place of a key, that the player had left.
    bool playerLeft() const { return playerLeft_; }
    bool keyWaiting() const;  // a key, a function-key text or a press
    void assignFunctionKey(int n, std::string_view text);
    void flushKeys();
    // Drops the presses waiting; the keys stay queued.
    void discardPresses();
    // Keys still queued, as physical keys, for handing to the next program; presses
    // aimed at this program's screen are not handed on.
    std::vector<Key> pendingKeys() const;

    // Number texts: item " 12 " / "-3 ", text " 7", and the "####" formats.
    static std::string numberItem(long n);
    static std::string numberText(long n);
    static std::string formatNumber(long n, int width);  // width 4 or 5; "%" + digits when too wide

    // Read-only views for the display and for tests.
    int activePage() const { return active_; }
    int visiblePage() const { return visible_; }
    Cell cell(int page, int row, int col) const;
    bool cursorVisible() const { return cursorVisible_; }
    int cursorStartLine() const { return cursorStart_; }
    int cursorEndLine() const { return cursorEnd_; }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    bool inTextMode40() const { return mode40_; }
    // The visible page with its cursor; blinkOn is left true.
    Frame frame() const;
    bool visiblePageBlinks() const;

    // What each cell of a page holds besides its character and attribute, for the
    // aids that change only how a page is shown (aids.h): ROLE_TEXT where a text
    // was printed (an item with a letter or a digit, as against blocks, frames and
    // pictures), ROLE_SQUARE where the program said a square stands. A clear
    // takes both away; scrolling moves them with their cells.
    static constexpr std::uint8_t ROLE_TEXT = 1;
    static constexpr std::uint8_t ROLE_SQUARE = 2;
    void markSquare(int row, int col);  // on the active page
    std::uint8_t role(int page, int row, int col) const;
    const std::vector<std::uint8_t>& roles(int page) const {
        return pages_[static_cast<std::size_t>(page)].roles;
    }

private:
    struct Page {
        std::vector<Cell> cells = std::vector<Cell>(ROWS * COLS);
        std::vector<std::uint8_t> roles = std::vector<std::uint8_t>(ROWS * COLS);
        int row = 1, col = 1;
        bool pastEnd = false;  // printed into column 40: the next character breaks the line first
    };
    Page& page() { return pages_[active_]; }
    const Page& page() const { return pages_[active_]; }
    std::uint8_t attribute() const;
    void lineBreak();
    void putChar(std::uint8_t ch);

    std::vector<Page> pages_ = std::vector<Page>(PAGES);
    int active_ = 0, visible_ = 0;
    int fg_ = 7, bg_ = 0;
    bool cursorVisible_ = false;
    int cursorStart_ = 6, cursorEnd_ = 7;
    bool mode40_ = false;
    bool printingText_ = false;  // the item being printed is a text
    std::deque<Input> inputs_;
    std::optional<Press> lastPress_;
    bool playerLeft_ = false;
    std::string pendingText_;  // rest of a function-key text being delivered
    std::vector<std::string> fnTexts_ = std::vector<std::string>(10);
};

}  // namespace con
