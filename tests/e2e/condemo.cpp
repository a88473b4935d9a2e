// condemo: a small program on the real console, for the end-to-end tests of the
// terminal and for trying a terminal by hand. It draws a page of known contents
// and writes the name of every key it receives on the screen.
//
// The page:
//   row 1    "CONDEMO" in yellow on blue, then "PID <pid> ARGS <n> GEN <g>" (white on blue)
//   row 3    columns 1-16: a full block in each colour 0-15 on black
//   row 4    columns 1-8: the letters A-H in bright white on backgrounds 0-7
//   rows 6-9 box-drawing and block characters in light cyan on black (see BOX)
//   row 11   column 1: "B" blinking light red on blue; column 3: "N" light red on blue
//   row 13   "LAST: " and the name of the last key
//   rows 15-22 the names of the keys so far, separated by blanks
//   row 24   the commands
//   row 25   "ROW 25" in black on light grey
//   the cursor is shown at row 12, column 20 (C toggles it)
//
// Keys: q ends (endProgram); n replaces the program by $CONDEMO_NEXT (runProgram,
// with $CONDEMO_GEN counted up); m runs a program that does not exist (error 53,
// the console's error report); B beeps; T plays a short tone; C shows or hides the
// cursor; X throws an exception out of the program; A aborts; L shows "STUCK" in
// row 13 and never comes back to the console (a program that cannot end in order).
// Every other key is only named, so tests can type lower-case text freely.
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/cp437.h"
#include "terminal/realplatform.h"

namespace {

constexpr const char* BOX[] = {
    "╔═╤═╦═╗┌─┬┐╒╕╓╖",
    "╟─┼─╫─╢├─┼┤╞╡╟╢",
    "╚═╧═╩═╝└─┴┘╘╛╙╜",
    "█▀▄░▒▓▌▐■·═─│║",
};
constexpr int LOG_FIRST_ROW = 15, LOG_ROWS = 8;

std::string keyName(const std::string& k) {
    if (k.size() == 2 && k[0] == '\0') {
        const auto scan = static_cast<unsigned char>(k[1]);
        if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
        switch (scan) {
            case 72:
                return "UP";
            case 80:
                return "DOWN";
            case 75:
                return "LEFT";
            case 77:
                return "RIGHT";
            case 71:
                return "HOME";
            case 79:
                return "END";
            case 73:
                return "PGUP";
            case 81:
                return "PGDN";
            case 82:
                return "INS";
            case 83:
                return "DEL";
            case 133:
                return "F11";
            case 134:
                return "F12";
            default:
                return "X" + std::to_string(scan);
        }
    }
    const auto c = static_cast<unsigned char>(k[0]);
    switch (c) {
        case 27:
            return "ESC";
        case 13:
            return "RET";
        case 8:
            return "BS";
        case 9:
            return "TAB";
        case ' ':
            return "SPC";
        default:
            if (c < 32) return "^" + std::string(1, static_cast<char>(c + 64));
            if (c >= 128) return "#" + std::to_string(c);
            return std::string(1, static_cast<char>(c));
    }
}

class Demo {
public:
    Demo(con::Console& console, int args) : c_(console), args_(args) {}

    [[noreturn]] void run() {
        c_.setTextMode40();
        drawPage();
        for (;;) {
            const std::string k = c_.pollKey();
            if (k.empty()) continue;
            record(keyName(k));
            if (k == "q") c_.endProgram();
            if (k == "n") replace();
            if (k == "m") c_.runProgram("no-such-program");
            if (k == "B") c_.beep();
            if (k == "T") c_.playTone(440, 4);
            if (k == "C") toggleCursor();
            if (k == "X") throw std::runtime_error("condemo was asked to fail");
            if (k == "A") std::abort();
            if (k == "L") stuck();
        }
    }

private:
    void at(int row, int col, int fg, int bg, const std::string& text) {
        c_.setColors(fg, bg);
        c_.setCursor(row, col);
        c_.printText(text);
    }

    void drawPage() {
        c_.setColors(7, 0);
        c_.clearPage();
        const char* gen = std::getenv("CONDEMO_GEN");
        at(1, 1, 14, 1, "CONDEMO");
        at(1, 8, 15, 1,
           " PID " + std::to_string(getpid()) + " ARGS " + std::to_string(args_) + " GEN " +
               (gen ? gen : "1"));
        for (int i = 0; i < 16; ++i) at(3, 1 + i, i, 0, std::string(1, '\xDB'));
        for (int i = 0; i < 8; ++i) at(4, 1 + i, 15, i, std::string(1, static_cast<char>('A' + i)));
        for (int r = 0; r < 4; ++r) at(6 + r, 1, 11, 0, con::cp437(BOX[r]));
        at(11, 1, 28, 1, "B");
        at(11, 3, 12, 1, "N");
        at(13, 1, 7, 0, "LAST:");
        at(24, 1, 8, 0, "q n m B T C X A");
        at(25, 1, 0, 7, "ROW 25");
        c_.setColors(7, 0);
        c_.setCursorVisible(true);
        c_.setCursor(12, 20);
    }

    void record(const std::string& name) {
        log_ += name + " ";
        const std::size_t room = 40 * LOG_ROWS;
        if (log_.size() > room) log_.erase(0, log_.size() - room);
        at(13, 7, 15, 0, (name + std::string(34, ' ')).substr(0, 34));
        std::string shown = log_ + std::string(room - log_.size(), ' ');
        for (int r = 0; r < LOG_ROWS; ++r) at(LOG_FIRST_ROW + r, 1, 10, 0, shown.substr(40 * r, 40));
        c_.setColors(7, 0);
        c_.setCursor(12, 20);
    }

    // Shown, then sleeping outside the console for good: a signal's request for an
    // orderly end is never seen.
    [[noreturn]] void stuck() {
        at(13, 1, 15, 4, "STUCK");
        c_.pause(0);
        for (;;) ::pause();
    }

    void toggleCursor() {
        cursorShown_ = !cursorShown_;
        c_.setCursorVisible(cursorShown_);
    }

    void replace() {
        const char* next = std::getenv("CONDEMO_NEXT");
        if (!next) return;
        const char* gen = std::getenv("CONDEMO_GEN");
        setenv("CONDEMO_GEN", std::to_string((gen ? std::atoi(gen) : 1) + 1).c_str(), 1);
        c_.runProgram(next);
    }

    con::Console& c_;
    int args_;
    std::string log_;
    bool cursorShown_ = true;
};

}  // namespace

int main(int argc, char**) {
    con::runOnTerminal([argc](con::Console& console) { Demo(console, argc - 1).run(); });
}
