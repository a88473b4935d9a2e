// The fixed furniture of the playing screen: the board frame and its block border,
// the records title box, the two record boxes, the move box and the clock box.
#include <string>

#include "console/cp437.h"
#include "puzzle/game.h"

namespace puzzle {

namespace {

// Every text of the layout goes to a fixed place and ends with a line break.
void lineAt(con::Console& con, int row, int col, const std::string& text) {
    con.setCursor(row, col);
    con.printLine(text);
}

// One of the four small boxes: a label compartment above the middle line, a value below.
void smallBox(con::Console& con, int top, int left) {
    lineAt(con, top, left, con::cp437("╔═════╗"));
    lineAt(con, top + 1, left, con::cp437("║     ║"));
    lineAt(con, top + 2, left, con::cp437("╠═════╣"));
    lineAt(con, top + 3, left, con::cp437("║     ║"));
    lineAt(con, top + 4, left, con::cp437("╚═════╝"));
}

}  // namespace

void Game::drawFrame() {
    layout.gridTop = 6;
    layout.gridLeft = 16;
    con.setColors(8, 0);

    // The board frame; its blanks on the cell rows are the board's cells.
    const std::string top = con::cp437(kind.frame.top);
    const std::string cells = con::cp437(kind.frame.cells);
    const std::string middle = con::cp437(kind.frame.between);
    const std::string bottom = con::cp437(kind.frame.bottom);
    for (int row = layout.gridTop; row <= layout.gridTop + 10; ++row) {
        const int offset = row - layout.gridTop;
        const std::string& line = offset == 0       ? top
                                  : offset == 10    ? bottom
                                  : offset % 2 == 1 ? cells
                                                    : middle;
        lineAt(con, row, layout.gridLeft, line);
    }
}

void Game::drawLayout() {
    drawFrame();

    const std::string block = con::cp437("█");
    const std::string blockRow = con::cp437("█████████████");
    lineAt(con, layout.gridTop - 1, layout.gridLeft - 1, blockRow);
    for (int row = layout.gridTop; row <= layout.gridTop + 10; ++row) {
        lineAt(con, row, layout.gridLeft - 1, block);
        lineAt(con, row, layout.gridLeft + 11, block);
    }
    lineAt(con, layout.gridTop + 11, layout.gridLeft - 1, blockRow);

    // The move box, with the count before the first move.
    con.setColors(13, 0);
    smallBox(con, 19, 18);
    con.setColors(4, 0);
    lineAt(con, 22, 23, "0");
    con.setColors(10, 5);
    lineAt(con, 20, 19, "COUNT");

    // The records title box.
    lineAt(con, 2, 1, con::cp437("┌───────┐"));
    lineAt(con, 3, 1, con::cp437("│       │"));
    lineAt(con, 4, 1, con::cp437("│       │"));
    lineAt(con, 5, 1, con::cp437("└───────┘"));
    con.setColors(15, 5);
    lineAt(con, 3, 3, "SCORE");
    lineAt(con, 4, 2, "RECORDS");

    // The moves record. A value below -9999 needs more than five places and is
    // printed whole behind a "%", as the number format does for any number too wide.
    con.setColors(2, 0);
    smallBox(con, 8, 2);
    con.setColors(4, 2);
    lineAt(con, 9, 3, "moves");
    con.setColors(14, 0);
    lineAt(con, 11, 3, con::TextConsole::formatNumber(records.bestMoves, 5));

    // The time record, its five characters as stored (a new file gives five NULs).
    con.setColors(3, 0);
    smallBox(con, 13, 2);
    con.setColors(1, 3);
    lineAt(con, 14, 3, "time-");
    con.setColors(14, 0);
    lineAt(con, 16, 3, records.bestTimeText);

    // The clock box; its value compartment stays blank until the clock first shows.
    con.setColors(6, 0);
    smallBox(con, 9, 32);
    con.setColors(1, 6);
    lineAt(con, 10, 33, "TIMER");
}

}  // namespace puzzle
