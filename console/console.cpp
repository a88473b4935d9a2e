#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "console/aids.h"

namespace con {

namespace {

// Room for the wall clock and the monotonic clock to disagree slightly: a sleep
// meant to end just after a whole second must really end after it.
constexpr Micros SECOND_MARGIN = 2'000;

Micros ticksToMicros(int ticks) {
    return std::llround(ticks * 1e6 / TICKS_PER_SECOND);
}

// Thrown out of the before-the-end hook by an error in it: nobody is there to answer a prompt.
struct BeforeEndCutShort {};

}  // namespace

Console::Console(Platform platform, std::string directory)
    : platform_(platform), files_(std::move(directory)) {}

void Console::installTrap(Trap trap) {
    trap_ = std::move(trap);
}

// Runs one operation; on an error the trap decides: it returns to have the
// operation run again from its start, or it ends the program.
template <class Body>
decltype(auto) Console::guarded(Body&& body) {
    for (;;) {
        try {
            return body();
        } catch (const ConsoleError& e) {
            handleError(e.number());
        }
    }
}

void Console::handleError(int number) {
    if (inBeforeEnd_) throw BeforeEndCutShort{};
    struct Depth {
        int& n;
        explicit Depth(int& count) : n(count) { ++n; }
        ~Depth() { --n; }
    } depth(errorsHandled_);
    if (!trap_) errorReport(number);
    trap_(number);
}

// --- text screen and keyboard ---------------------------------------------------

void Console::setTextMode40() {
    guarded([&] { screen_.setTextMode40(); });
}
void Console::selectPages(int active, int visible) {
    guarded([&] { screen_.selectPages(active, visible); });
}
// What is on view is shown before it is wiped, so a message that stands only
// while the program works ("Please Wait!") reaches the screen, however quick the work.
void Console::clearPage() {
    if (screen_.activePage() == screen_.visiblePage()) refreshDisplay();
    guarded([&] { screen_.clearPage(); });
}
void Console::setCursor(int row, int col) {
    guarded([&] { screen_.setCursor(row, col); });
}
void Console::setCursorVisible(bool visible) {
    guarded([&] { screen_.setCursorVisible(visible); });
}
void Console::setCursorVisible(bool visible, int startLine, int endLine) {
    guarded([&] { screen_.setCursorVisible(visible, startLine, endLine); });
}
void Console::setColors(int fg) {
    guarded([&] { screen_.setColors(fg); });
}
void Console::setColors(int fg, int bg) {
    guarded([&] { screen_.setColors(fg, bg); });
}
void Console::printText(std::string_view text) {
    guarded([&] { screen_.printText(text); });
}
void Console::printLine(std::string_view text) {
    guarded([&] { screen_.printLine(text); });
}
int Console::charAt(int row, int col) {
    return guarded([&] { return screen_.charAt(row, col); });
}
int Console::attrAt(int row, int col) {
    return guarded([&] { return screen_.attrAt(row, col); });
}
int Console::cursorRow() {
    return screen_.cursorRow();
}
int Console::cursorCol() {
    return screen_.cursorCol();
}
void Console::assignFunctionKey(int n, std::string_view text) {
    guarded([&] { screen_.assignFunctionKey(n, text); });
}

std::string Console::chr(int code) {
    return guarded([&] {
        if (code < 0 || code > 255) throw ConsoleError(ILLEGAL_FUNCTION_CALL);
        return std::string(1, static_cast<char>(code));
    });
}

void Console::flushKeys() {
    platform_.keyboard.discardPending();
    screen_.flushKeys();
}

void Console::discardPresses() {
    readKeysUntil(platform_.clock.now(), KeyWait::AllKeys);
    screen_.discardPresses();
}

void Console::refreshDisplay() {
    Frame frame = screen_.frame();
    if (screen_.visiblePageBlinks()) frame.blinkOn = (platform_.clock.now() / BLINK_PHASE_MICROS) % 2 == 0;
    applyAids(frame, screen_.roles(screen_.visiblePage()), {symbolsShown(), settings_.legible});
    if (!everShown_ || frame != shown_) {
        platform_.display.show(frame);
        shown_ = frame;
        everShown_ = true;
    }
}

Micros Console::nextBlinkChange(Micros now) const {
    if (!screen_.visiblePageBlinks()) return INT64_MAX;
    return (now / BLINK_PHASE_MICROS + 1) * BLINK_PHASE_MICROS;
}

// The keyboard's next input; a session ended from outside ends the program here.
std::optional<Input> Console::nextInput(Micros deadline) {
    if (!inBeforeEnd_ && platform_.keyboard.sessionEnded()) endSession();
    std::optional<Input> input = platform_.keyboard.nextInput(deadline);
    if (!input && !inBeforeEnd_ && platform_.keyboard.sessionEnded()) endSession();
    return input;
}

// Keeps the screen shown, blinking included, and the keys and presses queued until
// the deadline; with KeyWait::FirstKey it returns as soon as one has come.
void Console::readKeysUntil(Micros deadline, KeyWait wait) {
    if (inBeforeEnd_) return;  // the program is ending: no waiting
    for (;;) {
        refreshDisplay();
        Micros now = platform_.clock.now();
        Micros wake = std::min(deadline, nextBlinkChange(now));
        if (auto input = nextInput(wake)) {
            if (!screen_.pushInput(*input)) refuseInput();
            if (wait == KeyWait::FirstKey) return;
            continue;
        }
        if (platform_.clock.now() >= deadline) return;
    }
}

// A key that finds the queue full gets a short tone, as the PC's keyboard beeped
// when its buffer was full: after the tone sounding, without waiting for it, and
// one at a time, so a flood of keys costs the program no time.
void Console::refuseInput() {
    const Micros now = platform_.clock.now();
    if (settings_.mute || refusalEnd_ > now) return;
    const Micros start = std::max(now, toneEnd_);
    toneEnd_ = refusalEnd_ = start + ticksToMicros(REFUSAL_TICKS);
    platform_.audio.tone(start, toneEnd_, BELL_HZ);
}

void Console::waitUntil(Micros deadline) {
    readKeysUntil(deadline, KeyWait::AllKeys);
}

std::string Console::pollKey() {
    readKeysUntil(platform_.clock.now(), KeyWait::AllKeys);
    if (!screen_.keyWaiting() && lastPollEmpty_ && !busyPolling_) {
        if (toneEnd_ <= platform_.clock.now()) platform_.audio.rest();
        // Nothing can change for a polling program before a key arrives or the
        // clock's whole second turns, so sleep until one of them happens.
        double s = platform_.clock.secondsSinceMidnight();
        Micros toNextSecond = static_cast<Micros>((std::floor(s) + 1.0 - s) * 1e6) + SECOND_MARGIN;
        readKeysUntil(platform_.clock.now() + toNextSecond, KeyWait::FirstKey);
    }
    std::string key = screen_.pollKey();
    lastPollEmpty_ = key.empty() && !screen_.lastPress();
    return key;
}

// --- speaker -------------------------------------------------------------------

void Console::playTone(int hz, int ticks) {
    guarded([&] {
        if (hz < 37 || hz > 32767 || ticks < 0 || ticks > 65535) throw ConsoleError(ILLEGAL_FUNCTION_CALL);
    });
    Micros start = platform_.clock.now();
    if (toneEnd_ > start) {
        waitUntil(toneEnd_);
        start = toneEnd_;  // back to back, whatever the wake-up latency was
    }
    toneEnd_ = start + ticksToMicros(ticks);
    if (ticks > 0 && !settings_.mute) platform_.audio.tone(start, toneEnd_, hz);
    refreshDisplay();
}

void Console::beep() {
    Micros start = platform_.clock.now();
    if (toneEnd_ > start) {
        waitUntil(toneEnd_);
        start = toneEnd_;
    }
    toneEnd_ = start + BELL_MICROS;
    if (settings_.mute) {
        refreshDisplay();
    } else if (platform_.audio.available()) {
        platform_.audio.bell(start, toneEnd_);
    } else {
        refreshDisplay();
        platform_.display.bell();
    }
    waitUntil(toneEnd_);
}

void Console::pause(Micros duration) {
    waitUntil(platform_.clock.now() + duration);
}

// --- the player's aids ------------------------------------------------------------

void Console::useSettings(SettingsStore* store) {
    settingsStore_ = store;
    settings_ = {};
    if (store)
        if (const std::optional<std::string> text = store->load()) settings_ = parseSettings(*text);
}

void Console::changeSettings(const Settings& settings) {
    settings_ = settings;
    if (settingsStore_) settingsStore_->save(formatSettings(settings));
}

void Console::toggleSymbols() {
    Settings s = settings_;
    s.symbols = !s.symbols;  // where no colour shows, the symbols stay all the same
    changeSettings(s);
}

void Console::markSquare(int row, int col) {
    guarded([&] { screen_.markSquare(row, col); });
}

// --- clock and random numbers -----------------------------------------------------

double Console::clockSeconds() {
    double s = platform_.clock.secondsSinceMidnight();
    return std::floor(s * 100.0) / 100.0;
}

void Console::seedRandom(double seed) {
    random_.seed(static_cast<std::uint32_t>(static_cast<std::int64_t>(seed * 100.0)));
}

double Console::randomUnit() {
    return static_cast<double>(random_() >> 5) / 134217728.0;  // 27 bits: 0 <= v < 1
}

// --- files -----------------------------------------------------------------------

void Console::openRecordFile(int number, const std::string& name, int recordLength) {
    guarded([&] { files_.openRecordFile(number, name, recordLength); });
}
std::string Console::readRecord(int number, long n) {
    return guarded([&] { return files_.readRecord(number, n); });
}
void Console::writeRecord(int number, long n, std::string_view text) {
    guarded([&] { files_.writeRecord(number, n, text); });
}
void Console::openTextFile(int number, const std::string& name) {
    guarded([&] { files_.openTextFile(number, name); });
}
std::string Console::readItem(int number) {
    return guarded([&] { return files_.readItem(number); });
}
bool Console::atEndOfFile(int number) {
    return guarded([&] { return files_.atEndOfFile(number); });
}
void Console::closeFile(int number) {
    guarded([&] { files_.closeFile(number); });
}

// --- program launch and the end -------------------------------------------------------

void Console::runProgram(const std::string& name) {
    guarded([&] {
        if (int err = platform_.launcher.probe(name)) throw ConsoleError(errorFromErrno(err));
    });
    refreshDisplay();
    files_.closeAll();
    platform_.audio.cut();
    toneEnd_ = 0;
    for (;;) {
        int err = platform_.launcher.replace(name, screen_.pendingKeys());
        // Only an exec that fails after the probe succeeded comes back here.
        handleError(errorFromErrno(err));
    }
}

void Console::endProgram() {
    runBeforeEnd();
    refreshDisplay();
    files_.closeAll();
    platform_.audio.cut();
    platform_.launcher.exit(errorsHandled_ > 0 ? 1 : 0);
    std::abort();  // a launcher's exit never comes back
}

void Console::setBeforeEnd(std::function<void()> hook) {
    beforeEnd_ = std::move(hook);
    if (!saveAtOnce_ || !beforeEnd_ || inBeforeEnd_) return;
    // Run as at the end (errors only cut it short, nothing waits), and kept.
    inBeforeEnd_ = true;
    try {
        beforeEnd_();
    } catch (const BeforeEndCutShort&) {
    }
    inBeforeEnd_ = false;
}

void Console::runBeforeEnd() {
    if (!beforeEnd_ || inBeforeEnd_) return;
    const std::function<void()> hook = std::move(beforeEnd_);
    beforeEnd_ = nullptr;
    inBeforeEnd_ = true;
    try {
        hook();
    } catch (const BeforeEndCutShort&) {
    }
    inBeforeEnd_ = false;
}

// The session has ended from outside: what must not be lost is kept, then the
// program ends as on a hang-up, with nothing more shown.
void Console::endSession() {
    runBeforeEnd();
    files_.closeAll();
    platform_.audio.cut();
    platform_.launcher.exit(1);
    std::abort();
}

// A program without a trap ends with a report of the error, after one key.
void Console::errorReport(int number) {
    if (screen_.foreground() % 16 == screen_.background() % 8) screen_.setColors(7, 0);
    screen_.selectPages(screen_.activePage(), screen_.activePage());
    if (screen_.cursorCol() != 1) screen_.printLine();
    screen_.printLine(errorMessage(number));
    screen_.printLine("Hit any key to return to system");
    flushKeys();
    lastPollEmpty_ = true;
    while (pollKey().empty()) {
    }
    endProgram();
}

}  // namespace con
