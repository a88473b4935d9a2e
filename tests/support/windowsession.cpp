// Running the window program with its control line, and looking at its pixels.
#include "tests/support/windowsession.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "console/cp437.h"
#include "console/endingsignals.h"
#include "console/palette.h"

// Runs the window program as a child process and checks what it draws. WindowSession's constructor
// starts it with one end of a socket pair as descriptor 3; commands go out on the other end and
// answer lines come back through readLine. A picture is made by asking for a dump, waiting for the
// answer and only then loading the BMP, and waitFor repeats that until a condition holds. The
// pixel functions work on such a Picture and use px::Scaler to map window pixels back to picture
// pixels. The remaining helpers look up processes in /proc, run shell commands and start an X
// server.
extern char** environ;

namespace wt {

namespace {

// Takes over the loaded surface and frees it on every path, so callers can pass SDL_LoadBMP's
// result straight in; a null from a failed load becomes nullopt.
std::optional<Picture> fromSurface(SDL_Surface* loaded) {
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    Picture p;
    p.width = s->w;
    p.height = s->h;
    p.pixels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // A row takes pitch bytes, which may be more than its pixels need, so the step is done on
        // a byte pointer before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 y * s->pitch);
        // The top byte of this format carries no colour; masking it off lets pixels be compared
        // directly with cga()'s values.
        for (int x = 0; x < s->w; ++x) p.pixels[static_cast<std::size_t>(y * s->w + x)] = row[x] & 0xFFFFFF;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return p;
}

// Only the first converted byte counts, and text that converts to nothing becomes a space. The
// cast to unsigned char keeps codes from 128 up positive, as they serve as glyph numbers.
int glyphCode(const std::string& utf8) {
    const std::string b = con::cp437(utf8);
    return b.empty() ? ' ' : static_cast<unsigned char>(b[0]);
}

std::string hex(std::uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06X", c);
    return buf;
}

}  // namespace

std::optional<Picture> readBmp(const std::string& path) {
    return fromSurface(SDL_LoadBMP(path.c_str()));
}

// Goes through a BMP written beside the image, so that directory must be writable. The BMP is
// removed after reading, whether or not it could be loaded.
std::optional<Picture> readImage(const std::string& path) {
    const std::string bmp = path + ".bmp";
    const std::string cmd = "convert '" + path + "' -type TrueColor BMP3:'" + bmp + "'";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    auto p = readBmp(bmp);
    std::remove(bmp.c_str());
    return p;
}

// Loaded at the first call and kept until the program ends, so the reference and the glyphs taken
// from it stay valid.
const px::CodePageFont& font() {
    static const px::CodePageFont f = win::loadFont(win::DEFAULT_FONT);
    return f;
}

// Packs red into bits 16-23, green into 8-15 and blue into 0-7: red 0xAA, green 0x55, blue 0 gives
// 0xAA5500, the same layout as Picture's pixels.
std::uint32_t cga(int color) {
    const con::Rgb c = con::cgaRgb(color);
    return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// Works out the geometry anew at each call; for many cells of one picture, build the Scaler once
// and use the other overload.
std::uint32_t cellPixel(const Picture& p, int row, int col, int glyphX, int glyphY, int glyphHeight) {
    return cellPixel(p, px::Scaler(p.width, p.height), row, col, glyphX, glyphY, glyphHeight);
}

namespace {

// Whether window pixel (x, y) is made of picture pixels in [x0, x1) x [y0, y1) alone.
bool madeOnlyOf(const px::Scaler& sc, int x, int y, int x0, int y0, int x1, int y1) {
    // A tap names the two picture columns (or rows) a window pixel is mixed from, and both must
    // lie in the half-open range. For columns [4, 6), a tap of 4 and 5 passes, but 5 and 6 fails,
    // whatever its weight.
    const px::Scaler::Tap &tx = sc.tapX(x), &ty = sc.tapY(y);
    return tx.first >= x0 && tx.second < x1 && ty.first >= y0 && ty.second < y1;
}

}  // namespace

std::uint32_t cellPixel(const Picture& p, const px::Scaler& sc, int row, int col, int glyphX, int glyphY,
                        int glyphHeight) {
    // A glyph pixel is two picture pixels wide and one high, hence the doubled glyphX and the x0 +
    // 2 below. Glyph pixel 3 of a cell covers picture columns 6 and 7 from the cell's left edge.
    const int x0 = (col - 1) * px::CELL_WIDTH + 2 * glyphX, y0 = (row - 1) * px::CELL_HEIGHT + glyphY;
    const int y1 = y0 + glyphHeight;
    const px::Rect r = sc.windowRectOf(x0, y0, x0 + 2, y1);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (madeOnlyOf(sc, x, y, x0, y0, x0 + 2, y1)) return p.at(x, y);
    // In a small window every pixel may be mixed with a neighbour's; then the middle one is the
    // nearest to the glyph pixel's own colour.
    return p.at(r.x + r.w / 2, r.y + r.h / 2);
}

// Draws the wanted page at the picture's own size, scales it with the same px::Scaler geometry and
// compares the result with the window pixel by pixel. Blended pixels at cell edges can thus be
// compared exactly too. An empty string means no difference.
std::string mismatches(const Picture& p, const std::vector<fixtures::Span>& spans, int lastRow,
                       CursorCell cursor) {
    // Index 0 of both dimensions stays unused, so rows 1-25 and columns 1-40 index directly. Cells
    // that no span covers keep the default, and a later span overwrites an earlier one.
    std::vector<std::vector<fixtures::WantedCell>> want(26, std::vector<fixtures::WantedCell>(41));
    for (const fixtures::Span& sp : spans) {
        int col = sp.col;
        for (const std::string& g : fixtures::codePoints(sp.text)) {
            // Characters off the page are dropped, but the column still moves on, so a span that
            // starts left of column 1 shows its remaining characters in the right cells.
            if (sp.row >= 1 && sp.row <= 25 && col >= 1 && col <= 40) want[sp.row][col] = {g, sp.fg, sp.bg};
            ++col;
        }
    }
    const px::Scaler sc(p.width, p.height);
    const px::Rect pic = sc.picture();
    std::string out;
    // The bars are sampled at every third pixel both ways, which is enough to find a stray area
    // without visiting each pixel.
    for (int y = 0; y < p.height; y += 3)
        for (int x = 0; x < p.width; x += 3) {
            const bool inside = x >= pic.x && x < pic.x + pic.w && y >= pic.y && y < pic.y + pic.h;
            if (!inside && p.at(x, y) != 0) {
                out += "the bar at " + std::to_string(x) + "," + std::to_string(y) + " is " +
                       hex(p.at(x, y)) + "\n";
                // Ends the outer loop as well as the inner one, so only the first wrong bar pixel
                // is reported.
                y = p.height;
                break;
            }
        }
    // The picture the page should make: each glyph pixel in its cell's colours.
    // A glyph that may be any ("?") and the cursor's lines are only marked, and
    // what they are is looked at below.
    enum Mark : std::uint8_t { EXACT, ANY, UNCHECKED };
    px::Image expected;
    // Runs parallel to expected.pixels: one mark for each picture pixel, at the same index.
    std::vector<Mark> marks(expected.pixels.size(), EXACT);
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 40; ++col) {
            const fixtures::WantedCell& w = want[row][col];
            const bool any = w.glyph == "?";
            const px::Glyph& glyph = font().code(static_cast<unsigned char>(glyphCode(any ? " " : w.glyph)));
            for (int gy = 0; gy < px::GLYPH_HEIGHT; ++gy)
                for (int x = 0; x < px::CELL_WIDTH; ++x) {
                    const auto i =
                        static_cast<std::size_t>(((row - 1) * px::CELL_HEIGHT + gy) * px::FRAME_WIDTH +
                                                 (col - 1) * px::CELL_WIDTH + x);
                    // Bit 7 is the leftmost glyph pixel, and x / 2 gives each bit two picture
                    // columns: x of 6 and 7 both test 0x80 >> 3, that is 0x10.
                    const bool ink = glyph[static_cast<std::size_t>(gy)] & (0x80 >> (x / 2));
                    // No foreground wanted: no ink may show (a colour no page has).
                    expected.pixels[i] = !ink ? cga(w.bg) : w.fg >= 0 ? cga(w.fg) : 0xFE00FE;
                    const bool cursorLine =
                        row == cursor.row && col == cursor.col && gy >= px::CURSOR_FIRST_LINE;
                    // UNCHECKED takes precedence over ANY, so rows below lastRow and the cursor's
                    // lines are skipped even in a "?" cell.
                    marks[i] = row > lastRow || cursorLine ? UNCHECKED : any ? ANY : EXACT;
                }
        }
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    sc.drawAll(expected, scaled.data(), p.width);
    for (int row = 1; row <= lastRow; ++row)
        for (int col = 1; col <= 40; ++col) {
            const fixtures::WantedCell& w = want[row][col];
            // Picture pixels never exceed 0xFFFFFF, so 0xFFFFFFFF matches none: a "?" cell with no
            // foreground wanted accepts only its background.
            const std::uint32_t fg = w.fg < 0 ? 0xFFFFFFFF : cga(w.fg), bg = cga(w.bg);
            const int x0 = (col - 1) * px::CELL_WIDTH, y0 = (row - 1) * px::CELL_HEIGHT;
            const px::Rect r = sc.windowRectOf(x0, y0, x0 + px::CELL_WIDTH, y0 + px::CELL_HEIGHT);
            int wrong = 0;
            std::string example;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    const px::Scaler::Tap &tx = sc.tapX(x), &ty = sc.tapY(y);
                    bool unchecked = false, any = false;
                    // A window pixel may be mixed from up to four picture pixels, some of them in
                    // a neighbouring cell, so it takes on the marks of all four. One unchecked
                    // source is enough to skip it, since its colour then depends on something
                    // unknown.
                    for (int sy : {ty.first, ty.second})
                        for (int sx : {tx.first, tx.second}) {
                            const Mark m = marks[static_cast<std::size_t>(sy * px::FRAME_WIDTH + sx)];
                            unchecked |= m == UNCHECKED;
                            any |= m == ANY;
                        }
                    if (unchecked) continue;
                    const std::uint32_t got = p.at(x, y);
                    // Holds for exact pixels; where a "?" contributes, the test below replaces it.
                    // Pixels that reach into another cell or blend two lines or columns then pass,
                    // as their colour depends on an unknown glyph.
                    bool ok = got == scaled[static_cast<std::size_t>(y * p.width + x)];
                    // A glyph that may be any: its unmixed pixels in one of its two colours.
                    if (any)
                        ok = !madeOnlyOf(sc, x, y, x0, y0, x0 + px::CELL_WIDTH, y0 + px::CELL_HEIGHT) ||
                             tx.weight || ty.weight || got == fg || got == bg;
                    // The count goes up only for wrong pixels, because && skips the increment
                    // otherwise, and the example is taken from the first of them.
                    if (!ok && wrong++ == 0)
                        example = " (glyph pixel " + std::to_string((tx.nearest - x0) / 2) + "," +
                                  std::to_string(ty.nearest - y0) + " is " + hex(got) + ")";
                }
            if (wrong)
                out += "row " + std::to_string(row) + " col " + std::to_string(col) + ": want \"" + w.glyph +
                       "\" " + std::to_string(w.fg) + " on " + std::to_string(w.bg) + ", " +
                       std::to_string(wrong) + " pixels differ" + example + "\n";
        }
    return out;
}

