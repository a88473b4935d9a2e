// Unit tests of the text screen and keyboard model.
#include "console/textconsole.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using con::Cell;
using con::ConsoleError;
using con::Key;
using con::TextConsole;

// The characters of one row of the active page, as charAt reads them.
std::string rowText(const TextConsole& tc, int row) {
    // It reads through charAt, so a stored code 0 comes back as a blank; tests that care about the
    // difference look at cell instead.
    std::string s;
    for (int c = 1; c <= con::COLS; ++c) s += static_cast<char>(tc.charAt(row, c));
    return s;
}

// Text padded with blanks to a whole row.
std::string padded(std::string s) {
    // The resize would also cut a text longer than 40 characters, so callers pass at most one row.
    s.resize(con::COLS, ' ');
    return s;
}

const std::string BLANK_ROW(con::COLS, ' ');

// Gives each test its own console, already in 40-column mode: page 0 active and visible, blank
// cells in colour 7 on 0, and the cursor at row 1, column 1. Tests of the state before that mode
// build their own TextConsole.
class TextConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { tc.setTextMode40(); }

    // Checks the reported position on the active page. After a character in column 40 that is the
    // place where the next character would go, although the line break itself is still pending, so
    // this check alone cannot tell a pending break from a finished one.
    void expectCursor(int row, int col) {
        EXPECT_EQ(tc.cursorRow(), row);
        EXPECT_EQ(tc.cursorCol(), col);
    }

    TextConsole tc;
};

// --- mode and start-up state ----------------------------------------------------

TEST(TextConsoleStart, StateBeforeTheFirstSetTextMode40) {
    TextConsole tc;
    EXPECT_FALSE(tc.inTextMode40());
    EXPECT_EQ(tc.foreground(), 7);
    EXPECT_EQ(tc.background(), 0);
    EXPECT_FALSE(tc.cursorVisible());
    EXPECT_EQ(tc.activePage(), 0);
    EXPECT_EQ(tc.visiblePage(), 0);
    // A cell is a character code and an attribute: 32 is a blank and 7 is foreground 7 on
    // background 0. ASSERT stops at the first wrong cell, which spares up to 8000 failure
    // messages.
    for (int p = 0; p < con::PAGES; ++p)
        for (int r = 1; r <= con::ROWS; ++r)
            for (int c = 1; c <= con::COLS; ++c) ASSERT_EQ(tc.cell(p, r, c), (Cell{32, 7}));
    EXPECT_EQ(tc.cursorRow(), 1);
    EXPECT_EQ(tc.cursorCol(), 1);
}

TEST(TextConsoleStart, FirstSetTextMode40BlanksEveryPageAndHomesEveryCursor) {
    TextConsole tc;
    // Written "in another mode": the first setTextMode40 wipes it all.
    for (int p = 0; p < con::PAGES; ++p) {
        // Text, colours and cursor differ from page to page, so that a page the mode change
        // forgets shows up. Page 7, for one, is written from row 10, column 12.
        tc.selectPages(p, 7 - p);
        tc.setColors(p + 1, p);
        tc.setCursor(p + 3, p + 5);
        tc.printText("page");
    }
    tc.selectPages(3, 5);
    tc.setColors(14, 1);
    tc.setTextMode40();
    EXPECT_TRUE(tc.inTextMode40());
    EXPECT_EQ(tc.activePage(), 0);
    EXPECT_EQ(tc.visiblePage(), 0);
    for (int p = 0; p < con::PAGES; ++p) {
        for (int r = 1; r <= con::ROWS; ++r)
            for (int c = 1; c <= con::COLS; ++c)
                ASSERT_EQ(tc.cell(p, r, c), (Cell{32, 7})) << p << " " << r << " " << c;
        // The cursor can be read only for the active page, so each page is selected in turn to see
        // that its own cursor went home.
        tc.selectPages(p, 0);
        EXPECT_EQ(tc.cursorRow(), 1) << p;
        EXPECT_EQ(tc.cursorCol(), 1) << p;
    }
}

TEST_F(TextConsoleTest, PagesWrittenBeforeASecondSetTextMode40KeepTheirContents) {
    for (int p = 1; p <= 5; ++p) {
        // Page p gets its text at row p, column p, in colour p, which makes a mixed-up page
        // visible in any of the three.
        tc.selectPages(p, 0);
        tc.setColors(p, 0);
        tc.setCursor(p, p);
        tc.printText("Page " + std::to_string(p));
    }
    tc.selectPages(2, 3);
    // The fixture has already set the mode once, so this is a repeat: it must keep the cells, the
    // cursors and also the page selection, here 2 and 3.
    tc.setTextMode40();
    EXPECT_EQ(tc.activePage(), 2);
    EXPECT_EQ(tc.visiblePage(), 3);
    for (int p = 1; p <= 5; ++p) {
        tc.selectPages(p, 0);
        // For page 3 this is two blanks and "Page 3", which fills columns 3 to 8 and leaves the
        // cursor in column 9, or p + 6.
        std::string expected =
            std::string(static_cast<std::size_t>(p - 1), ' ') + "Page " + std::to_string(p);
        EXPECT_EQ(rowText(tc, p), padded(expected)) << p;
        EXPECT_EQ(tc.attrAt(p, p), p);
        EXPECT_EQ(tc.cursorRow(), p);
        EXPECT_EQ(tc.cursorCol(), p + 6);
    }
}

// --- printing ----------------------------------------------------------------------

TEST_F(TextConsoleTest, PrintTextWritesAtTheCursorInTheCurrentColors) {
    tc.setColors(2, 1);
    tc.setCursor(5, 10);
    tc.printText("Hello");
    EXPECT_EQ(rowText(tc, 5), padded(std::string(9, ' ') + "Hello"));
    // The attribute holds the background in its high half and the foreground in its low half: 1
    // and 2 give 0x12. The cells on both sides must keep 7, so printing colours no more than the
    // five characters it writes.
    for (int c = 10; c <= 14; ++c) EXPECT_EQ(tc.attrAt(5, c), 0x12);
    EXPECT_EQ(tc.attrAt(5, 9), 7);
    EXPECT_EQ(tc.attrAt(5, 15), 7);
    expectCursor(5, 15);
    tc.printText(" you");
    EXPECT_EQ(rowText(tc, 5), padded(std::string(9, ' ') + "Hello you"));
    expectCursor(5, 19);
}

TEST_F(TextConsoleTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
    // An item is moved whole, not split, when it is longer than the rest of its row but fits on a
    // new one. Columns 35 to 40 hold six characters and the text has seven, so row 3 stays blank.
    tc.setCursor(3, 35);  // room for 6
    tc.printText("1234567");
    EXPECT_EQ(rowText(tc, 3), BLANK_ROW);
    EXPECT_EQ(rowText(tc, 4), padded("1234567"));
    expectCursor(4, 8);
}

TEST_F(TextConsoleTest, AnItemThatJustFitsStaysOnItsRow) {
    // The boundary of the rule above: six characters in a room of six must not move to the next
    // row.
    tc.setCursor(3, 35);
    tc.printText("123456");
    EXPECT_EQ(rowText(tc, 3), std::string(34, ' ') + "123456");
    EXPECT_EQ(rowText(tc, 4), BLANK_ROW);
    expectCursor(4, 1);  // past the row's end: where the next character goes
}

