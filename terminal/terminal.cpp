// The real terminal. Input: poll() on the tty and on a pipe the signal handlers
// write to, bytes into the key decoder, the Esc timeout measured here. Output: the
// renderer's bytes in one write per frame.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "terminal/ttyguard.h"

namespace con {

namespace {

int openTty() {
    // Our own open of the tty may be non-blocking; a descriptor shared with the
    // shell (standard input, when there is no /dev/tty) must keep its flags.
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && isatty(STDIN_FILENO)) fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0 || !isatty(fd)) throw TerminalUnusable("not a terminal");
    return fd;
}

TermCaps loadCaps(int fd) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') throw TerminalUnusable("TERM is not set");
    std::string why;
    auto caps = TermCaps::loadOrFallBack(term, fd, why);
    if (!caps) throw TerminalUnusable(printableName(term) + ": " + why);
    return *caps;
}

ColorMode colorModeFor(const TermCaps& caps) {
    const char* colorterm = std::getenv("COLORTERM");
    return chooseColorMode(colorterm ? colorterm : "", caps.colors,
                           caps.rgb || knownDirectColorTerminal(caps.name),
                           std::getenv("NO_COLOR") != nullptr);
}

termios savedModes(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) throw TerminalUnusable("cannot read the terminal's modes");
    return t;
}

// Mouse reporting in xterm's way: button presses and releases (1000), reported in
// the SGR form (1006), which has no limit on the coordinates and is told apart from keys.
constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1000l";

// How to leave: mouse reporting, keypad, colours, cursor, main screen. A terminal
// without an alternate screen is cleared instead, so no game is left behind on it.
std::string leaveBytes(const TermCaps& caps, const std::string& mouseOff) {
    std::string s = mouseOff + caps.rmkx + caps.sgr0 + caps.cnorm;
    s += caps.rmcup.empty() ? caps.clear : caps.rmcup;
    return s;
}

}  // namespace

Terminal::Terminal(Clock& clock)
    : clock_(clock),
      fd_(openTty()),
      caps_(loadCaps(fd_)),
      renderer_(caps_, colorModeFor(caps_), caps_.entryRows, caps_.entryCols),
      decoder_(caps_.keys),
      mouseOn_(reportsMouse(caps_) ? MOUSE_ON : ""),
      mouseOff_(reportsMouse(caps_) ? MOUSE_OFF : "") {
    // Handed over, the tty is still in the previous program's raw mode: what to
    // restore at the end is what the first program found.
    const termios saved = originalModes(savedModes(fd_));
    const termios raw = rawModes(saved);
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw TerminalUnusable("no pipe for signals");

    int rows = 0, cols = 0;
    readSize(rows, cols);
    renderer_.resize(rows, cols);

    // The previous program may have left keys, and the alternate screen, to us.
    const bool onAlternateScreen = handedOver();
    if (const char* keys = onAlternateScreen ? std::getenv(KEYS_ENV) : nullptr) {
        PendingInput pending = decodePendingInput(keys);
        handed_.assign(pending.keys.begin(), pending.keys.end());
        decoder_.feed(pending.bytes, clock_.now());
    }
    unsetenv(HANDOVER_ENV);
    unsetenv(KEYS_ENV);
    unsetenv(MODES_ENV);

    const std::string enter = caps_.smcup + caps_.smkx + caps_.civis + mouseOn_;
    ttyguard::arm(fd_, saved, raw, enter, leaveBytes(caps_, mouseOff_), wakePipe_[1]);
    // TCSANOW, never a flush: keys typed before we got here stay queued.
    tcsetattr(fd_, TCSANOW, &raw);
    dropStalePresses();
    writeAll(onAlternateScreen ? caps_.smkx + caps_.civis + mouseOn_ : enter);
}

// Mouse presses still unread were made on the previous program's screen (a double
// click on a menu line arrives after the choice), so they are no presses on ours;
// the keys typed with them are kept, in order.
void Terminal::dropStalePresses() {
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || !readInput()) break;
    }
    while (auto d = decoder_.next(clock_.now()))
        if (const Key* key = std::get_if<Key>(&*d)) handed_.push_back(*key);
}

Terminal::~Terminal() {
    restore();
    for (int fd : wakePipe_)
        if (fd >= 0) ::close(fd);
}

void Terminal::restore() {
    ttyguard::restore();
}

void Terminal::readSize(int& rows, int& cols) const {
    winsize ws{};
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
    } else {
        rows = caps_.entryRows;
        cols = caps_.entryCols;
    }
}

void Terminal::serviceSignals() {
    if (ttyguard::takeResized()) {
        int rows = 0, cols = 0;
        readSize(rows, cols);
        renderer_.resize(rows, cols);
        redraw();
    }
    if (ttyguard::takeRedraw()) {
        renderer_.invalidate();
        redraw();
    }
}

void Terminal::redraw() {
    if (lastFrame_) writeAll(renderer_.render(*lastFrame_));
}

void Terminal::show(const Frame& frame) {
    serviceSignals();
    lastFrame_ = frame;
    writeAll(renderer_.render(frame));
}

void Terminal::bell() {
    writeAll("\a");
}

void Terminal::writeAll(const std::string& bytes) {
    std::size_t done = 0;
    while (!hungUp_ && done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            hungUp_ = true;  // nobody is left to see the screen
        }
    }
}

std::optional<Input> Terminal::nextInput(Micros deadline) {
    bool looked = false;
    for (;;) {
        if (sessionEnded()) return std::nullopt;
        serviceSignals();
        if (!handed_.empty()) {
            const Key k = handed_.front();
            handed_.pop_front();
            return k;
        }
        const Micros now = clock_.now();
        if (auto d = decoder_.next(now)) {
            if (const Key* key = std::get_if<Key>(&*d)) return *key;
            // A press in the margin, or while the page cannot be shown, is no press on it.
            const MousePress& m = std::get<MousePress>(*d);
            if (auto press = renderer_.pressAt(m.row, m.col)) return *press;
            continue;
        }

        Micros wake = deadline;
        if (const auto giveUp = decoder_.giveUpAt()) wake = std::min(wake, *giveUp);
        if (looked && now >= deadline) return std::nullopt;

        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        const Micros wait = wake > now ? wake - now : 0;
        const int timeoutMs = static_cast<int>(std::min<Micros>((wait + 999) / 1000, 60'000));
        const int r = ::poll(fds, 2, timeoutMs);
        looked = true;
        if (r < 0) continue;  // EINTR: a signal, dealt with at the top
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!readInput()) hungUp_ = true;
        }
    }
}

bool Terminal::readInput() {
    char buf[512];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
        decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), clock_.now());
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    return false;  // end of file or EIO: the terminal has gone
}

bool Terminal::sessionEnded() {
    return hungUp_ || ttyguard::endRequested();
}

void Terminal::discardPending() {
    tcflush(fd_, TCIFLUSH);
    decoder_.reset();
    handed_.clear();
}

// The tty stays raw for the next program; the modes to restore in the end go with it.
void Terminal::handOver() {
    writeAll(mouseOff_ + caps_.sgr0 + caps_.rmkx + caps_.civis);
    setenv(MODES_ENV, encodeTtyModes(ttyguard::savedModes()).c_str(), 1);
    ttyguard::handOver();
}

void Terminal::takeBack() {
    unsetenv(MODES_ENV);
    ttyguard::takeBack();
    writeAll(caps_.smkx + mouseOn_);
    renderer_.invalidate();
    redraw();
}

PendingInput Terminal::undelivered() const {
    return {std::vector<Key>(handed_.begin(), handed_.end()), decoder_.held()};
}

}  // namespace con