std::optional<std::uint32_t> underlineColor(const Picture& p, int row, int col) {
    const px::Scaler sc(p.width, p.height);
    const int x0 = (col - 1) * px::CELL_WIDTH, y0 = (row - 1) * px::CELL_HEIGHT + px::CURSOR_FIRST_LINE;
    // CURSOR_LAST_LINE is itself part of the underline; adding 1 makes y1 the exclusive end that
    // windowRectOf and madeOnlyOf work with.
    const int x1 = x0 + px::CELL_WIDTH, y1 = (row - 1) * px::CELL_HEIGHT + px::CURSOR_LAST_LINE + 1;
    const px::Rect r = sc.windowRectOf(x0, y0, x1, y1);
    // The window pixels made of the underline's two scan lines alone, all in one colour.
    std::optional<std::uint32_t> color;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            // Pixels blended with the line above or a neighbouring cell would show a mixed colour
            // and be taken for a second one. If no pixel is left, the result is nullopt, just as
            // for two colours.
            if (!madeOnlyOf(sc, x, y, x0, y0, x1, y1)) continue;
            if (!color) color = p.at(x, y);
            if (p.at(x, y) != *color) return std::nullopt;
        }
    return color;
}

bool underlineShown(const Picture& p, int row, int col, std::uint32_t background) {
    const auto color = underlineColor(p, row, col);
    // No single colour counts as no underline, so a glyph whose ink partly fills these lines is
    // not taken for the cursor.
    return color && *color != background;
}

