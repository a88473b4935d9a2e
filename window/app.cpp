// The programs hosted in the window: the menu first, each hand-over unwinding to
// the host's loop that starts the next one with the keys not yet read, as the
// page and the tests host them.
#include "window/app.h"

#include <memory>
#include <stdexcept>

#include "console/realclock.h"
#include "console/settings.h"
#include "hosted/host.h"
#include "hosted/suite.h"
#include "speaker/audio.h"
#include "window/errordialog.h"
#include "window/keyboard.h"
#include "window/signals.h"
#include "window/view.h"

namespace win {

int runWindow(const px::CodePageFont& font, const HookFactory& makeHook) {
    const int endSignals = catchEndSignals();
    try {
        con::RealClock clock;
        // The speaker first, so that the window, made after it, goes first at the end.
        const std::unique_ptr<con::Audio> audio = con::makeAudio();
        WindowView view(font, clock);
        const std::unique_ptr<WindowHook> hook = makeHook ? makeHook(view) : nullptr;
        if (hook) view.onFrameShown([&] { hook->frameShown(); });
        WindowKeyboard keyboard(view, clock, endSignals, hook.get());
        SDL_StartTextInput();
        con::hosted::ProgramHost host(suite::programs(), {clock, keyboard, view, *audio});
        // Every program of the window reads the player's settings afresh.
        const std::unique_ptr<con::SettingsStore> settings = con::userSettingsStore();
        con::takeLaunchSettings(settings.get());
        host.onStart([&](con::Console& console, const std::string&) { console.useSettings(settings.get()); });
        const int status = host.run(suite::FIRST_PROGRAM);
        // Gone from the desktop at once; what is left is letting go of the devices.
        view.hide();
        // Ended from outside, the program ended as at a hang-up (status 1); the
        // window program ends as it was asked to.
        return keyboard.endStatus().value_or(status);
    } catch (const std::exception& e) {
        showError(e.what());
        return 1;
    }
}

}  // namespace win
