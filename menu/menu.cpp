// zembrak: draws the title box and the choices, then waits for a digit and
// replaces itself with the chosen puzzle or ends.
#include "menu/menu.h"

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "console/programnames.h"
#include "console/textspan.h"

namespace menu {

namespace {

// The choices, read in order up to the end mark, which is not shown.
constexpr std::array<std::string_view, 4> ITEMS{"1..SMALL PUZZLE", "2..LARGE PUZZLE", "3..QUIT", "999"};
constexpr std::string_view END_MARK = "999";

constexpr int BOX_LEFT = 12;

// Item i (from 1) stands at row 8 + 2i, column 13.
constexpr int itemRow(int i) {
    return 8 + 2 * i;
}
constexpr int ITEM_COL = 13;

// The numeric value of a key text: the digits it begins with after any blanks;
// a text that begins with anything else (the NUL of an extended key too) is 0.
long numericValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 1000) break;  // already out of range; no need to grow further
    }
    return value;
}

void drawScreen(con::Console& con) {
    con.selectPages(0, 0);
    con.setTextMode40();
    con.setCursorVisible(false);
    con.setColors(4, 0);
    con.clearPage();

    // Background 14 shows brown: a blue-on-brown title box.
    con.setColors(1, 14);
    con.setCursor(1, BOX_LEFT);
    con.printLine(con::cp437("╔════════════════╗"));
    for (int row = 2; row <= 4; ++row) {
        con.setCursor(row, BOX_LEFT);
        con.printLine(con::cp437("║                ║"));
    }
    con.setCursor(5, BOX_LEFT);
    con.printLine(con::cp437("╚════════════════╝"));
    con.setCursor(2, 14);
    con.printLine("TESSELMORAVINE");
    con.setCursor(4, 19);
    con.printLine("MENU");

    con.setColors(2, 0);
    for (int i = 1; ITEMS[i - 1] != END_MARK; ++i) {
        con.setCursor(itemRow(i), ITEM_COL);
        con.printLine(ITEMS[i - 1]);
    }

    con.setCursor(18, 5);
    con.printText("SELECT :");
    con.setCursorVisible(true, 2, 10);
}

}  // namespace

long choiceAt(const con::Press& press) {
    for (int i = 1; ITEMS[i - 1] != END_MARK; ++i)
        if (con::spanOf(itemRow(i), ITEM_COL, ITEMS[i - 1]).contains(press)) return i;
    return 0;
}

namespace {

// Waits for a key whose value is a valid choice, or a press on a choice. A wrong
// key rings the bell and throws away everything typed meanwhile, so a burst of
// wrong keys rings once; a press elsewhere does nothing.
long readChoice(con::Console& con) {
    for (;;) {
        std::string key = con.pollKey();
        while (key.empty()) {
            if (const auto press = con.lastPress())
                if (const long choice = choiceAt(*press)) return choice;
            key = con.pollKey();
        }
        const long choice = numericValue(key);
        if (choice >= 1 && choice <= 3) return choice;
        con.beep();
        con.flushKeys();
        con.pause(PAUSE_20_MS);
    }
}

[[noreturn]] void launch(con::Console& con, const std::string& program) {
    con.setCursorVisible(false);
    con.setColors(20, 0);  // blinking red: "PLEASE WAIT" blinks right after "SELECT :"
    con.setCursor(18, 13);
    con.playTone(1500, 10);
    con.printLine("PLEASE WAIT");
    con.runProgram(program);
}

}  // namespace

void runMenu(con::Console& con) {
    drawScreen(con);
    switch (readChoice(con)) {
        case 1:
            launch(con, con::SMALL_PUZZLE_PROGRAM);
        case 2:
            launch(con, con::LARGE_PUZZLE_PROGRAM);
        default:
            con.endProgram();
    }
}

}  // namespace menu
