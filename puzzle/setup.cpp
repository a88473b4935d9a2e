// Board construction: a picture and a scrambled start arrangement read from one of
// the seven pattern files, taken as the board and drawn as it, the picture page
// and the miniature.
#include <cmath>
#include <string>

#include "puzzle/game.h"
#include "puzzle/legends.h"

namespace puzzle {

namespace {

constexpr int PATTERN_FILE = 1;
constexpr int PATTERN_FILES = 7;
constexpr int START_RECORDS = 23;    // records 2-24
constexpr int MINIATURE_SHIFT = 35;  // the full block 219 becomes the small square 254

// The parsed squares on the board's cells: each square's character in its colour
// over the current background. A cell without a character gets nothing printed.
void drawSquares(Game& g) {
    for (int k = 1; k <= g.kind.cells(); ++k) {
        g.con.setCursor(g.kind.cellRow(k), g.kind.cellCol(k));
        g.con.setColors(g.pattern.squareColors[2 * k]);
        g.paintSquare(g.kind.cellRow(k), g.kind.cellCol(k), g.pattern.squareChars[2 * k - 1]);
    }
}

// The board is the squares as just drawn: a square's character and attribute as
// the page shows them (a blinking colour code's attribute has the blink bit), and
// the frame's blank where the start record had no square.
void takeBoard(Game& g) {
    for (int cell = 0; cell < g.board.cellCount(); ++cell) {
        const int row = g.kind.cellRow(cell + 1), col = g.kind.cellCol(cell + 1);
        g.board.put(cell, Square{g.con.charAt(row, col), g.con.attrAt(row, col)});
    }
}

// The colours just parsed from the picture record are the target of the win test.
void takeTargetColors(Game& g) {
    for (int k = 1; k <= g.kind.cells(); ++k) g.targetColors[k] = g.pattern.squareColors[2 * k];
}

}  // namespace

// Only the positions the record has are written; the others keep what an earlier
// parse left, which is how a short start record borrows the picture's colours.
void Game::parseChars(const std::string& record) {
    const int length = static_cast<int>(record.size());
    for (int p = 1; p <= kind.recordLength() - 1 && p <= length; p += 2)
        pattern.squareChars[p] = record.substr(p - 1, 1);
}

void Game::parseColors(const std::string& record) {
    const int length = static_cast<int>(record.size());
    for (int p = 2; p <= kind.recordLength() && p <= length; p += 2)
        pattern.squareColors[p] = static_cast<unsigned char>(record[p - 1]);
}

void Game::setUpBoard() {
    con.setColors(0, 2);
    con.setCursor(18, 12);
    con.setColors(20);
    con.printLine("  setting up grid  ");
    con.setColors(2, 0);

    pattern.patternFileNumber = static_cast<int>(std::floor(con.randomUnit() * PATTERN_FILES)) + 1;
    con.openTextFile(PATTERN_FILE,
                     std::string(kind.patternPrefix) + std::to_string(pattern.patternFileNumber) + ".dat");
    pattern.startRecordNumber = static_cast<int>(std::floor(con.randomUnit() * START_RECORDS)) + 2;

    // Record 1 is the picture; a file too short for the chosen record gives its last one.
    pattern.recordsRead = 0;
    for (;;) {
        ++pattern.recordsRead;
        pattern.startRecord = con.readItem(PATTERN_FILE);
        if (pattern.recordsRead == 1) pattern.pictureRecord = pattern.startRecord;
        if (pattern.recordsRead == pattern.startRecordNumber) break;
        if (con.atEndOfFile(PATTERN_FILE)) break;
    }
    con.closeFile(PATTERN_FILE);

    buildPicturePage();

    // The miniature shifted the characters, so they are parsed again for the board.
    parseChars(pattern.startRecord);
    parseColors(pattern.startRecord);
    drawSquares(*this);  // a missing square leaves the frame's blank
    takeBoard(*this);

    // Remove the set-up message, away from the board, then the high tone.
    {
        const SavedCursor cursor(con);
        con.setColors(0, 0);
        con.setCursor(18, 11);
        con.printLine(std::string(21, ' '));
        cursor.restore();
    }
    con.playTone(5000, 4);

    // The key legend.
    const SavedCursor cursor(con);
    for (const Legend& legend : LEGENDS) {
        con.setColors(legend.fg, 0);
        con.setCursor(legend.row, legend.col);
        if (legend.lineBreak)
            con.printLine(legend.text);
        else
            con.printText(legend.text);
    }
    con.setColors(2, 0);
    cursor.restore();

    // The first dark grey cell becomes the hole: a hole-mark square, or a cell the
    // start record did not reach. Painting it leaves the cursor right of its first cell.
    // Without one the last cell, right of which drawing the squares left the cursor,
    // is taken for the hole with the square it holds.
    board.setHole(board.homeOfHole());
    for (int cell = 0; cell < board.cellCount(); ++cell) {
        if (board.colorAt(cell) != HOLE_MARK) continue;
        con.setColors(0, 0);
        paintSquare(kind.cellRow(cell + 1), kind.cellCol(cell + 1), con.chr(kind.holeGlyph));
        board.put(cell, Square{kind.holeGlyph, 0});
        board.setHole(cell);
        break;
    }

    pattern.squareChars = {};
    pattern.squareColors = {};
}

void Game::buildPicturePage() {
    con.selectPages(PICTURE_PAGE, PLAY_PAGE);
    con.clearPage();
    drawFrame();

    // The start record's square characters in the picture's colours.
    parseChars(pattern.startRecord);
    parseColors(pattern.pictureRecord);
    drawSquares(*this);
    takeTargetColors(*this);

    // The finished picture's hole.
    con.setColors(0, 0);
    paintSquare(kind.cellRow(kind.holeCell()), kind.cellCol(kind.holeCell()), " ");

    con.setColors(2, 0);
    con.setCursor(20, 29);
    con.printLine("F2 = RETURN");

    con.selectPages(PLAY_PAGE, PLAY_PAGE);
    drawMiniature();
}

// The glyph over a square's whole block in the current colours. The cursor ends
// right of the block's top left cell, as it does after a one-cell square.
void Game::paintSquare(int row, int col, const std::string& glyph) {
    std::string line;
    for (int n = 0; n < kind.squareSize; ++n) line += glyph;
    for (int r = 0; r < kind.squareSize; ++r) {
        con.setCursor(row + r, col);
        con.printText(line);
    }
    if (kind.squareSize > 1 && !glyph.empty()) con.setCursor(row, col + 1);
}

void Game::drawMiniature() {
    // A character above 220 would pass code 255; the console refuses such a code
    // (error 5) just as it refuses any other out-of-range argument.
    parseChars(pattern.startRecord);
    const int length = static_cast<int>(pattern.startRecord.size());
    for (int p = 1; p <= kind.recordLength() - 1 && p <= length; p += 2)
        pattern.squareChars[p] =
            con.chr(static_cast<unsigned char>(pattern.squareChars[p][0]) + MINIATURE_SHIFT);
    parseColors(pattern.pictureRecord);

    for (int k = 1; k <= kind.cells(); ++k) {
        con.setCursor(kind.miniatureRow(k), kind.miniatureCol(k));
        con.setColors(pattern.squareColors[2 * k]);
        con.printText(pattern.squareChars[2 * k - 1]);
    }
    takeTargetColors(*this);

    con.setCursor(kind.miniatureRow(kind.holeCell()), kind.miniatureCol(kind.holeCell()));
    con.setColors(0, 0);
    con.printText(" ");
    con.setColors(7, 0);
}

}  // namespace puzzle
