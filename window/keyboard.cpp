// Waiting in the window: on the display's connection, the test hook and the
// signal pipe, until the deadline or the cursor's next blink, whichever is first.
#include "window/keyboard.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "pixels/keys.h"
#include "window/displayloss.h"
#include "window/sdlkeys.h"

namespace win {

namespace {

// Without a way to wait on the display's events, look for them this often.
constexpr con::Micros EVENT_POLL_MICROS = 10'000;

// The display connection's descriptor, where the video driver has one we know.
int displayFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(HAVE_X11)
    SDL_SysWMinfo info;
    // SDL checks this version to know which layout of the struct the caller was built with, so it
    // must be set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return XConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

}  // namespace

// With no descriptor to wait on, display events would go unnoticed until the deadline, so sleep is
// then cut into short polls. A driver that shows nothing is left out of that.
WindowKeyboard::WindowKeyboard(WindowView& view, con::Clock& clock, int endSignals, WindowHook* hook)
    : view_(view), clock_(clock), endSignals_(endSignals), hook_(hook), displayFd_(displayFd(view.sdl())) {
    pollDisplay_ = displayFd_ < 0 && !driverShowsNothing();
}

// Each round handles waiting events, then checks for the end, the queue and the deadline, in that
// order. An end from outside therefore wins over keys still queued, and a key that is already
// there is returned even when the deadline has passed. Waking for a blink or a stray event just
// starts another round.
std::optional<con::Input> WindowKeyboard::nextInput(con::Micros deadline) {
    for (;;) {
        pump();
        if (end_) return std::nullopt;
        const std::optional<con::Micros> blink = view_.tick();
        if (!inputs_.empty()) {
            const con::Input input = inputs_.front();
            inputs_.pop_front();
            return input;
        }
        const con::Micros now = clock_.now();
        if (now >= deadline) return std::nullopt;
        sleep(std::min(deadline, blink.value_or(deadline)));
    }
}

// Events still in SDL's queue are translated first so that their keys are dropped too; redraws and
// an end from outside among them still take effect.
void WindowKeyboard::discardPending() {
    pump();
    inputs_.clear();
}

void WindowKeyboard::pump() {
    SDL_Event e;
    while (!displayLost() && SDL_PollEvent(&e)) handle(e);
    if (displayLost()) {
        // Nothing more comes from a display that has gone; its connection is no
        // longer waited on, and the programs end as at a hang-up.
        displayFd_ = -1;
        pollDisplay_ = false;
        if (!end_) end_ = STATUS_CLOSED;
    }
}

void WindowKeyboard::sleep(con::Micros until) {
    // Events SDL has already taken off the connection no longer make its descriptor readable, so
    // poll could sleep while they wait.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    con::Micros wait = std::max<con::Micros>(until - clock_.now(), 0);
    if (pollDisplay_) wait = std::min(wait, EVENT_POLL_MICROS);
    // Whole milliseconds, rounded up, so the wait never ends just before its time.
    const int timeout = static_cast<int>(std::min<con::Micros>((wait + 999) / 1000, 3'600'000));
    pollfd fds[3] = {};
    nfds_t n = 0;
    if (displayFd_ >= 0) fds[n++] = {displayFd_, POLLIN, 0};
    if (hook_ && hook_->fd() >= 0) fds[n++] = {hook_->fd(), POLLIN, 0};
    if (endSignals_ >= 0) fds[n++] = {endSignals_, POLLIN, 0};
    // The result is not needed: a timeout, a signal and a ready descriptor all lead back to
    // nextInput, which looks at everything again.
    poll(fds, n, timeout);
    // Runs after every wait, so the hook has to cope with having nothing to read.
    if (hook_) hook_->service();
    char drained[64];
    // The read is tried without looking at revents, so the descriptor must be non-blocking.
    // Draining it stops the next poll from returning at once, and a status set earlier is kept.
    if (endSignals_ >= 0 && ::read(endSignals_, drained, sizeof drained) > 0 && !end_) end_ = STATUS_CLOSED;
}

void WindowKeyboard::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (!end_) end_ = STATUS_CLOSED;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                if (!end_) end_ = STATUS_CLOSED;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       e.window.event == SDL_WINDOWEVENT_RESIZED ||
                       e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                view_.redrawAll();
            }
            break;
        case SDL_KEYDOWN: {
            // The pointer hides over the picture while keys are typed.
            SDL_ShowCursor(SDL_DISABLE);
            const std::optional<NamedKey> named = nameOf(e.key.keysym.sym, e.key.keysym.mod);
            dropText_ = named && named->makesText;
            if (!named) break;
            const px::KeyAction a = px::mapKey(named->press());
            if (a.kind == px::KeyAction::TOGGLE_FULLSCREEN)
                view_.toggleFullScreen();
            else if (a.kind == px::KeyAction::INTERRUPT && !end_)
                end_ = STATUS_INTERRUPTED;
            else
                inputs_.insert(inputs_.end(), a.keys.begin(), a.keys.end());
            break;
        }
        case SDL_TEXTINPUT: {
            if (dropText_) {
                dropText_ = false;
                break;
            }
            for (const con::Key& k : px::keysOfText(e.text.text)) inputs_.push_back(k);
            break;
        }
        case SDL_MOUSEMOTION:
            SDL_ShowCursor(SDL_ENABLE);
            break;
        case SDL_MOUSEBUTTONDOWN:
            SDL_ShowCursor(SDL_ENABLE);
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (const auto point = view_.pointAt(e.button.x, e.button.y))
                inputs_.push_back(con::Press::within(point->row, point->col, point->across, point->down));
            break;
        default:
            break;
    }
}

}  // namespace win
