// The main loop. It sleeps in poll() on the programs' terminal, the display's
// connection, the control line and a signal pipe, with a timeout only while the
// cursor blinks, and draws only the cells that changed.
#include "window/app.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "pixels/cursor.h"
#include "pixels/geometry.h"
#include "pixels/raster.h"
#include "window/child.h"
#include "window/control.h"
#include "window/keymap.h"
#include "window/screen.h"

namespace win {

namespace {

using SteadyClock = std::chrono::steady_clock;
using px::Rect;
// Without a way to wait on the display's events, look for them this often.
constexpr int EVENT_POLL_MS = 10;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char b = 1;
    (void)!::write(signalPipe[1], &b, 1);
}

void catchSignals() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// The display connection's descriptor, where the video driver has one we know.
int displayFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return XConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

// Drivers that have no events from outside the process.
bool driverWithoutDisplay() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0 ||
                 std::strcmp(d, "evdev") == 0);
}

class Window {
public:
    explicit Window(const px::CodePageFont& font);
    ~Window();
    int run();

private:
    void handle(const SDL_Event& e);
    void redrawAll();
    void drawDamage();
    bool cursorOn(SteadyClock::time_point now) const;
    std::uint32_t* target(int& pitch);
    void show(const Rect& r, bool all);
    bool dump(const std::string& path, int& width, int& height);

    con::Micros sinceStart(SteadyClock::time_point t) const {
        return std::chrono::duration_cast<std::chrono::microseconds>(t - start_).count();
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<ChildTerminal> child_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Control> control_;
    std::unique_ptr<px::Scaler> scaler_;
    px::Raster raster_;
    con::Frame frame_;
    std::vector<std::uint32_t> shadow_;  // when the window's pixels are not 32-bit RGB
    SteadyClock::time_point start_ = SteadyClock::now();
    bool closed_ = false, ended_ = false, needFull_ = true;
    bool dropText_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;
};

Window::Window(const px::CodePageFont& font) : raster_(font) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Rect size = px::initialWindowSize(usable.w, usable.h);
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 240);
    control_ = std::make_unique<Control>(
        window_, [this](const std::string& path, int& w, int& h) { return dump(path, w, h); });
    screen_ = std::make_unique<Screen>([this](std::string_view bytes) {
        if (child_) child_->write(bytes);
    });
    child_ = std::make_unique<ChildTerminal>(
        MENU_PROGRAM, ROWS, COLUMNS,
        std::vector<std::pair<std::string, std::string>>{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
        // A fresh terminal: no size of another, and never a hand-over from a program
        // that ran before the window.
        std::vector<std::string>{"LINES", "COLUMNS", "TESSELMORAVINE_HANDOVER", "TESSELMORAVINE_KEYS",
                                 "TESSELMORAVINE_TTY_MODES"});
    SDL_StartTextInput();
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::cursorOn(SteadyClock::time_point now) const {
    return screen_->cursorVisible() && px::cursorPhaseOn(sinceStart(now));
}

std::uint32_t* Window::target(int& pitch) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return nullptr;
    if (!scaler_ || scaler_->width() != s->w || scaler_->height() != s->h) {
        scaler_ = std::make_unique<px::Scaler>(s->w, s->h);
        needFull_ = true;
    }
    if (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        shadow_.clear();
        pitch = s->pitch / 4;
        return static_cast<std::uint32_t*>(s->pixels);
    }
    shadow_.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    pitch = s->w;
    return shadow_.data();
}

void Window::show(const Rect& r, bool all) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    if (!shadow_.empty() && r.w > 0 && r.h > 0) {
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, shadow_.data() + r.y * s->w + r.x, s->w * 4,
                          s->format->format,
                          static_cast<std::uint8_t*>(s->pixels) + r.y * s->pitch + r.x * s->format->BytesPerPixel,
                          s->pitch);
    }
    if (all) SDL_UpdateWindowSurface(window_);
    else if (r.w > 0 && r.h > 0) {
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    control_->frameShown();
}

void Window::drawDamage() {
    const bool on = cursorOn(SteadyClock::now());
    // The cells are read again only where the terminal changed them.
    if (!screen_->takeDamage().empty() || needFull_) frame_ = screen_->frame();
    frame_.cursorRow = screen_->cursorRow() + 1;
    frame_.cursorCol = screen_->cursorCol() + 1;
    frame_.cursorVisible = screen_->cursorVisible();
    if (needFull_) raster_.invalidate();
    const px::CellRect damage = raster_.draw(frame_, on);
    if (damage.empty() && !needFull_) return;
    int pitch = 0;
    std::uint32_t* pixels = target(pitch);
    if (!pixels) return;
    if (needFull_) {
        scaler_->drawAll(raster_.image(), pixels, pitch);
        needFull_ = false;
        show({0, 0, scaler_->width(), scaler_->height()}, true);
    } else {
        show(scaler_->drawCells(raster_.image(), damage, pixels, pitch), false);
    }
}