WindowSession::WindowSession(Options o) {
    // The process id keeps test programs running side by side apart, and the object's address does
    // so for sessions alive together in one program.
    const std::string base =
        (std::filesystem::temp_directory_path() / ("window-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(reinterpret_cast<std::uintptr_t>(this))))
            .string();
    stderrPath_ = base + ".err";
    dumpPath_ = base + ".bmp";
    std::vector<std::pair<std::string, std::string>> env = {{"SDL_VIDEODRIVER", "offscreen"},
                                                            {"SDL_AUDIODRIVER", "none"},
                                                            {"TESSELMORAVINE_WINDOW_CONTROL", "3"}};
    for (const auto& e : o.env) {
        // Removes the default of the same name first, so a variable from the options replaces it
        // instead of standing in the list twice.
        std::erase_if(env, [&](const auto& d) { return d.first == e.first; });
        env.push_back(e);
    }
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string_view s(*e);
        // The terminal's variables and the program's own settings are not inherited, so the
        // outcome does not depend on the shell the tests are run from.
        bool dropped =
            s.starts_with("TERM=") || s.starts_with("COLORTERM=") || s.starts_with("TESSELMORAVINE_");
        for (const auto& [n, v] : env)
            if (s.size() > n.size() && s.substr(0, n.size()) == n && s[n.size()] == '=') dropped = true;
        if (!dropped) envStrings.emplace_back(s);
    }
    // An empty value unsets a variable: the inherited one was dropped above and none is added
    // here.
    for (const auto& [n, v] : env)
        if (!v.empty()) envStrings.push_back(n + "=" + v);
    std::vector<char*> envp;
    // envp points into the strings of envStrings, so that vector must not change from here until
    // execve.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = o.program;
    char* argv[] = {program.data(), nullptr};

    int sv[2];
    // Both ends close on exec, so other programs started by the test don't inherit them; the
    // child's copy made by dup2 does not carry that flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        throw std::runtime_error("socketpair failed");
    const int err = ::open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Happens before execve, so a relative program path is looked up from workdir. Exit code
        // 126 means the directory could not be entered, 127 that the program could not be started.
        if (!o.workdir.empty() && chdir(o.workdir.c_str()) != 0) _exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(err, 1);
        dup2(err, 2);
        dup2(sv[1], 3);
        // Blocked and ignored signals survive execve, so both are reset; otherwise the program
        // would inherit whatever the test runner had set.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) signal(sig, SIG_DFL);
        con::resetReservedSignals();  // 32 and 33 too, which make hands over ignored
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    ::close(err);
    ::close(sv[1]);
    control_ = sv[0];
}

WindowSession::~WindowSession() {
    // Once waitExit has collected the program, its process id may belong to another process, so
    // nothing is killed then.
    if (!status_ && pid_ > 0) {
        // Looked up before the kill: when the program dies its child gets another parent and could
        // no longer be found through pid_.
        const pid_t child = childPid();
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
        if (child > 0) kill(child, SIGKILL);
    }
    if (control_ >= 0) ::close(control_);
    std::remove(stderrPath_.c_str());
    std::remove(dumpPath_.c_str());
}

pid_t WindowSession::childPid() const {
    return childOf(pid_);
}

pid_t childOf(pid_t pid) {
    DIR* d = opendir("/proc");
    if (!d) return 0;
    pid_t found = 0;
    while (dirent* e = readdir(d)) {
        // Names in /proc that are not numbers give 0 and are skipped.
        const pid_t p = static_cast<pid_t>(std::atoi(e->d_name));
        if (p <= 0) continue;
        std::ifstream in("/proc/" + std::to_string(p) + "/stat");
        std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The program name stands in brackets and may itself hold spaces or brackets, so the
        // fields are read after the last one. From "42 (a) b) S 17" this gets state S and parent
        // 17.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        // Zombies are passed over, since they have already ended and only wait to be collected.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == pid &&
            state != 'Z') {
            found = p;
            break;
        }
    }
    closedir(d);
    return found;
}