TEST_F(TextConsoleTest, AnItemLongerThanARowFromColumn1WrapsWithoutABlankRow) {
    std::string text(50, 'a');
    // The running alphabet makes a lost or repeated character at the wrap visible, which a row of
    // equal letters would hide. Index 40, the first character on row 3, is an 'O'.
    for (int i = 0; i < 50; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>('A' + i % 26);
    tc.setCursor(2, 1);
    // In column 1 a break would gain no room, so the text starts at once: 40 characters on row 2,
    // the other 10 on row 3, cursor in column 11.
    tc.printText(text);
    EXPECT_EQ(rowText(tc, 2), text.substr(0, 40));
    EXPECT_EQ(rowText(tc, 3), padded(text.substr(40)));
    expectCursor(3, 11);
}

TEST_F(TextConsoleTest, AnItemLongerThanARowNotInColumn1BreaksFirst) {
    std::string text(45, 'x');
    // One column further right the same kind of text does break first, because it does not fit in
    // the 39 columns left. Its 45 characters then take 40 on row 3 and 5 on row 4.
    tc.setCursor(2, 2);
    tc.printText(text);
    EXPECT_EQ(rowText(tc, 2), BLANK_ROW);
    EXPECT_EQ(rowText(tc, 3), std::string(40, 'x'));
    EXPECT_EQ(rowText(tc, 4), padded("xxxxx"));
    expectCursor(4, 6);
}

TEST_F(TextConsoleTest, PastTheRowsEndTheNextCharacterBreaksTheLine) {
    // Filling column 40 leaves the break pending: the cursor already reports row 2, but the move
    // is carried out when another character arrives.
    tc.printText(std::string(40, '='));
    expectCursor(2, 1);
    EXPECT_EQ(rowText(tc, 2), BLANK_ROW);  // nothing written there yet
    tc.printText("X");
    EXPECT_EQ(rowText(tc, 1), std::string(40, '='));
    EXPECT_EQ(rowText(tc, 2), padded("X"));
    expectCursor(2, 2);
}

TEST_F(TextConsoleTest, PastTheRowsEndAnItemMakesOnlyOneBreak) {
    tc.setCursor(6, 31);
    tc.printText("0123456789");  // fills columns 31-40
    expectCursor(7, 1);
    // The pending break has to be taken before the room is measured. The ten characters then start
    // in column 1 and fit; measuring from the old column and breaking again would leave row 7
    // blank.
    tc.printText("abcdefghij");  // does not fit in the room left, but one break is all
    EXPECT_EQ(rowText(tc, 7), padded("abcdefghij"));
    EXPECT_EQ(rowText(tc, 8), BLANK_ROW);
    expectCursor(7, 11);
}

TEST_F(TextConsoleTest, PastTheRowsEndAnEmptyItemChangesNothing) {
    tc.setCursor(6, 40);
    tc.printText("a");
    expectCursor(7, 1);
    // An empty item has no character to carry out the pending break. The later "b" confirms it: it
    // lands on row 7, so the break was neither lost nor made twice.
    tc.printText("");
    expectCursor(7, 1);
    tc.printText("b");
    EXPECT_EQ(rowText(tc, 7), padded("b"));
    expectCursor(7, 2);
}

TEST_F(TextConsoleTest, SetCursorEndsThePastEndState) {
    tc.setCursor(6, 40);
    tc.printText("a");
    // Setting the cursor cancels the pending break even when it names the cell just written. The
    // "b" therefore replaces the "a" in column 40 instead of opening row 7, and a new break is
    // then pending.
    tc.setCursor(6, 40);
    expectCursor(6, 40);
    tc.printText("b");
    EXPECT_EQ(tc.charAt(6, 40), 'b');
    EXPECT_EQ(rowText(tc, 7), BLANK_ROW);
    expectCursor(7, 1);
}

TEST_F(TextConsoleTest, PrintLineBreaksTheLine) {
    tc.setCursor(5, 10);
    tc.printLine("ab");
    EXPECT_EQ(rowText(tc, 5), padded(std::string(9, ' ') + "ab"));
    expectCursor(6, 1);
    // A call without text and one with an empty text both make exactly one break, so row 6 stays
    // blank and the cursor goes from 6 to 7 to 8.
    tc.printLine();
    expectCursor(7, 1);
    tc.printLine("");
    expectCursor(8, 1);
    EXPECT_EQ(rowText(tc, 6), BLANK_ROW);
}

TEST_F(TextConsoleTest, PrintLineOfAFullRowMakesOneBreak) {
    // The row is full when the line's own break comes. The two merge into one, or "next" would
    // land on row 3 with a blank row above it.
    tc.printLine(std::string(40, '#'));
    expectCursor(2, 1);
    tc.printText("next");
    EXPECT_EQ(rowText(tc, 1), std::string(40, '#'));
    EXPECT_EQ(rowText(tc, 2), padded("next"));
}

TEST_F(TextConsoleTest, PrintLineAfterAPendingWrapMakesOneBreak) {
    tc.setCursor(3, 40);
    tc.printText("z");
    // The pending break is the one this call makes: the cursor ends on row 4, not on row 5.
    tc.printLine();
    expectCursor(4, 1);
}

// Every row r gets a marker "row r" so scrolling can be followed.
void markRows(TextConsole& tc) {
    // The longest marker has six characters, so none reaches column 40 and no row scrolls while
    // the marks are written, not even on row 25. The cursor is left at the end of the marker on
    // row 25; callers set it again before they print.
    for (int r = 1; r <= con::ROWS; ++r) {
        tc.setCursor(r, 1);
        tc.printText("row " + std::to_string(r));
    }
}

TEST_F(TextConsoleTest, ABreakFromRow24ScrollsRows1To24Only) {
    markRows(tc);
    // The colours change only after the marks are written, so the blank row brought in by the
    // scroll can be told from the old rows by its attribute.
    tc.setColors(1, 4);
    tc.setCursor(24, 10);
    tc.printLine("!");
    // A scroll moves each row up by one: row r now shows the marker of row r + 1, the old row 1 is
    // gone, and row 23 holds the old row 24 with the "!" in column 10.
    for (int r = 1; r <= 22; ++r) EXPECT_EQ(rowText(tc, r), padded("row " + std::to_string(r + 1))) << r;
    EXPECT_EQ(rowText(tc, 23), padded("row 24   !"));
    EXPECT_EQ(rowText(tc, 24), BLANK_ROW);
    for (int c = 1; c <= con::COLS; ++c) EXPECT_EQ(tc.attrAt(24, c), 0x41);  // blanked in the current colours
    // Row 25 takes no part in the scroll, so it keeps both its text and its attribute 7.
    EXPECT_EQ(rowText(tc, 25), padded("row 25"));
    EXPECT_EQ(tc.attrAt(25, 1), 7);
    expectCursor(24, 1);
}

TEST_F(TextConsoleTest, PrintLineFromRow25ScrollsRows1To24AndKeepsRow25) {
    markRows(tc);
    tc.setCursor(25, 1);
    // There is no row 26 to go to. The break scrolls rows 1 to 24 and puts the cursor on row 24,
    // so the text just printed stays in place on row 25, and what follows is written above it.
    tc.printLine("bottom");
    EXPECT_EQ(rowText(tc, 25), padded("bottom"));
    EXPECT_EQ(rowText(tc, 1), padded("row 2"));
    EXPECT_EQ(rowText(tc, 23), padded("row 24"));
    EXPECT_EQ(rowText(tc, 24), BLANK_ROW);
    expectCursor(24, 1);
    tc.printText("more");
    EXPECT_EQ(rowText(tc, 24), padded("more"));
    EXPECT_EQ(rowText(tc, 25), padded("bottom"));
}

TEST_F(TextConsoleTest, AnItemThatDoesNotFitOnRow25GoesToRow24AfterAScroll) {
    markRows(tc);
    // Three columns are left for four characters, so the item breaks before it prints anything.
    // From row 25 that means a scroll and a start on row 24, with the marker on row 25 untouched.
    tc.setCursor(25, 38);
    tc.printText("wxyz");
    EXPECT_EQ(rowText(tc, 25), padded("row 25"));
    EXPECT_EQ(rowText(tc, 23), padded("row 24"));
    EXPECT_EQ(rowText(tc, 24), padded("wxyz"));
    expectCursor(24, 5);
}

TEST_F(TextConsoleTest, PastTheEndOfRow24Or25TheCursorReportsRow24) {
    markRows(tc);
    tc.setCursor(24, 40);
    tc.printText("a");
    expectCursor(24, 1);
    EXPECT_EQ(rowText(tc, 1), padded("row 1"));  // no scroll yet
    // This cancels the break pending after row 24 before it could scroll. Of the two full rows
    // only the second leads to a scroll, which is why row 1 ends as "row 2" and not "row 3".
    tc.setCursor(25, 40);
    tc.printText("b");
    expectCursor(24, 1);
    EXPECT_EQ(rowText(tc, 1), padded("row 1"));
    tc.printText("c");  // now the break scrolls
    EXPECT_EQ(rowText(tc, 1), padded("row 2"));
    EXPECT_EQ(rowText(tc, 24), padded("c"));
    EXPECT_EQ(tc.charAt(25, 40), 'b');
    expectCursor(24, 2);
}

TEST_F(TextConsoleTest, ALongTextScrollsRowByRow) {
    tc.setCursor(23, 1);
    // The first two rows fit on 23 and 24; the first "c" scrolls them up to 22 and 23. The last
    // "c" fills row 24 but leaves its break pending, so there is one scroll and not two.
    tc.printText(std::string(40, 'a') + std::string(40, 'b') + std::string(40, 'c'));
    EXPECT_EQ(rowText(tc, 22), std::string(40, 'a'));
    EXPECT_EQ(rowText(tc, 23), std::string(40, 'b'));
    EXPECT_EQ(rowText(tc, 24), std::string(40, 'c'));
    EXPECT_EQ(rowText(tc, 25), BLANK_ROW);
    expectCursor(24, 1);
}

TEST_F(TextConsoleTest, EveryCodeIsWrittenAsItsGlyphIncludingNul) {
    std::string all;
    // Forty codes fill row 1 exactly. If 10 or 13 acted as a line feed or carriage return, the
    // later codes would miss their columns or reach row 2.
    for (int c = 0; c < 40; ++c) all += static_cast<char>(c);
    tc.printText(all);
    // The cell keeps code 0 as written, while charAt reports it as 32; both views are checked
    // because they differ for this code alone among those printed here.
    for (int c = 0; c < 40; ++c) EXPECT_EQ(tc.cell(0, 1, c + 1).ch, c);
    EXPECT_EQ(tc.charAt(1, 1), 32);  // code 0 reads as a blank
    EXPECT_EQ(tc.charAt(1, 11), 10);
    EXPECT_EQ(tc.charAt(1, 14), 13);
    EXPECT_EQ(rowText(tc, 2), BLANK_ROW);  // control codes do not move the cursor
    tc.setCursor(3, 1);
    tc.printText(std::string(5, '\0'));
    expectCursor(3, 6);
    // Codes above 127 must come back as 128 to 255 and not as negative numbers, which is what a
    // signed char would give without a conversion.
    tc.printText(std::string("\xDB\xFF\x80", 3));
    EXPECT_EQ(tc.charAt(3, 6), 219);
    EXPECT_EQ(tc.charAt(3, 7), 255);
    EXPECT_EQ(tc.charAt(3, 8), 128);
}

TEST_F(TextConsoleTest, ReadingBackDoesNotMoveTheCursor) {
    tc.setCursor(10, 20);
    tc.printText("ab");
    EXPECT_EQ(tc.charAt(10, 20), 'a');
    EXPECT_EQ(tc.attrAt(10, 21), 7);
    EXPECT_EQ(tc.charAt(1, 1), 32);
    expectCursor(10, 22);
}

TEST_F(TextConsoleTest, ClearPageBlanksTheActivePageInTheCurrentColors) {
    tc.selectPages(2, 0);
    // A witness on another page: the clearing of page 1 must not reach it.
    tc.printText("keep");
    tc.selectPages(1, 0);
    markRows(tc);
    tc.setColors(4, 3);
    tc.clearPage();
    // The blanks take the current colours, not the default ones: 4 on 3 is 0x34. Row 25, which
    // scrolling leaves alone, is cleared as well.
    for (int r = 1; r <= con::ROWS; ++r)
        for (int c = 1; c <= con::COLS; ++c) ASSERT_EQ(tc.cell(1, r, c), (Cell{32, 0x34}));
    expectCursor(1, 1);
    EXPECT_EQ(tc.cell(2, 1, 1).ch, 'k');
    EXPECT_EQ(tc.cell(0, 1, 1), (Cell{32, 7}));
}

TEST_F(TextConsoleTest, ClearPageEndsThePastEndState) {
    tc.setCursor(1, 40);
    tc.printText("a");
    // Besides homing the cursor, clearing has to drop the pending break; otherwise the "b" would
    // go to row 2.
    tc.clearPage();
    expectCursor(1, 1);
    tc.printText("b");
    EXPECT_EQ(tc.charAt(1, 1), 'b');
}

// --- colours ------------------------------------------------------------------------

TEST_F(TextConsoleTest, BrownBackgroundFillsThePageIncludingRow25) {
    // The attribute has room for three background bits, so 14 is stored as 6, and 6 times 16 with
    // foreground 0 gives 96.
    tc.setColors(0, 14);
    tc.clearPage();
    for (int r = 1; r <= con::ROWS; ++r)
        for (int c = 1; c <= con::COLS; ++c) ASSERT_EQ(tc.attrAt(r, c), 96) << r << " " << c;
}

TEST_F(TextConsoleTest, ForegroundAbove15Blinks) {
    // 20 is 16 plus 4: the 16 turns into the blink bit, 128, and the 4 stays as the colour, which
    // makes 132.
    tc.setColors(20, 0);
    tc.printText("x");
    EXPECT_EQ(tc.attrAt(1, 1), 132);
}

TEST_F(TextConsoleTest, SetColorsWithoutBackgroundKeepsTheBackground) {
    tc.setColors(3, 5);
    // With one argument the background of the previous call stays in force: 14 on 5 is 0x5E.
    tc.setColors(14);
    EXPECT_EQ(tc.foreground(), 14);
    EXPECT_EQ(tc.background(), 5);
    tc.printText("x");
    EXPECT_EQ(tc.attrAt(1, 1), 0x5E);
}

TEST_F(TextConsoleTest, AttributeTable) {
    struct Case {
        int fg, bg, attr;
    };
    // The attribute is 128 if the foreground has its 16 bit set, plus 16 times the low three bits
    // of the background, plus the low four bits of the foreground. For 17 on 2 that is 128 + 32 +
    // 1, or 0xA1. Pairs such as 0 on 8 and 0 on 0 share an attribute.
    const Case cases[] = {
        {7, 0, 0x07},  {2, 0, 0x02},   {15, 7, 0x7F}, {0, 8, 0x00},   {15, 15, 0x7F}, {16, 0, 0x80},
        {31, 7, 0xFF}, {31, 15, 0xFF}, {30, 0, 0x8E}, {0, 4, 0x40},   {14, 1, 0x1E},  {0, 6, 0x60},
        {12, 9, 0x1C}, {17, 2, 0xA1},  {0, 0, 0x00},  {10, 10, 0x2A},
    };
    int col = 1;
    for (const Case& k : cases) {
        tc.setColors(k.fg, k.bg);
        // The getters return the numbers as they were set; the folding into fewer bits happens
        // only in the attribute of the cells.
        EXPECT_EQ(tc.foreground(), k.fg);
        EXPECT_EQ(tc.background(), k.bg);
        tc.setCursor(1, col);
        tc.printText("*");
        EXPECT_EQ(tc.attrAt(1, col), k.attr) << k.fg << " on " << k.bg;
        // Each case has its own column in row 1. There are 16 cases, so the row has room for them
        // without a wrap.
        ++col;
    }
}

// --- pages ---------------------------------------------------------------------------

TEST_F(TextConsoleTest, EachPageKeepsItsOwnCursor) {
    tc.setCursor(12, 17);
    tc.printText("ab");
    tc.selectPages(1, 1);
    expectCursor(1, 1);
    tc.setCursor(20, 5);
    tc.printText("help");
    // Back on page 0 the cursor is where that page left it, column 19, whatever was printed on
    // page 1 in between.
    tc.selectPages(0, 0);
    expectCursor(12, 19);
    tc.printText("c");
    EXPECT_EQ(tc.charAt(12, 19), 'c');
    EXPECT_EQ(tc.cell(1, 12, 19).ch, 32);
    tc.selectPages(1, 0);
    expectCursor(20, 9);
}

TEST_F(TextConsoleTest, EachPageKeepsItsOwnPastEndState) {
    tc.setCursor(3, 40);
    tc.printText("a");
    tc.selectPages(4, 0);
    expectCursor(1, 1);
    // Printing here must neither carry out nor cancel the break pending on page 0. The "c" then
    // proves that it survived, by starting row 4 there.
    tc.printText("b");
    tc.selectPages(0, 0);
    expectCursor(4, 1);
    tc.printText("c");
    EXPECT_EQ(tc.charAt(4, 1), 'c');
}

TEST_F(TextConsoleTest, SelectPagesClearsNothingAndWritingGoesToTheActivePage) {
    tc.printText("zero");
    tc.selectPages(3, 0);
    tc.printText("three");
    EXPECT_EQ(tc.activePage(), 3);
    EXPECT_EQ(tc.visiblePage(), 0);
    EXPECT_EQ(rowText(tc, 1), padded("three"));
    EXPECT_EQ(tc.cell(0, 1, 1).ch, 'z');
    EXPECT_EQ(tc.cell(3, 1, 1).ch, 't');
    // Active and visible page now differ: reading and printing follow the first, the frame follows
    // the second. Both are checked at the same cell.
    tc.selectPages(0, 3);
    EXPECT_EQ(rowText(tc, 1), padded("zero"));
    EXPECT_EQ(tc.frame().at(1, 1).ch, 't');
}

TEST_F(TextConsoleTest, ColorsAndCursorShapeAreShared) {
    tc.setColors(5, 2);
    tc.setCursorVisible(true, 2, 10);
    // Unlike the cursor's position, the colours and the cursor's shape and visibility belong to
    // the console, so a page never used before prints in 5 on 2.
    tc.selectPages(6, 6);
    EXPECT_EQ(tc.foreground(), 5);
    EXPECT_EQ(tc.background(), 2);
    EXPECT_TRUE(tc.cursorVisible());
    EXPECT_EQ(tc.cursorStartLine(), 2);
    EXPECT_EQ(tc.cursorEndLine(), 10);
    tc.printText("x");
    EXPECT_EQ(tc.attrAt(1, 1), 0x25);
}

TEST_F(TextConsoleTest, ScrollingActsOnTheActivePageOnly) {
    tc.selectPages(0, 0);
    markRows(tc);
    tc.selectPages(5, 0);
    markRows(tc);
    // Both pages carry the same markers, so a scroll that touched the wrong page would show as
    // "row 2" on page 0.
    tc.setCursor(24, 1);
    tc.printLine();
    EXPECT_EQ(rowText(tc, 1), padded("row 2"));
    tc.selectPages(0, 0);
    EXPECT_EQ(rowText(tc, 1), padded("row 1"));
}

// --- cursor -----------------------------------------------------------------------------

TEST_F(TextConsoleTest, CursorVisibilityAndShape) {
    EXPECT_FALSE(tc.cursorVisible());
    tc.setCursorVisible(true);
    EXPECT_TRUE(tc.cursorVisible());
    tc.setCursorVisible(true, 0, 31);
    EXPECT_EQ(tc.cursorStartLine(), 0);
    EXPECT_EQ(tc.cursorEndLine(), 31);
    tc.setCursorVisible(false);
    EXPECT_FALSE(tc.cursorVisible());
    EXPECT_EQ(tc.cursorStartLine(), 0);  // the shape stays
    EXPECT_EQ(tc.cursorEndLine(), 31);
    // A shape can be set while the cursor is hidden and does not make it appear.
    tc.setCursorVisible(false, 2, 10);
    EXPECT_FALSE(tc.cursorVisible());
    EXPECT_EQ(tc.cursorStartLine(), 2);
    EXPECT_EQ(tc.cursorEndLine(), 10);
}

// --- errors -------------------------------------------------------------------------------

struct ErrorCase {
    // Printed in failure messages, since the function object beside it cannot say what it calls.
    const char* name;
    std::function<void(TextConsole&)> call;
};

// Everything that the failing call could have changed.
struct Snapshot {
    // The cells of all pages in page, row and column order, so that two snapshots can be compared
    // element by element.
    std::vector<Cell> cells;
    std::vector<std::pair<int, int>> cursors;
    int active, visible, fg, bg, start, end;
    bool cursorVisible;
    // The texts that F1 to F10 deliver, the one way here to see the assigned texts. The defaulted
    // comparison covers exactly the members listed, so any new console state has to be added to
    // this struct before the error test can notice a change in it.
    std::vector<std::string> keys;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(TextConsole tc) {  // a copy, so reading keys out changes nothing
    Snapshot s;
    for (int p = 0; p < con::PAGES; ++p)
        for (int r = 1; r <= con::ROWS; ++r)
            for (int c = 1; c <= con::COLS; ++c) s.cells.push_back(tc.cell(p, r, c));
    // The active and visible pages must be read before the loop that collects the cursors, which
    // selects the pages one after another and so overwrites both.
    s.active = tc.activePage();
    s.visible = tc.visiblePage();
    s.fg = tc.foreground();
    s.bg = tc.background();
    s.start = tc.cursorStartLine();
    s.end = tc.cursorEndLine();
    s.cursorVisible = tc.cursorVisible();
    for (int p = 0; p < con::PAGES; ++p) {
        tc.selectPages(p, 0);
        s.cursors.emplace_back(tc.cursorRow(), tc.cursorCol());
    }
    // Pushing the ten function keys brings their assigned texts out. A key with the text "four"
    // gives four entries, a key without a text gives one entry of NUL and scan code. The ten fit
    // in the queue as long as the caller has no more than five inputs waiting.
    for (int n = 1; n <= 10; ++n) tc.pushKey(Key::scan(static_cast<std::uint8_t>(con::SCAN_F1 + n - 1)));
    // An empty text ends the reading, so a waiting press would end it early; the tests that take
    // snapshots queue none.
    for (std::string k = tc.pollKey(); !k.empty(); k = tc.pollKey()) s.keys.push_back(k);
    return s;
}

TEST(TextConsoleErrors, OutOfRangeArgumentsRaiseError5AndChangeNothing) {
    // Several cases pair a good argument with a bad one. This catches a method that stores the
    // first before it checks the second: selectPages(0, 8) would leave page 0 active instead of 2.
    // The casts to void discard the results of calls made just for their error.
    const ErrorCase cases[] = {
        {"selectPages(8, 0)", [](TextConsole& t) { t.selectPages(8, 0); }},
        {"selectPages(0, 8)", [](TextConsole& t) { t.selectPages(0, 8); }},
        {"selectPages(-1, 0)", [](TextConsole& t) { t.selectPages(-1, 0); }},
        {"selectPages(1, -1)", [](TextConsole& t) { t.selectPages(1, -1); }},
        {"setCursor(0, 1)", [](TextConsole& t) { t.setCursor(0, 1); }},
        {"setCursor(26, 1)", [](TextConsole& t) { t.setCursor(26, 1); }},
        {"setCursor(1, 0)", [](TextConsole& t) { t.setCursor(1, 0); }},
        {"setCursor(1, 41)", [](TextConsole& t) { t.setCursor(1, 41); }},
        {"setCursor(-5, -5)", [](TextConsole& t) { t.setCursor(-5, -5); }},
        {"setColors(32)", [](TextConsole& t) { t.setColors(32); }},
        {"setColors(-1)", [](TextConsole& t) { t.setColors(-1); }},
        {"setColors(32, 0)", [](TextConsole& t) { t.setColors(32, 0); }},
        {"setColors(1, 16)", [](TextConsole& t) { t.setColors(1, 16); }},
        {"setColors(1, -1)", [](TextConsole& t) { t.setColors(1, -1); }},
        {"setColors(-1, 1)", [](TextConsole& t) { t.setColors(-1, 1); }},
        {"setCursorVisible(true, 32, 7)", [](TextConsole& t) { t.setCursorVisible(true, 32, 7); }},
        {"setCursorVisible(true, 6, 32)", [](TextConsole& t) { t.setCursorVisible(true, 6, 32); }},
        {"setCursorVisible(true, -1, 7)", [](TextConsole& t) { t.setCursorVisible(true, -1, 7); }},
        {"setCursorVisible(false, 6, -1)", [](TextConsole& t) { t.setCursorVisible(false, 6, -1); }},
        {"charAt(0, 1)", [](TextConsole& t) { (void)t.charAt(0, 1); }},
        {"charAt(26, 1)", [](TextConsole& t) { (void)t.charAt(26, 1); }},
        {"charAt(1, 0)", [](TextConsole& t) { (void)t.charAt(1, 0); }},
        {"charAt(1, 41)", [](TextConsole& t) { (void)t.charAt(1, 41); }},
        {"attrAt(0, 1)", [](TextConsole& t) { (void)t.attrAt(0, 1); }},
        {"attrAt(26, 1)", [](TextConsole& t) { (void)t.attrAt(26, 1); }},
        {"attrAt(1, 0)", [](TextConsole& t) { (void)t.attrAt(1, 0); }},
        {"attrAt(1, 41)", [](TextConsole& t) { (void)t.attrAt(1, 41); }},
        {"assignFunctionKey(0, x)", [](TextConsole& t) { t.assignFunctionKey(0, "x"); }},
        {"assignFunctionKey(11, x)", [](TextConsole& t) { t.assignFunctionKey(11, "x"); }},
        {"assignFunctionKey(-1, x)", [](TextConsole& t) { t.assignFunctionKey(-1, "x"); }},
        {"cell(8, 1, 1)", [](TextConsole& t) { (void)t.cell(8, 1, 1); }},
        {"cell(0, 26, 1)", [](TextConsole& t) { (void)t.cell(0, 26, 1); }},
        {"cell(0, 1, 41)", [](TextConsole& t) { (void)t.cell(0, 1, 41); }},
    };
    for (const ErrorCase& k : cases) {
        TextConsole tc;
        tc.setTextMode40();
        // Each case starts from a new console whose state differs from the defaults in pages,
        // colours, cursor shape, text and function keys. A failing call that reset something to
        // its default would otherwise go unnoticed.
        tc.selectPages(2, 3);
        tc.setColors(3, 4);
        tc.setCursorVisible(true, 2, 10);
        tc.setCursor(7, 9);
        tc.printText("state");
        tc.assignFunctionKey(4, "four");
        const Snapshot before = snapshot(tc);
        try {
            k.call(tc);
            // Reached only when the call returns normally; the macro records the failure and goes
            // on, so the snapshot is still compared and the other cases still run.
            ADD_FAILURE() << k.name << " raised nothing";
        } catch (const ConsoleError& e) {
            EXPECT_EQ(e.number(), con::ILLEGAL_FUNCTION_CALL) << k.name;
        }
        EXPECT_TRUE(snapshot(tc) == before) << k.name << " changed the state";
    }
}

TEST(TextConsoleErrors, ArgumentsAtTheLimitsAreAccepted) {
    TextConsole tc;
    tc.setTextMode40();
    EXPECT_NO_THROW(tc.selectPages(7, 7));
    EXPECT_NO_THROW(tc.selectPages(0, 0));
    EXPECT_NO_THROW(tc.setCursor(25, 40));
    EXPECT_NO_THROW(tc.setCursor(1, 1));
    EXPECT_NO_THROW(tc.setColors(31, 15));
    EXPECT_NO_THROW(tc.setColors(0, 0));
    EXPECT_NO_THROW(tc.setColors(31));
    EXPECT_NO_THROW(tc.setCursorVisible(true, 0, 31));
    // The start line may lie below the end line; the two are checked for their range, not against
    // each other.
    EXPECT_NO_THROW(tc.setCursorVisible(true, 31, 0));
    EXPECT_NO_THROW((void)tc.charAt(25, 40));
    EXPECT_NO_THROW((void)tc.attrAt(25, 40));
    // The empty text is a valid assignment, and it takes an earlier text away.
    EXPECT_NO_THROW(tc.assignFunctionKey(1, ""));
    EXPECT_NO_THROW(tc.assignFunctionKey(10, ""));
}

// --- numbers ---------------------------------------------------------------------------------

TEST(TextConsoleNumbers, Items) {
    struct Case {
        long n;
        const char* text;
    };
    // An item has a blank in the sign's place for zero and positive numbers, a minus otherwise,
    // and always one blank after the digits.
    const Case cases[] = {
        {0, " 0 "},          {7, " 7 "},         {12, " 12 "},         {-3, "-3 "},
        {-12345, "-12345 "}, {32767, " 32767 "}, {100000, " 100000 "},
    };
    for (const Case& k : cases) EXPECT_EQ(TextConsole::numberItem(k.n), k.text) << k.n;
}

TEST(TextConsoleNumbers, Texts) {
    struct Case {
        long n;
        const char* text;
    };
    // The same sign rule as for items but without the blank at the end, so 7 gives two characters
    // here and three there.
    const Case cases[] = {
        {0, " 0"}, {7, " 7"}, {12, " 12"}, {-3, "-3"}, {-32768, "-32768"}, {59, " 59"},
    };
    for (const Case& k : cases) EXPECT_EQ(TextConsole::numberText(k.n), k.text) << k.n;
}

TEST(TextConsoleNumbers, Formats) {
    struct Case {
        long n;
        int width;
        const char* text;
    };
    // Numbers are set to the right of the field, and a minus sign takes one of its places: -999
    // just fills four. A number that needs more is not cut but written in full behind a percent
    // sign, so the result is then longer than the width.
    const Case cases[] = {
        {1, 4, "   1"},         {0, 4, "   0"},         {42, 4, "  42"},        {9999, 4, "9999"},
        {10000, 4, "%10000"},   {123456, 4, "%123456"}, {-12, 4, " -12"},       {-999, 4, "-999"},
        {-1000, 4, "%-1000"},   {1, 5, "    1"},        {-12, 5, "  -12"},      {99999, 5, "99999"},
        {100000, 5, "%100000"}, {-9999, 5, "-9999"},    {-10000, 5, "%-10000"}, {0, 5, "    0"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(TextConsole::formatNumber(k.n, k.width), k.text) << k.n << " in " << k.width;
}

TEST_F(TextConsoleTest, ANumberItemIsPrintedLikeAnyItem) {
    // The blank at the end counts towards the length. " 12 " is four characters, so it stays in
    // columns 37 to 40 but moves to the next row from column 38.
    tc.setCursor(1, 37);  // room for 4
    tc.printText(TextConsole::numberItem(12));
    EXPECT_EQ(rowText(tc, 1), std::string(36, ' ') + " 12 ");
    tc.setCursor(2, 38);  // room for 3
    tc.printText(TextConsole::numberItem(12));
    EXPECT_EQ(rowText(tc, 2), BLANK_ROW);
    EXPECT_EQ(rowText(tc, 3), padded(" 12 "));
}

// --- keys -------------------------------------------------------------------------------------

TEST(TextConsoleKeys, NoKeyGivesTheEmptyText) {
    TextConsole tc;
    EXPECT_FALSE(tc.keyWaiting());
    // Polling does not wait for a key; the empty text is the answer when nothing is queued.
    EXPECT_EQ(tc.pollKey(), "");
    EXPECT_TRUE(tc.pendingKeys().empty());
}

TEST(TextConsoleKeys, CharacterKeysGiveOneCharacterInTypingOrder) {
    TextConsole tc;
    tc.pushKey(Key::character('a'));
    tc.pushKey(Key::character(27));
    tc.pushKey(Key::character(13));
    tc.pushKey(Key::character('2'));
    tc.pushKey(Key::character(0));
    EXPECT_TRUE(tc.keyWaiting());
    EXPECT_EQ(tc.pollKey(), "a");
    EXPECT_EQ(tc.pollKey(), "\x1B");
    EXPECT_EQ(tc.pollKey(), "\r");
    EXPECT_EQ(tc.pollKey(), "2");
    // A character key with code 0 gives a text of one NUL, which differs from the empty text of an
    // empty queue and from the two characters of an extended key.
    EXPECT_EQ(tc.pollKey(), std::string(1, '\0'));
    EXPECT_FALSE(tc.keyWaiting());
    EXPECT_EQ(tc.pollKey(), "");
}

TEST(TextConsoleKeys, ExtendedKeysGiveNulAndTheScanCode) {
    TextConsole tc;
    struct Case {
        std::uint8_t scan;
        std::string text;
    };
    // The lengths are given because a text that starts with NUL would otherwise be taken as empty.
    // The second character is the scan code read as a character, so 61 appears as '='.
    const std::vector<Case> cases = {
        {con::SCAN_UP, std::string("\0H", 2)},
        {con::SCAN_DOWN, std::string("\0P", 2)},
        {con::SCAN_LEFT, std::string("\0K", 2)},
        {con::SCAN_RIGHT, std::string("\0M", 2)},
        {61, std::string("\0=", 2)},
        {59, std::string("\0;", 2)},
        {68, std::string("\0D", 2)},
        {133, std::string("\0\x85", 2)},
        {71, std::string("\0G", 2)},
    };
    for (const Case& k : cases) tc.pushKey(Key::scan(k.scan));
    for (const Case& k : cases) EXPECT_EQ(tc.pollKey(), k.text) << int(k.scan);
    EXPECT_EQ(tc.pollKey(), "");
}

TEST(TextConsoleKeys, F3WithTheEmptyTextGivesNulAndEquals) {
    TextConsole tc;
    // Assigning the empty text means no text: the key falls back to NUL and its scan code rather
    // than delivering nothing, which a caller could not tell from no key at all.
    for (int n = 1; n <= 10; ++n) tc.assignFunctionKey(n, "");
    tc.pushKey(Key::scan(61));
    EXPECT_EQ(tc.pollKey(), std::string("\0=", 2));
}

TEST(TextConsoleKeys, AnAssignedTextComesOneCharacterPerCallBeforeLaterKeys) {
    TextConsole tc;
    tc.assignFunctionKey(4, "dir");
    // The text is handed out one character per poll, and the keys typed after F4 wait until its
    // last one has been taken.
    tc.pushKey(Key::scan(62));  // F4
    tc.pushKey(Key::character('x'));
    tc.pushKey(Key::scan(con::SCAN_UP));
    EXPECT_EQ(tc.pollKey(), "d");
    EXPECT_TRUE(tc.keyWaiting());
    EXPECT_EQ(tc.pollKey(), "i");
    EXPECT_EQ(tc.pollKey(), "r");
    EXPECT_EQ(tc.pollKey(), "x");
    EXPECT_EQ(tc.pollKey(), std::string("\0H", 2));
    EXPECT_FALSE(tc.keyWaiting());
}

// Presses share the keys' queue: each comes in its turn as an empty text with
// lastPress() holding it until the next poll, and never as a key text.
TEST(TextConsolePresses, APressComesInTypingOrderAsAnEmptyTextWithItsCell) {
    TextConsole tc;
    tc.assignFunctionKey(1, "\xF0");
    tc.pushKey(Key::character('a'));
    tc.pushInput(con::Press::at(7, 17));
    tc.pushKey(Key::scan(con::SCAN_F1));
    tc.pushInput(con::Press::swipeFrom(25, 40, con::SCAN_LEFT));
    EXPECT_EQ(tc.pollKey(), "a");
    EXPECT_FALSE(tc.lastPress());
    // A press and an empty queue both give the empty text; a caller tells them apart by
    // lastPress() straight after the poll.
    EXPECT_EQ(tc.pollKey(), "");
    EXPECT_EQ(tc.lastPress(), con::Press::at(7, 17));
    EXPECT_TRUE(tc.keyWaiting()) << "F1 waits behind the press";
    EXPECT_EQ(tc.pollKey(), "\xF0") << "a function key's text is not changed by a press";
    EXPECT_FALSE(tc.lastPress()) << "a key's poll holds no press";
    EXPECT_EQ(tc.pollKey(), "");
    // Stops the test here if no press is held, as the next lines read through it.
    ASSERT_TRUE(tc.lastPress());
    EXPECT_TRUE(tc.lastPress()->isSwipe());
    EXPECT_EQ(tc.lastPress()->swipe, con::SCAN_LEFT);
    EXPECT_EQ(tc.pollKey(), "");
    EXPECT_FALSE(tc.lastPress()) << "an empty poll holds no press";
    EXPECT_FALSE(tc.keyWaiting());
}

TEST(TextConsolePresses, FlushDropsPressesAndTheNextProgramGetsOnlyTheKeys) {
    TextConsole tc;
    tc.pushInput(con::Press::at(1, 1));
    tc.pushKey(Key::character('1'));
    tc.pushInput(con::Press::at(2, 2));
    tc.pushKey(Key::scan(con::SCAN_UP));
    // The list leaves the presses out but keeps the order of the keys around them.
    EXPECT_EQ(tc.pendingKeys(), (std::vector<Key>{Key::character('1'), Key::scan(con::SCAN_UP)}));
    EXPECT_EQ(tc.pollKey(), "");
    ASSERT_TRUE(tc.lastPress());
    // At this point one press is held, and a second one and both keys are still queued. The flush
    // has to drop the held press too, not just the queue.
    tc.flushKeys();
    EXPECT_FALSE(tc.lastPress());
    EXPECT_FALSE(tc.keyWaiting());
    EXPECT_EQ(tc.pollKey(), "");
    EXPECT_FALSE(tc.lastPress());
}

TEST(TextConsoleKeys, AnAssignedTextWithoutLaterKeysStillWaits) {
    TextConsole tc;
    tc.assignFunctionKey(1, "ab");
    tc.pushKey(Key::scan(con::SCAN_F1));
    EXPECT_EQ(tc.pollKey(), "a");
    // The rest of a text counts as waiting input, yet pendingKeys() does not list it: F1 itself
    // has already been taken from the queue.
    EXPECT_TRUE(tc.keyWaiting());
    EXPECT_TRUE(tc.pendingKeys().empty());
    EXPECT_EQ(tc.pollKey(), "b");
    EXPECT_FALSE(tc.keyWaiting());
    EXPECT_EQ(tc.pollKey(), "");
}

TEST(TextConsoleKeys, TheGamesOneCharacterFunctionKeys) {
    TextConsole tc;
    for (int n = 1; n <= 10; ++n) tc.assignFunctionKey(n, "");
    tc.assignFunctionKey(1, "\xF0");
    tc.assignFunctionKey(9, "\xF1");
    tc.assignFunctionKey(10, "\xF3");
    tc.assignFunctionKey(2, "\xF4");
    // The ten scan codes 59 to 68 are F1 to F10 in order, so the results below follow the key
    // numbers and not the order of assignment.
    for (int s = 59; s <= 68; ++s) tc.pushKey(Key::scan(static_cast<std::uint8_t>(s)));
    EXPECT_EQ(tc.pollKey(), "\xF0");
    EXPECT_EQ(tc.pollKey(), "\xF4");
    // F3 to F8 have no text and give their codes. The braces build a text of two characters, which
    // keeps the leading NUL.
    for (int s = 61; s <= 66; ++s) EXPECT_EQ(tc.pollKey(), (std::string{'\0', static_cast<char>(s)}));
    EXPECT_EQ(tc.pollKey(), "\xF1");
    EXPECT_EQ(tc.pollKey(), "\xF3");
    EXPECT_EQ(tc.pollKey(), "");
}

TEST(TextConsoleKeys, AnAssignedTextIsCutTo15Characters) {
    TextConsole tc;
    tc.assignFunctionKey(5, "0123456789abcdefghij");
    tc.pushKey(Key::scan(63));
    std::string got;
    // An empty text ends the loop, so the length of what was collected shows where the 20
    // characters were cut.
    for (std::string k = tc.pollKey(); !k.empty(); k = tc.pollKey()) {
        EXPECT_EQ(k.size(), 1u);
        got += k;
    }
    EXPECT_EQ(got, "0123456789abcde");
}

TEST(TextConsoleKeys, ReassigningTheEmptyTextRestoresTheScanCode) {
    TextConsole tc;
    tc.assignFunctionKey(7, "q");
    tc.assignFunctionKey(7, "");
    tc.pushKey(Key::scan(65));
    EXPECT_EQ(tc.pollKey(), std::string("\0A", 2));
}

TEST(TextConsoleKeys, AssignedTextsApplyOnlyToFunctionKeys) {
    TextConsole tc;
    for (int n = 1; n <= 10; ++n) tc.assignFunctionKey(n, "F");
    // The same number as a character and as a scan code are different keys. Scan codes 58 and 69
    // lie just outside the function keys' range of 59 to 68, so both ends of the range are
    // checked.
    tc.pushKey(Key::character(59));  // ';' is not F1
    tc.pushKey(Key::scan(58));
    tc.pushKey(Key::scan(69));
    EXPECT_EQ(tc.pollKey(), ";");
    EXPECT_EQ(tc.pollKey(), std::string("\0:", 2));
    EXPECT_EQ(tc.pollKey(), std::string("\0E", 2));
}

TEST(TextConsoleKeys, FlushKeysDiscardsQueuedKeysAndAPartlyDeliveredText) {
    TextConsole tc;
    tc.assignFunctionKey(3, "abc");
    tc.pushKey(Key::scan(61));
    tc.pushKey(Key::character('z'));
    EXPECT_EQ(tc.pollKey(), "a");
    // Two places have to be emptied: the "b" and "c" left over from F3's text, and the "z" still
    // in the queue. The key pushed afterwards must come out first.
    tc.flushKeys();
    EXPECT_FALSE(tc.keyWaiting());
    EXPECT_EQ(tc.pollKey(), "");
    EXPECT_TRUE(tc.pendingKeys().empty());
    tc.pushKey(Key::character('n'));
    EXPECT_EQ(tc.pollKey(), "n");
}

// At most KEYS_AHEAD inputs wait, as in the PC's keyboard buffer; one more is
// refused, except Esc, which takes the newest one's place and so is read after
// the keys before it, never lost behind them.
TEST(TextConsoleKeys, AtMostFifteenKeysWaitAndEscIsNeverRefused) {
    const Key left = Key::scan(con::SCAN_LEFT), esc = Key::character(27), f1 = Key::scan(con::SCAN_F1);
    struct Case {
        const char* what;
        std::vector<Key> typed;
        std::vector<Key> queued;
        int refused;
    };
    // Parentheses, not braces, so that the arguments mean a count and a value.
    const std::vector<Key> fifteenLefts(TextConsole::KEYS_AHEAD, left);
    std::vector<Key> ninety(90, left);
    // The Esc puts out the newest of the 15 arrows, leaving 14 and itself. The count of refusals
    // stays at 75, since the arrow that gives way had been accepted when it was pushed.
    std::vector<Key> ninetyThenEsc = ninety;
    ninetyThenEsc.push_back(esc);
    std::vector<Key> fourteenThenEsc(TextConsole::KEYS_AHEAD - 1, left);
    fourteenThenEsc.push_back(esc);
    // A function key takes one place in the queue as any other key does, and gives way to Esc in
    // the same manner.
    std::vector<Key> fifteenF1s(TextConsole::KEYS_AHEAD, f1);
    std::vector<Key> fifteenF1sThenEsc = fifteenF1s;
    fifteenF1sThenEsc.push_back(esc);
    std::vector<Key> fourteenF1sThenEsc(TextConsole::KEYS_AHEAD - 1, f1);
    fourteenF1sThenEsc.push_back(esc);
    // Against a queue already full of Escs a further Esc does count as refused: of 18 pushed, 15
    // wait and 3 are turned away.
    std::vector<Key> escs(TextConsole::KEYS_AHEAD + 3, esc);
    const Case cases[] = {
        {"fifteen fit", fifteenLefts, fifteenLefts, 0},
        {"ninety arrows", ninety, fifteenLefts, 75},
        {"Esc after ninety arrows", ninetyThenEsc, fourteenThenEsc, 75},
        {"Esc after a full queue of other keys", fifteenF1sThenEsc, fourteenF1sThenEsc, 0},
        {"Escs alone", escs, std::vector<Key>(TextConsole::KEYS_AHEAD, esc), 3},
    };
    for (const Case& c : cases) {
        TextConsole tc;
        int refused = 0;
        for (Key k : c.typed)
            if (!tc.pushKey(k)) ++refused;
        EXPECT_EQ(tc.pendingKeys(), c.queued) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
    }
    // Once read, there is room again.
    TextConsole tc;
    for (Key k : fifteenLefts) tc.pushKey(k);
    EXPECT_FALSE(tc.pushKey(left));
    // One poll frees one place, so the key refused just before is now taken.
    tc.pollKey();
    EXPECT_TRUE(tc.pushKey(left));
}

TEST(TextConsoleKeys, PendingKeysAreTheQueuedPhysicalKeys) {
    TextConsole tc;
    tc.assignFunctionKey(1, "\xF0");
    const std::vector<Key> keys = {Key::character('1'), Key::scan(con::SCAN_F1), Key::scan(con::SCAN_DOWN),
                                   Key::character(27)};
    for (Key k : keys) tc.pushKey(k);
    // F1 is listed as the key that was pressed, not as the text assigned to it.
    EXPECT_EQ(tc.pendingKeys(), keys);
    EXPECT_EQ(tc.pollKey(), "1");
    EXPECT_EQ(tc.pendingKeys(), std::vector<Key>(keys.begin() + 1, keys.end()));
    EXPECT_EQ(tc.pendingKeys(), std::vector<Key>(keys.begin() + 1, keys.end()));  // looking takes nothing
}

// --- frame ---------------------------------------------------------------------------------------

TEST_F(TextConsoleTest, FrameShowsTheVisiblePageAndItsCursor) {
    tc.selectPages(1, 1);
    tc.setColors(14, 1);
    tc.setCursor(4, 5);
    tc.printText(std::string("A\0B", 3));
    tc.selectPages(0, 1);  // write elsewhere: the frame still shows page 1
    tc.printText("zero");
    tc.setCursorVisible(true);
    con::Frame f = tc.frame();
    EXPECT_EQ(f.at(4, 5), (Cell{'A', 0x1E}));
    // The frame passes code 0 on unchanged, where charAt would report a blank.
    EXPECT_EQ(f.at(4, 6), (Cell{0, 0x1E}));  // code 0 as stored
    EXPECT_EQ(f.at(4, 7), (Cell{'B', 0x1E}));
    EXPECT_EQ(f.at(1, 1), (Cell{32, 7}));
    EXPECT_EQ(f.at(25, 40), (Cell{32, 7}));
    // The cursor is that of page 1, the visible one, after its three characters. Page 0 is active
    // and has its own cursor in row 1, which must not appear here.
    EXPECT_EQ(f.cursorRow, 4);
    EXPECT_EQ(f.cursorCol, 8);
    EXPECT_TRUE(f.cursorVisible);
    EXPECT_TRUE(f.blinkOn);
    for (int r = 1; r <= con::ROWS; ++r)
        for (int c = 1; c <= con::COLS; ++c) ASSERT_EQ(f.at(r, c), tc.cell(1, r, c));
}

TEST_F(TextConsoleTest, FrameReportsWhereAPendingWrapWillGo) {
    tc.setCursor(10, 40);
    tc.printText("x");
    con::Frame f = tc.frame();
    EXPECT_EQ(f.cursorRow, 11);
    EXPECT_EQ(f.cursorCol, 1);
    EXPECT_FALSE(f.cursorVisible);
    // From row 25 the pending break will go to row 24 after a scroll, so the frame reports row 24
    // and not a row past the end.
    tc.setCursor(25, 40);
    tc.printText("y");
    f = tc.frame();
    EXPECT_EQ(f.cursorRow, 24);
    EXPECT_EQ(f.cursorCol, 1);
}

TEST_F(TextConsoleTest, VisiblePageBlinks) {
    EXPECT_FALSE(tc.visiblePageBlinks());
    tc.selectPages(2, 0);
    // 30 has the 16 bit set, so the character blinks. It stands on page 2 while page 0 is visible,
    // and it must not count until page 2 is shown.
    tc.setColors(30, 0);
    tc.printText("*");
    EXPECT_FALSE(tc.visiblePageBlinks());
    tc.selectPages(2, 2);
    EXPECT_TRUE(tc.visiblePageBlinks());
    tc.setColors(7, 0);
    // Rewriting the cells in colour 7 ends the blinking: the answer comes from the cells'
    // attributes, not from the current colours.
    tc.clearPage();
    EXPECT_FALSE(tc.visiblePageBlinks());
    // A blank in the very last cell, with no colour but the blink bit, is enough, so the search
    // has to take in row 25 and column 40 and must not skip blanks.
    tc.setColors(16, 0);
    tc.setCursor(25, 40);
    tc.printText(" ");
    EXPECT_TRUE(tc.visiblePageBlinks());
}

}  // namespace
