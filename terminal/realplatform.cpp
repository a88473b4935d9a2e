// The real machine put together: the terminal, the clock, audio and the launcher
// under one Console, and the last line of defence for anything that escapes.
#include "terminal/realplatform.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "console/realclock.h"
#include "console/settings.h"
#include "speaker/audio.h"
#include "terminal/execlauncher.h"
#include "terminal/terminal.h"
#include "terminal/ttyguard.h"

namespace con {

namespace {

// TESSELMORAVINE_NAIVE=1 runs the program the way the original loop ran: a poll
// that never sleeps and the whole page written again on every change. Nobody plays
// like this; it is the baseline the benchmark measures the real loop against.
constexpr const char* NAIVE_ENV = "TESSELMORAVINE_NAIVE";

bool naive() {
    const char* v = std::getenv(NAIVE_ENV);
    return v != nullptr && std::strcmp(v, "1") == 0;
}

// Said once the terminal is restored, so it stays on the main screen for the player.
char endNote[512];

void sayEndNote() {
    con::ttyguard::restore();
    if (endNote[0] != '\0') std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, endNote);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    std::exit(1);
}

}  // namespace

void runOnTerminal(const std::function<void(Console&)>& program) {
    RealClock clock;
    std::unique_ptr<Terminal> terminal;
    try {
        terminal = std::make_unique<Terminal>(clock);
    } catch (const TerminalUnusable& e) {
        fail(e.what());
    }
    // Only a real end says it: a program replacement (execv) runs no exit handlers,
    // so the note comes once, from the program the player leaves last.
    const std::string note = terminal->fallbackNote();
    if (!note.empty()) {
        std::snprintf(endNote, sizeof endNote, "%s", note.c_str());
        std::atexit(sayEndNote);
    }
    std::unique_ptr<Audio> audio = makeAudio();
    const std::unique_ptr<SettingsStore> settings = userSettingsStore();
    takeLaunchSettings(settings.get());
    ExecLauncher launcher(*terminal, [&audio] { audio.reset(); });
    try {
        Console console(Platform{clock, *terminal, *terminal, *audio, launcher});
        console.useSettings(settings.get());
        if (naive()) {
            console.setBusyPolling(true);
            terminal->setFullRedraw(true);
        }
        program(console);
        console.endProgram();
    } catch (const std::exception& e) {
        terminal->restore();
        fail(e.what());
    } catch (...) {
        terminal->restore();
        fail("unexpected error");
    }
}

}  // namespace con
