// The control line.
#include "window/control.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace win {

namespace {

// "shift,ctrl" gives KMOD_LSHIFT | KMOD_LCTRL. An item not in the list, "-" included, adds
// nothing.
Uint16 modsOf(const std::string& list) {
    Uint16 m = KMOD_NONE;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        if (item == "shift")
            m |= KMOD_LSHIFT;
        else if (item == "ctrl")
            m |= KMOD_LCTRL;
        else if (item == "alt")
            m |= KMOD_LALT;
        else if (item == "num")
            m |= KMOD_NUM;
    }
    return m;
}

}  // namespace

std::unique_ptr<WindowHook> controlFromEnvironment(WindowView& view) {
    const char* v = std::getenv("TESSELMORAVINE_WINDOW_CONTROL");
    if (!v || !*v) return nullptr;
    char* end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    // The whole value must be a number, and F_GETFD fails for a descriptor that is not open;
    // either way there is no control line.
    if (*end || fd < 0 || fd > 1024 || fcntl(static_cast<int>(fd), F_GETFD) < 0) return nullptr;
    return std::make_unique<Control>(view, static_cast<int>(fd));
}

Control::Control(WindowView& view, int fd) : view_(view), window_(view.sdl()), fd_(fd) {
    // Takes over the descriptor, which the destructor closes. It is not passed on to programs
    // started from here, and it does not block, which service() needs to know when it has read
    // everything.
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

Control::~Control() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads until the line would block, then carries out the complete commands in order. End of file
// or a read error closes the line, and fd() is -1 from then on.
void Control::service() {
    if (fd_ < 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            in_.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // An unfinished line stays in in_ until a later call brings its newline.
    for (std::size_t eol; (eol = in_.find('\n')) != std::string::npos;) {
        const std::string line = in_.substr(0, eol);
        in_.erase(0, eol + 1);
        command(line);
    }
}

void Control::command(const std::string& line) {
    const std::size_t space = line.find(' ');
    // With no blank, space is npos and the verb is the whole line.
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    SDL_Event e{};
    if (verb == "key") {
        // Only the first blank parts the modifiers from the name, so "ctrl Keypad 8" keeps "Keypad
        // 8" whole.
        const std::size_t sp = rest.find(' ');
        const Uint16 mod = modsOf(rest.substr(0, sp));
        const SDL_Keycode key =
            SDL_GetKeyFromName(sp == std::string::npos ? "" : rest.substr(sp + 1).c_str());
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.keysym.mod = mod;
        // SDL copies the event into its queue, so the same e can be changed and pushed again as
        // the release.
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    } else if (verb == "text") {
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window_);
        // The event holds a fixed array, so longer text is cut to fit, with its closing zero.
        SDL_strlcpy(e.text.text, rest.c_str(), sizeof e.text.text);
        SDL_PushEvent(&e);
    } else if (verb == "press") {
        int x = 0, y = 0;
        std::stringstream(rest) >> x >> y;
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    } else if (verb == "close") {
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
    } else if (verb == "size") {
        int w = 0, h = 0;
        std::stringstream(rest) >> w >> h;
        // Missing or unreadable numbers leave a zero, and the window keeps its size.
        if (w > 0 && h > 0) SDL_SetWindowSize(window_, w, h);
    } else if (verb == "dump") {
        int w = 0, h = 0;
        if (view_.dump(rest, w, h))
            reply("dumped " + std::to_string(w) + " " + std::to_string(h));
        else
            reply(std::string("error ") + SDL_GetError());
    } else if (verb == "watch") {
        watching_ = true;
    } else {
        reply("error unknown command: " + verb);
    }
}

// Frames are counted even while nobody watches: a watch begun after five frames first hears "frame
// 6".
void Control::frameShown() {
    ++frames_;
    if (watching_) reply("frame " + std::to_string(frames_));
}

// Sends the whole line before returning, though the descriptor does not block: a partial write
// goes on from done, and a full socket is waited for. Another error drops the rest; the next
// service() finds out whether the line has closed.
void Control::reply(const std::string& line) {
    if (fd_ < 0) return;
    const std::string out = line + "\n";
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN) {
            // Sleeps until the descriptor takes bytes again, instead of trying over and over.
            fd_set w;
            FD_ZERO(&w);
            FD_SET(fd_, &w);
            select(fd_ + 1, nullptr, &w, nullptr, nullptr);
        } else
            return;
    }
}

}  // namespace win
