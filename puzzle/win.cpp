// The end of a game: the win test after every counted move, the celebration,
// the verdict screen and the final choice between the menu and another game.
// None of it returns to the main loop once the board is solved.
#include <span>
#include <string>
#include <vector>

#include "console/programnames.h"
#include "console/textspan.h"
#include "puzzle/game.h"

namespace puzzle {

namespace {

// One text of a verdict screen: at row, column in fg on bg, with or without a
// line break after it.
struct VerdictText {
    int row;
    int col;
    int fg;
    int bg;
    std::string text;
    bool lineBreak = true;
};

std::string blocks(int n) {
    return std::string(static_cast<std::size_t>(n), static_cast<char>(FULL_BLOCK));
}

std::vector<VerdictText> twoRecordsScreen() {
    return {
        {5, 8, 4, 0, blocks(24)},
        {7, 8, 4, 0, blocks(24)},
        {6, 8, 4, 2, "  YOU HOLD TWO RECORDS  "},
        {10, 3, 14, 0, "You used the LEAST NUMBER of Moves"},
        {12, 7, 14, 0, "and solved the puzzle in the"},
        {14, 11, 14, 0, "FASTEST TIME EVER!!"},
        {16, 12, 1, 0, blocks(17)},
        {18, 12, 1, 0, blocks(17)},
        {20, 12, 1, 0, blocks(17)},
        {17, 12, 4, 1, " CONGRATULATIONS "},
        {19, 12, 4, 1, " CONGRATULATIONS "},
    };
}

std::vector<VerdictText> movesRecordScreen() {
    return {
        {5, 8, 4, 0, blocks(27)},
        {7, 8, 4, 0, blocks(27)},
        {6, 8, 4, 3, " YOU HOLD THE MOVES RECORD "},
        {10, 6, 14, 0, "You solved the puzzle with the"},
        {12, 7, 14, 0, "LEAST NUMBER of Moves, ever."},
        {16, 12, 1, 0, blocks(17)},
        {18, 12, 1, 0, blocks(17)},
        {17, 12, 4, 2, " CONGRATULATIONS "},
    };
}

std::vector<VerdictText> speedRecordScreen() {
    return {
        {5, 8, 4, 0, blocks(27)},
        {7, 8, 4, 0, blocks(27)},
        {6, 8, 4, 2, " YOU HOLD THE SPEED RECORD "},
        {10, 7, 14, 0, "You solved the puzzle in the"},
        {12, 11, 14, 0, "FASTEST TIME, ever."},
        {16, 12, 1, 0, blocks(17)},
        {18, 12, 1, 0, blocks(17)},
        {17, 12, 4, 1, " CONGRATULATIONS "},
    };
}

std::vector<VerdictText> wellDoneBanner() {
    return {
        {9, 14, 4, 0, blocks(11)},
        {10, 14, 2, 4, " WELL DONE "},
        {11, 14, 4, 0, blocks(11)},
    };
}

// The two texts under every verdict, which are also the buttons for their keys.
struct Choice {
    VerdictText text;
    std::string key;
};
std::vector<Choice> choices() {
    return {
        {{22, 15, 2, 0, "Esc for MENU"}, KEY_ESC},
        {{23, 8, 2, 0, "RETURN key to PLAY AGAIN ", false}, KEY_RETURN},
    };
}

void draw(con::Console& con, const std::vector<VerdictText>& texts) {
    for (const VerdictText& t : texts) {
        con.setCursor(t.row, t.col);
        con.setColors(t.fg, t.bg);
        if (t.lineBreak)
            con.printLine(t.text);
        else
            con.printText(t.text);
    }
}

}  // namespace

// Only attributes are compared, so squares of one colour are interchangeable.
// The finished picture has the hole in the bottom-right corner, whatever colour
// the picture record gives that cell.
void Game::testForWin() {
    if (!board.solved(std::span(targetColors).subspan(1, static_cast<std::size_t>(kind.cells())))) return;
    // From here the records this game beat are the player's: whatever way the
    // program ends before the choice saves them (a closed terminal, a signal, an error).
    con.setBeforeEnd([this] { saveRecords(); });
    celebrate();
    con.discardPresses();  // the celebration takes no presses, as it takes no keys
    showVerdict();
    waitForChoice();
}

void Game::celebrate() {
    const Sweep& sweep = kind.sweep;
    for (int f = sweep.low; f <= sweep.high; f += sweep.step) con.playTone(f, 1);
    for (int f = sweep.high; f >= sweep.low; f -= sweep.step) con.playTone(f, 1);

    // The whole finished picture, the corner included, in blinking blocks. A calm
    // celebration (the player's setting) keeps the solved board steady instead,
    // for the same time and with the same tones.
    const bool calm = con.settings().calm;
    for (int pass = 0; pass < kind.blinkPasses; ++pass) {
        if (!calm) paintBlinkingPicture();
        con.pause(PAUSE_150_MS);
        con.playTone(2500, 4);
    }

    // Cycles through the red, green, brown and blue pages.
    if (!calm) con.selectPages(2, 2);
    for (int cycle = 0; cycle < kind.colorCycles; ++cycle) {
        for (int p = 2; p <= 5; ++p) {
            con.pause(PAUSE_334_MS);
            if (!calm) con.selectPages(p, p);
        }
    }
    con.selectPages(PLAY_PAGE, PLAY_PAGE);
    con.setColors(7, 0);
    con.clearPage();
}

void Game::paintBlinkingPicture() {
    for (int k = 1; k <= kind.cells(); ++k) {
        con.setCursor(kind.cellRow(k), kind.cellCol(k));
        con.setColors(targetColors[k] + 16);
        paintSquare(kind.cellRow(k), kind.cellCol(k), std::string(1, static_cast<char>(FULL_BLOCK)));
    }
}

// Only the well-done screen shows the count and the time.
void Game::showVerdict() {
    const bool moves = movesRecordBeaten();
    const bool time = timeRecordBeaten();
    if (moves && time) {
        draw(con, twoRecordsScreen());
    } else if (moves) {
        draw(con, movesRecordScreen());
    } else if (time) {
        draw(con, speedRecordScreen());
    } else {
        draw(con, wellDoneBanner());
        con.setCursor(15, 8);
        con.setColors(1, 0);
        con.printText("That took you");
        con.setColors(14, 0);
        con.printText(con::TextConsole::numberItem(moveCount));
        con.setColors(1, 0);
        con.printLine(" moves.");
        con.setCursor(17, 8);
        con.setColors(1, 0);
        con.printText("TIME :");
        con.setCursor(17, 14);
        con.setColors(14, 0);
        con.printLine(clock.elapsedText);
    }
    // A hint was shown, so nothing above is a record: row 3 says why.
    if (helped) draw(con, {{3, 7, 3, 0, "Hints were shown: no record"}});
    for (const Choice& choice : choices()) draw(con, {choice.text});
    con.setCursorVisible(true, 2, 10);
}

// The key whose text on the verdict page the press is on; "" off both.
std::string Game::choiceKeyAt(const con::Press& press) const {
    for (const Choice& choice : choices())
        if (con::spanOf(choice.text.row, choice.text.col, choice.text.text).contains(press))
            return choice.key;
    return {};
}

// Esc goes back to the menu, Return starts a fresh game; the records are saved
// first either way. Any other key rings the bell and the choice is asked again.
// A press on the text naming Esc or Return is that key; anywhere else nothing.
void Game::waitForChoice() {
    for (;;) {
        std::string key;
        do {
            key = con.pollKey();
            if (const auto press = con.lastPress()) key = choiceKeyAt(*press);
        } while (key.empty());
        con.setCursorVisible(false);
        if (key == KEY_ESC) {
            con.clearPage();
            con.playTone(1500, 10);
            con.setColors(30, 0);
            con.setCursor(10, 15);
            con.printLine("Please Wait");
            saveRecords();
            con.setBeforeEnd({});
            con.runProgram(con::MENU_PROGRAM);
        }
        if (key == KEY_RETURN) {
            con.clearPage();
            showPleaseWait();
            saveRecords();
            con.setBeforeEnd({});
            con.selectPages(PLAY_PAGE, PLAY_PAGE);
            con.setColors(7, 0);
            con.clearPage();
            con.runProgram(std::string(kind.program));
        }
        con.beep();
        con.setCursorVisible(true);
    }
}

}  // namespace puzzle