void Window::redrawAll() {
    needFull_ = true;
    int pitch = 0;
    if (!target(pitch)) return;
    drawDamage();
}

bool Window::dump(const std::string& path, int& width, int& height) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return false;
    width = s->w;
    height = s->h;
    return SDL_SaveBMP(s, path.c_str()) == 0;
}

void Window::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                redrawAll();
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                needFull_ = true;
                drawDamage();
            }
            break;
        case SDL_KEYDOWN: {
            const KeyAction a = mapKey(e.key.keysym.sym, e.key.keysym.mod);
            dropText_ = a.makesText;
            if (a.kind == KeyAction::TOGGLE_FULLSCREEN) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                // Back at the size it had, also where the video driver does not see to that.
                if (full) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
                redrawAll();
            } else if (a.kind == KeyAction::KEY) {
                screen_->key(a.vtermKey, a.modifiers);
            } else if (a.kind == KeyAction::CHARACTER) {
                screen_->character(a.character, a.modifiers);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if (dropText_) {
                dropText_ = false;
                break;
            }
            const unsigned char* p = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*p) {
                char32_t c = *p++;
                int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
                if (more) c &= 0x3F >> more;
                for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = c << 6 | (*p++ & 0x3F);
                screen_->character(c, 0);
            }
            break;
        }
        default: break;
    }
}

int Window::run() {
    const int xfd = displayFd(window_);
    const bool polled = xfd < 0 && !driverWithoutDisplay();
    redrawAll();
    while (!closed_ && !ended_) {
        SDL_Event e;
        while (!closed_ && SDL_PollEvent(&e)) handle(e);
        if (closed_) break;
        std::optional<std::string> bytes = child_->read();
        if (!bytes) {
            ended_ = true;
            break;
        }
        if (!bytes->empty()) screen_->feed(*bytes);
        drawDamage();

        // Sleep until something happens: output, a key, the display, a signal,
        // or the cursor's next blink.
        SDL_PumpEvents();
        int timeout = -1;
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) timeout = 0;
        else {
            if (screen_->cursorVisible()) {
                const auto now = SteadyClock::now();
                const auto next = start_ + std::chrono::microseconds(px::nextCursorChange(sinceStart(now)));
                timeout = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);
            }
            if (polled && (timeout < 0 || timeout > EVENT_POLL_MS)) timeout = EVENT_POLL_MS;
        }
        pollfd fds[4] = {};
        int n = 0;
        fds[n++] = {child_->fd(), static_cast<short>(POLLIN | (child_->pendingOutput() ? POLLOUT : 0)), 0};
        if (xfd >= 0) fds[n++] = {xfd, POLLIN, 0};
        if (control_->fd() >= 0) fds[n++] = {control_->fd(), POLLIN, 0};
        if (signalPipe[0] >= 0) fds[n++] = {signalPipe[0], POLLIN, 0};
        poll(fds, static_cast<nfds_t>(n), timeout);
        child_->flush();
        control_->service();
        char drained[64];
        if (signalPipe[0] >= 0 && ::read(signalPipe[0], drained, sizeof drained) > 0) closed_ = true;
    }
    if (ended_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        const ChildStatus st = child_->wait(5000);
        return st.exited ? st.code : 128 + st.signal;
    }
    // Closed: the window goes at once; the programs see their terminal hang up,
    // restore and end, which may take them a moment (a record being written).
    SDL_HideWindow(window_);
    SDL_PumpEvents();
    child_->hangUp();
    child_->wait(10000);
    return 0;
}

}  // namespace

int runWindow(const px::CodePageFont& font) {
    catchSignals();
    try {
        Window w(font);
        return w.run();
    } catch (const std::exception& e) {
        showError(e.what());
        return 1;
    }
}

void showError(const std::string& message) {
    std::fprintf(stderr, "tesselmoravine: %s\n", message.c_str());
    if (SDL_WasInit(SDL_INIT_VIDEO) && !driverWithoutDisplay())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITLE, message.c_str(), nullptr);
}

}  // namespace win
