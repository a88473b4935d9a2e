#include "window/errordialog.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "window/signals.h"
#include "window/view.h"

namespace win {

namespace {

// Lines this long stay well inside the narrowest desktop the window opens on.
constexpr std::size_t DIALOG_LINE = 72;

// In the box's process: a signal from its parent's death (or anyone) ends the
// whole group, the helper SDL may have started to draw the box included.
void endGroup(int) {
    kill(0, SIGKILL);
}

[[noreturn]] void runDialog(const std::string& text, pid_t parent) {
    setpgid(0, 0);
    struct sigaction sa {};
    sa.sa_handler = endGroup;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITLE, text.c_str(), nullptr);
    _exit(0);
}

}  // namespace

std::string wrapped(const std::string& message, std::size_t width) {
    std::istringstream words(message);
    std::string out, line;
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

void showError(const std::string& message) {
    std::fprintf(stderr, "tesselmoravine: %s\n", message.c_str());
    if (!SDL_WasInit(SDL_INIT_VIDEO) || driverShowsNothing()) return;
    const std::string text = wrapped(message, DIALOG_LINE);
    const int endSignals = catchEndSignals();
    const pid_t parent = getpid();
    const pid_t box = fork();
    if (box < 0) return;  // standard error has it
    if (box == 0) runDialog(text, parent);
    setpgid(box, box);  // from this side too, before any signal could need the group
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(box, &status, WNOHANG);
        if (r == box || (r < 0 && errno != EINTR)) return;
        pollfd signalled{endSignals, POLLIN, 0};
        poll(&signalled, endSignals >= 0 ? 1 : 0, 100);
        char drained[16];
        if (endSignals >= 0 && ::read(endSignals, drained, sizeof drained) > 0) {
            kill(-box, SIGKILL);
            while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
            }
            return;
        }
    }
}

}  // namespace win