void WindowSession::command(const std::string& line) {
    const std::string out = line + "\n";
    // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end the
    // test program. A line sent only in part counts as a failure too.
    if (::send(control_, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size()))
        throw std::runtime_error("the window program no longer takes commands");
}

// Bytes read beyond the first line stay in in_ for the next call, and so does an unfinished line
// when the time runs out. Lines already buffered are returned without touching the socket.
std::optional<std::string> WindowSession::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = e2e::Clock::now() + timeout;
    for (;;) {
        const auto eol = in_.find('\n');
        if (eol != std::string::npos) {
            std::string line = in_.substr(0, eol);
            in_.erase(0, eol + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - e2e::Clock::now());
        pollfd pfd{control_, POLLIN, 0};
        // With no time left, poll still runs once with a timeout of 0, so data that has already
        // arrived is read. If it returns early, for instance interrupted by a signal, the loop
        // tries again with the time that remains.
        if (poll(&pfd, 1, static_cast<int>(std::max<long>(left.count(), 0))) <= 0) {
            if (left.count() <= 0) return std::nullopt;
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(control_, buf, sizeof buf);
        // The other end was closed or the read failed; no further line can be completed.
        if (n <= 0) return std::nullopt;
        in_.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<Picture> WindowSession::picture() {
    try {
        command("dump " + dumpPath_);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    for (;;) {
        // Lines that are neither the dump's answer nor an error are thrown away, so read the
        // answers to earlier commands before asking for a picture.
        const auto line = readLine();
        if (!line) return std::nullopt;
        if (line->starts_with("dumped ")) break;
        if (line->starts_with("error")) return std::nullopt;
    }
    return readBmp(dumpPath_);
}

// A missing picture is not final while the program still runs: it is asked for again after a
// pause. The time is checked only after a look, so even a timeout of 0 gets one.
bool WindowSession::waitFor(const std::function<bool(const Picture&)>& condition,
                            std::chrono::milliseconds timeout) {
    const auto deadline = e2e::Clock::now() + timeout;
    for (;;) {
        auto p = picture();
        if (p) {
            last_ = std::move(*p);
            if (condition(last_)) return true;
        } else if (waitExit(0ms)) {
            return false;
        }
        if (e2e::Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(30ms);
    }
}

std::optional<e2e::ExitStatus> WindowSession::waitExit(std::chrono::milliseconds timeout) {
    // waitpid can collect a process only once, so the status is kept and later calls return it at
    // once.
    if (status_) return status_;
    const auto deadline = e2e::Clock::now() + timeout;
    for (;;) {
        int st = 0;
        // WNOHANG makes this a mere look, so a timeout of 0 asks whether the program has ended
        // without waiting.
        const pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            e2e::ExitStatus s;
            if (WIFEXITED(st))
                s.exited = true, s.code = WEXITSTATUS(st);
            else if (WIFSIGNALED(st))
                s.signal = WTERMSIG(st);
            status_ = s;
            return status_;
        }
        if (e2e::Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

// Holds standard output as well, since the constructor sends both to this file. It can be read
// while the program still runs.
std::string WindowSession::errors() const {
    std::ifstream in(stderrPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool processGone(pid_t pid) {
    // Signal 0 sends nothing and only tests whether the process exists. Failing for another
    // reason, such as lacking permission, does not mean it is gone.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto close = stat.rfind(')');
    // The state letter stands two characters after the bracket: in "42 (x) Z" the bracket is at 5
    // and the Z at 7. An unreadable stat file counts as gone, as the process may end between the
    // two looks.
    return close == std::string::npos || (close + 2 < stat.size() && stat[close + 2] == 'Z');
}

bool waitGone(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = e2e::Clock::now() + timeout;
    // The process is looked at before the clock, so a process already gone gives true even with a
    // timeout of 0.
    while (!processGone(pid)) {
        if (e2e::Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::pair<bool, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {false, out};
    std::array<char, 4096> buf;
    // Reads until the command closes its output, so pclose, which waits for it to end, does not
    // cut it off. Standard error is not captured.
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    return {pclose(p) == 0, out};
}

Xvfb::Xvfb(const std::vector<std::string>& extraArgs) {
    int fds[2];
    // Returning here leaves pid_ at -1 and the display empty, which the destructor and callers
    // take as not started.
    if (pipe(fds) != 0) return;
    // The server inherits the pipe's write end under the same number, so that number can be passed
    // as its argument.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1280x1024x24",
                                     "-nolisten", "tcp",        "-noreset"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number when it takes connections.
    std::string number;
    // The parent has closed its own write end, so if the server ends without writing a number,
    // read returns 0 and the loop stops instead of waiting forever.
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() {
    // The check matters: kill with -1, the value after a failed start, would signal every process
    // the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int st;
        waitpid(pid_, &st, 0);
    }
}

}  // namespace wt
