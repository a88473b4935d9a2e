// The state of one run of a puzzle and its procedures, the same for every puzzle;
// `kind` holds what differs between them. `board` holds the squares and the
// hole; PLAY_PAGE shows it, with its hidden cursor one column right of the hole
// (of the top left cell of the hole's block).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "puzzle/board.h"
#include "puzzle/clock.h"
#include "puzzle/kind.h"
#include "puzzle/layout.h"
#include "puzzle/pattern.h"
#include "puzzle/records.h"
#include "puzzle/savedcursor.h"
#include "puzzle/solver.h"

namespace puzzle {

inline constexpr int PLAY_PAGE = 0;
inline constexpr int HELP_PAGE = 1;
inline constexpr int PICTURE_PAGE = 7;

inline const std::string KEY_HELP = "\xF0";     // F1
inline const std::string KEY_TIMEOUT = "\xF1";  // F9
inline const std::string KEY_RESET = "\xF3";    // F10
inline const std::string KEY_PEEK = "\xF4";     // F2
inline const std::string KEY_HINT = "\xF5";     // F4
inline const std::string KEY_ESC = "\x1B";
inline const std::string KEY_RETURN = "\x0D";
inline const std::string KEY_SYMBOLS = std::string("\0=", 2);  // F3 (and Alt+3): symbols on or off

inline constexpr int DRIVE_NOT_READY = con::DISK_NOT_READY;
inline constexpr int HOLE_MARK = 8;
inline constexpr int FULL_BLOCK = 219;

// The fixed pauses of the game, named by their lengths. The one before each
// colour page of the celebration is a third of a second and a little more, so
// that no second holds more than three page changes (photosensitivity guidelines
// allow no more flashes than that).
inline constexpr con::Micros PAUSE_334_MS = 334'000;  // before each colour page
inline constexpr con::Micros PAUSE_150_MS = 150'000;  // after each pass of the blinking picture
inline constexpr con::Micros PAUSE_2_S = 2'000'000;   // the fatal error's message on view

struct Game {
    Game(con::Console& console, const PuzzleKind& puzzleKind)
        : con(console), kind(puzzleKind), board(puzzleKind.side) {}

    con::Console& con;
    const PuzzleKind& kind;
    // The board concern: the squares and the hole as construction drew them, then as
    // the moves leave them (setup.cpp, moves.cpp); the finished picture's colours the
    // win test compares them with, entries 1 to kind.cells() (setup.cpp).
    Board board;
    std::array<int, MAX_CELLS + 1> targetColors{};

    // Start-up and main loop (mainloop.cpp).
    [[noreturn]] void startUp();
    [[noreturn]] void mainLoop();
    [[noreturn]] void leaveForMenu();
    void showPleaseWait();

    // Error recovery (errors.cpp).
    void errorTrap(int errorNumber);

    // Pattern files and board construction (setup.cpp).
    Pattern pattern;
    void setUpBoard();
    void paintSquare(int row, int col, const std::string& glyph);
    void buildPicturePage();
    void drawMiniature();
    void parseChars(const std::string& record);
    void parseColors(const std::string& record);

    // Screen layout (layout.cpp).
    Layout layout;
    void drawFrame();   // the board frame alone, as the picture page has it
    void drawLayout();  // the frame and all the playing screen's boxes

    // Tile moves (moves.cpp).
    long moveCount = 0;
    bool moveSquare(Direction direction);  // false: refused
    void countMove();
    // An accepted move made whole: moved, counted, tested for a win, its tone.
    bool playMove(Direction direction);  // false: refused
    void refuseMove();

    // Pointer presses on the playing page (pointer.cpp).
    std::string keyOfPress(const con::Press& press) const;  // a legend's or a swipe's key, or ""
    void pressBoard(const con::Press& press);

    // Win detection, celebration, verdict and choice (win.cpp).
    void testForWin();
    void celebrate();
    void paintBlinkingPicture();
    void showVerdict();
    std::string choiceKeyAt(const con::Press& press) const;
    [[noreturn]] void waitForChoice();

    // Records (records.cpp).
    Records records;
    void loadRecords();
    void saveMovesRecord(long count);
    void saveTimeRecord(const std::string& text);
    void saveRecords();
    void resetRecords();
    void resumePlay(const SavedCursor& hole);
    bool movesRecordBeaten() const;
    bool timeRecordBeaten() const;  // never for a game of an hour or more

    // Game clock and time-out (clock.cpp).
    GameClock clock;
    long clockSecond();  // whole seconds of clockSeconds(), never going back
    void refreshClock();
    void holdClock();
    std::string waitKeyClockHeld();  // the key that ended the wait; "" for a press
    std::string timeOut();           // the key that ended the time-out, to be tested on; "" for a press

    // Symbols on the squares (symbols.cpp): where the squares stand, on the board,
    // the miniature and the picture page. Ends with PLAY_PAGE active.
    void markSquares();

    // Help and picture pages (pages.cpp).
    void buildHelpPages();
    void showHelp();
    void showPicture();

    // Hints, and the picture page's distance line (hint.cpp).
    static constexpr int MOVES_TO_GO_ROW = 18;  // on PICTURE_PAGE, between the frame and "F2 = RETURN"
    bool helped = false;                        // a hint was shown: this game sets no record
    std::vector<SolverInput> hintPlan;          // the board before each move of the plan
    std::vector<std::uint8_t> hintMoves;        // the plan's moves
    int hintRow = 0;                            // the blinking square's top left; 0 when none blinks
    int hintCol = 0;
    int hintAttr = 0;
    int hintGlyph = 0;
    SolverInput boardNow() const;
    void showHint();
    void endHint();
    std::string movesToGoText() const;
    void drawMovesToGo();
};

}  // namespace puzzle
