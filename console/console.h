// The console the programs see: the text screen and keyboard, the speaker, the
// clock, random numbers, files and program launch, over the platform seams.
// Every operation that can fail runs in one retry loop: on an error it calls the
// installed trap, and runs the operation again from its start if the trap returns;
// with no trap the error report ends the program.
#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "console/files.h"
#include "console/platform.h"
#include "console/settings.h"
#include "console/textconsole.h"

namespace con {

inline constexpr double TICKS_PER_SECOND = 18.2;
inline constexpr Micros BELL_MICROS = 250'000;
// The tone of a key refused because the keys ahead fill the queue, in clock ticks.
inline constexpr int REFUSAL_TICKS = 1;
inline constexpr Micros BLINK_PHASE_MICROS = 267'000;  // half a blink cycle

class Console {
public:
    explicit Console(Platform platform, std::string directory = ".");
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The trap gets the error number; returning means "run the operation again".
    using Trap = std::function<void(int errorNumber)>;
    void installTrap(Trap trap);

    // Text screen and keyboard.
    void setTextMode40();
    void selectPages(int active, int visible);
    void clearPage();
    void setCursor(int row, int col);
    void setCursorVisible(bool visible);
    void setCursorVisible(bool visible, int startLine, int endLine);
    void setColors(int fg);
    void setColors(int fg, int bg);
    void printText(std::string_view text);
    void printLine(std::string_view text = {});
    int charAt(int row, int col);
    int attrAt(int row, int col);
    int cursorRow();
    int cursorCol();
    // Never waits for a key; an empty poll that follows another empty poll sleeps
    // until a key or press arrives or the whole second of clockSeconds changes.
    // A pointer press comes as an empty text, with lastPress() holding it.
    std::string pollKey();
    // The pointer press the last pollKey found in place of a key; nothing after a
    // poll that gave a key or found nothing. The programs that take presses look
    // at it whenever pollKey gives the empty text.
    std::optional<Press> lastPress() const { return screen_.lastPress(); }
    // Whether the last pollKey found, in place of a key, that the player had turned
    // away (the page went out of sight): a playing program stops its clock for it.
    bool playerLeft() const { return screen_.playerLeft(); }
    void assignFunctionKey(int n, std::string_view text);
    void flushKeys();
    // Drops every pointer press made so far, keeping the keys: for a wait that
    // takes none (the programs' pauses queue both).
    void discardPresses();

    // Speaker: one tone at a time, in ticks of 1/18.2 s.
    void playTone(int hz, int ticks);
    void beep();
    // A fixed pause that keeps the screen shown and the keys read.
    void pause(Micros duration);

    // Clock and random numbers.
    double clockSeconds();
    void seedRandom(double seed);
    double randomUnit();

    // Files.
    void openRecordFile(int number, const std::string& name, int recordLength);
    std::string readRecord(int number, long n);
    void writeRecord(int number, long n, std::string_view text);
    void openTextFile(int number, const std::string& name);
    std::string readItem(int number);
    bool atEndOfFile(int number);
    void closeFile(int number);

    // Program launch and the end. An end from inside the error handling (the trap's
    // or the error report's) exits with status 1, every other endProgram with 0.
    [[noreturn]] void runProgram(const std::string& name);
    [[noreturn]] void endProgram();
    // Runs once before the program ends in any way but replacing itself: endProgram,
    // an end by error, or an end from outside (see Keyboard::sessionEnded). Errors
    // inside it are neither retried nor reported: they only cut it short. An empty
    // function takes it away again.
    void setBeforeEnd(std::function<void()> hook);
    // For a front end that may be closed at any moment without a word to the
    // program (a browser tab): what the hook of setBeforeEnd saves is saved as soon
    // as the hook is set, and again at the end, so nothing waits on an end that
    // may never come.
    void setSaveAtOnce(bool atOnce) { saveAtOnce_ = atOnce; }

    // The one-character text of a character code; codes outside 0-255 raise error 5.
    std::string chr(int code);

    // The benchmark's comparison: polls that never sleep, as the original loop ran.
    void setBusyPolling(bool busy) { busyPolling_ = busy; }

    // The player's aids (settings.h), read from store (nothing: the defaults, for
    // this program alone). A change is stored at once; a store that fails keeps
    // the change for the session all the same.
    void useSettings(SettingsStore* store);
    const Settings& settings() const { return settings_; }
    void changeSettings(const Settings& settings);
    // Whether the screen shows colours at all (Display::showsColour).
    bool showsColour() const { return platform_.display.showsColour(); }
    // Symbols are shown when the player asked for them or no colour can be shown.
    bool symbolsShown() const { return settings_.symbols || !showsColour(); }
    // The player's switch of the symbols (F3).
    void toggleSymbols();
    // Says that a square stands at row, col of the active page (until it is cleared):
    // there its symbol is shown (aids.h).
    void markSquare(int row, int col);

    // Brings the display up to date with the visible page (done by every poll and wait).
    void refreshDisplay();
    TextConsole& screen() { return screen_; }
    Platform& platform() { return platform_; }

private:
    void refuseInput();
    template <class Body>
    decltype(auto) guarded(Body&& body);
    void handleError(int number);
    [[noreturn]] void errorReport(int number);
    void runBeforeEnd();
    [[noreturn]] void endSession();
    std::optional<Input> nextInput(Micros deadline);
    void waitUntil(Micros deadline);
    enum class KeyWait { AllKeys, FirstKey };
    void readKeysUntil(Micros deadline, KeyWait wait);
    Micros nextBlinkChange(Micros now) const;

    Platform platform_;
    TextConsole screen_;
    Files files_;
    Trap trap_;
    std::function<void()> beforeEnd_;
    bool inBeforeEnd_ = false;
    bool saveAtOnce_ = false;
    int errorsHandled_ = 0;  // how deep in error handling the program is
    Frame shown_{};
    bool everShown_ = false;
    bool lastPollEmpty_ = false;
    bool busyPolling_ = false;
    Micros toneEnd_ = 0;
    Micros refusalEnd_ = 0;  // the refusal tone of a key the full queue did not take
    Settings settings_;
    SettingsStore* settingsStore_ = nullptr;
    std::mt19937 random_{12345};
};

}  // namespace con
