// The pseudo-terminal session: forkpty, a reader thread that feeds the emulator,
// and waits on a condition variable that every chunk of output signals.
#include "tests/support/ptyharness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/endingsignals.h"
#include "console/handovernames.h"

// Runs a program on a terminal of its own so that a test can type to it and look at what it draws.
// Keys go out through send on the test's thread, while the reader thread stores what comes back
// with its arrival time and feeds it to the emulated screen. Both threads share that screen and
// the output log under mu_. The page methods translate a 40 by 25 page into terminal positions,
// then use the plain screen methods. Stopping the reader comes before closing the terminal, and
// the exit status is collected once and kept.
extern char** environ;

namespace e2e {

namespace keys {

// F1 to F4 use the short ESC O form, the rest a numbered form whose numbers skip 16 and 22, so the
// code cannot be computed from n by one formula.
std::string F(int n) {
    switch (n) {
        case 1:
            return "\x1bOP";
        case 2:
            return "\x1bOQ";
        case 3:
            return "\x1bOR";
        case 4:
            return "\x1bOS";
        case 5:
            return "\x1b[15~";
        case 6:
            return "\x1b[17~";
        case 7:
            return "\x1b[18~";
        case 8:
            return "\x1b[19~";
        case 9:
            return "\x1b[20~";
        case 10:
            return "\x1b[21~";
        case 11:
            return "\x1b[23~";
        case 12:
            return "\x1b[24~";
        default:
            throw std::invalid_argument("no such function key");
    }
}

// Application keypad codes run on from 'p' for 0, so digit 5 gives ESC O u.
std::string keypad(int digit) {
    if (digit < 0 || digit > 9) throw std::invalid_argument("keypad digit 0-9");
    return std::string("\x1bO") + static_cast<char>('p' + digit);
}

std::string alt(char c) {
    return std::string("\x1b") + c;
}

}  // namespace keys

std::string describe(const ExitStatus& s) {
    if (s.exited) return "exit status " + std::to_string(s.code);
    if (s.signal) return std::string("killed by signal ") + strsignal(s.signal);
    return "still running";
}

namespace {

// Tells whether an inherited variable must stay out of the child's environment. Those the
// constructor sets itself are dropped here first, so that an inherited copy does not stand beside
// the new one. SDL_AUDIODRIVER is inherited unless the options name a driver.
bool dropped(const std::string& entry, const Options& o) {
    const std::string name = entry.substr(0, entry.find('='));
    static const char* const ALWAYS[] = {"COLORTERM", "TERM", "LINES", "COLUMNS", "TESSELMORAVINE_NAIVE"};
    for (const char* n : ALWAYS)
        if (name == n) return true;
    for (const char* n : con::HANDOVER_NAMES)
        if (name == n) return true;
    for (const auto& n : o.unsetEnv)
        if (name == n) return true;
    for (const auto& [n, v] : o.env)
        if (name == n) return true;
    if (!o.audioDriver.empty() && name == "SDL_AUDIODRIVER") return true;
    return false;
}

// A status that is neither an exit nor a death by signal leaves the result at its defaults.
ExitStatus fromWaitStatus(int st) {
    ExitStatus s;
    if (WIFEXITED(st)) {
        s.exited = true;
        s.code = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        s.signal = WTERMSIG(st);
    }
    return s;
}

}  // namespace

Session::Session(Options o) : centred_(o.centred), screen_(o.rows, o.cols) {
    if (o.argv.empty()) throw std::invalid_argument("Session needs a program");
    // Everything the child needs is built before fork: after it, only exec.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (!dropped(*e, o)) envStrings.emplace_back(*e);
    envStrings.push_back("TERM=" + o.term);
    if (!o.audioDriver.empty()) envStrings.push_back("SDL_AUDIODRIVER=" + o.audioDriver);
    for (const auto& [n, v] : o.env) envStrings.push_back(n + "=" + v);
    std::vector<char*> envp, argv;
    // The pointers lead into envStrings and o.argv, so neither may grow or change from here until
    // execve: a reallocation would leave them dangling.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    for (auto& s : o.argv) argv.push_back(s.data());
    argv.push_back(nullptr);

    if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(o.rows);
    ws.ws_col = static_cast<unsigned short>(o.cols);
    // The size is handed over with the fork, so the program finds the right rows and columns at
    // its very first query. Without modes in the options the terminal keeps the system's defaults.
    pid_ = forkpty(&master_, nullptr, o.modes ? &*o.modes : nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error(std::string("forkpty failed: ") + std::strerror(errno));
    if (pid_ == 0) {
        // Failures in the child can reach the test only as exit codes: 126 when the directory
        // cannot be entered, 127 when the program cannot be started. _exit keeps the child from
        // running the test runner's exit handlers or flushing its copied buffers.
        if (!o.workdir.empty() && chdir(o.workdir.c_str()) != 0) _exit(126);
        // Signals the test runner ignores or blocks would be inherited: give the program defaults.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN})
            signal(sig, SIG_DFL);
        con::resetReservedSignals();  // 32 and 33 too, which make hands over ignored
        // No PATH search takes place, and a relative argv[0] is resolved in workdir, since chdir
        // came first.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Without this, a program started by a later session would inherit the master and keep this
    // terminal from hanging up when closeMaster closes it.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    reader_ = std::thread([this] { readLoop(); });
}

// Kills only a child whose status has not been collected, since a collected pid may already belong
// to another process. The reader is joined before its descriptors are closed, so it cannot poll a
// number that has been reused.
Session::~Session() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
    }
    stopReader();
    if (master_ >= 0) ::close(master_);
    for (int fd : stopPipe_)
        if (fd >= 0) ::close(fd);
}

// The lock is taken only after poll and read have returned, so the screen stays readable while the
// program is silent. Each way out of the loop reaches the end, where readerDone_ wakes the
// waiters; otherwise they would sleep until their deadline.
void Session::readLoop() {
    char buf[65536];
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A stop request wins over output that is still waiting, which is then left unread.
        if (fds[1].revents) break;
        // A hang-up also goes on to read, because the last output may still be queued; the loop
        // ends once read reports an error or the end.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO: every process has closed the terminal
        std::lock_guard lock(mu_);
        output_.push_back({Clock::now(), std::string(buf, static_cast<std::size_t>(n))});
        outputBytes_ += static_cast<std::size_t>(n);
        screen_.feed(output_.back().bytes);
        changed_.notify_all();
    }
    std::lock_guard lock(mu_);
    readerDone_ = true;
    changed_.notify_all();
}

// Must not be called with mu_ held: the reader takes mu_ before it ends, so the join would wait
// forever. A second call does nothing, which lets the destructor follow closeMaster.
void Session::stopReader() {
    if (!reader_.joinable()) return;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &c, 1);
    reader_.join();
}

// A write may take only part of the bytes, so the rest is sent in further rounds. The time
// returned is read after the last byte was accepted, on the same clock that stamps the output
// chunks.
Clock::time_point Session::send(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            throw std::runtime_error("cannot write to the terminal");
    }
    return Clock::now();
}

// The condition runs on the caller's thread with mu_ held and may call the screen methods, which
// lock mu_ again, so the mutex has to be recursive. The wait gives up just one level of the lock:
// a caller already holding mu_ would shut the reader out.
bool Session::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu_);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Tested before readerDone_, so the final output of a program that has ended can still
        // satisfy it, and before any wait, so a zero timeout still gets one look.
        if (condition()) return true;
        if (readerDone_) return false;  // nothing more can change
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return condition();
    }
}

bool Session::waitForText(int row, int col, std::string_view utf8, std::chrono::milliseconds timeout) {
    return waitFor([&] { return rowText(row, col).starts_with(utf8); }, timeout);
}

bool Session::waitForPageText(int row, int col, std::string_view utf8, std::chrono::milliseconds timeout) {
    return waitFor([&] { return pageText(row, col, 40 - col + 1).starts_with(utf8); }, timeout);
}

bool Session::waitForScreenText(std::string_view utf8, std::chrono::milliseconds timeout) {
    return waitFor([&] { return screenContains(utf8); }, timeout);
}

bool Session::waitForPageContains(std::string_view utf8, std::chrono::milliseconds timeout) {
    return waitFor([&] { return pageContains(utf8); }, timeout);
}

int Session::rows() const {
    std::lock_guard lock(mu_);
    return screen_.rows();
}
int Session::cols() const {
    std::lock_guard lock(mu_);
    return screen_.cols();
}
std::string Session::text(int row, int col) const {
    std::lock_guard lock(mu_);
    return screen_.text(row, col);
}
std::string Session::rowText(int row, int col, int count) const {
    std::lock_guard lock(mu_);
    return screen_.rowText(row, col, count);
}
bool Session::screenContains(std::string_view utf8) const {
    std::lock_guard lock(mu_);
    for (int r = 1; r <= screen_.rows(); ++r)
        if (screen_.rowText(r).find(utf8) != std::string::npos) return true;
    return false;
}
Rgb Session::fg(int row, int col) const {
    std::lock_guard lock(mu_);
    return screen_.fg(row, col);
}
Rgb Session::bg(int row, int col) const {
    std::lock_guard lock(mu_);
    return screen_.bg(row, col);
}
int Session::fgCga(int row, int col) const {
    return nearestCga(fg(row, col));
}
int Session::bgCga(int row, int col) const {
    return nearestCga(bg(row, col));
}
int Session::cursorRow() const {
    std::lock_guard lock(mu_);
    return screen_.cursorRow();
}
int Session::cursorCol() const {
    std::lock_guard lock(mu_);
    return screen_.cursorCol();
}
bool Session::cursorVisible() const {
    std::lock_guard lock(mu_);
    return screen_.cursorVisible();
}
bool Session::altScreen() const {
    std::lock_guard lock(mu_);
    return screen_.altScreen();
}
int Session::bells() const {
    std::lock_guard lock(mu_);
    return screen_.bells();
}
bool Session::mouseReporting() const {
    std::lock_guard lock(mu_);
    return screen_.mouseReporting();
}
std::string Session::click(int row, int col) {
    std::lock_guard lock(mu_);
    return screen_.click(row, col);
}
// On a terminal of 80 or more columns a page cell is two columns wide, and secondColumn picks the
// right half; on a narrower one it has no effect. The bytes are sent after click has released mu_,
// so the reader can go on draining output if the write blocks. False means the emulator gave no
// bytes for this click.
bool Session::clickPage(int row, int col, bool secondColumn) {
    const bool doubled = cols() >= 80;
    const std::string bytes =
        click(pageRowOnTerminal(row), pageColumn(col) + (secondColumn && doubled ? 1 : 0));
    if (bytes.empty()) return false;
    send(bytes);
    return true;
}
std::string Session::dump() const {
    std::lock_guard lock(mu_);
    std::string s = "screen " + std::to_string(screen_.rows()) + "x" + std::to_string(screen_.cols()) +
                    ", cursor " + std::to_string(screen_.cursorRow()) + "," +
                    std::to_string(screen_.cursorCol()) + (screen_.cursorVisible() ? " shown" : " hidden") +
                    (screen_.altScreen() ? ", alternate screen" : "") + "\n";
    return s + screen_.dump();
}

// The unused rows above a centred page: with 30 rows it is (30 - 25) / 2 = 2, so page row 1 is
// terminal row 3.
int Session::pageTop() const {
    const int r = rows();
    return centred_ && r > 25 ? (r - 25) / 2 : 0;
}
// The page is 80 columns wide where they fit, else 40: 100 columns leave 10 on the left, and so do
// 60.
int Session::pageLeft() const {
    const int c = cols(), width = c >= 80 ? 80 : 40;
    return centred_ && c > width ? (c - width) / 2 : 0;
}
// Gives the left half of a doubled cell: at 80 columns, page column 5 is terminal column 9.
int Session::pageColumn(int col) const {
    return pageLeft() + (cols() >= 80 ? 2 * col - 1 : col);
}
int Session::pageRowOnTerminal(int row) const {
    return pageTop() + row;
}

std::string Session::pageText(int row, int col, int count) const {
    // Held over the whole loop, so that the cells come from one state of the screen and not from
    // before and after a chunk.
    std::lock_guard lock(mu_);
    std::string s;
    for (int c = col; c < col + count && c <= 40; ++c)
        s += screen_.text(pageRowOnTerminal(row), pageColumn(c));
    return s;
}
bool Session::pageContains(std::string_view utf8) const {
    std::lock_guard lock(mu_);
    for (int r = 1; r <= std::min(screen_.rows(), 25); ++r)
        if (pageRow(r).find(utf8) != std::string::npos) return true;
    return false;
}
int Session::pageFg(int row, int col) const {
    return fgCga(pageRowOnTerminal(row), pageColumn(col));
}
int Session::pageBg(int row, int col) const {
    return bgCga(pageRowOnTerminal(row), pageColumn(col));
}
// Returns 0 when the cursor is left of the page or on the right half of a doubled cell. At 100
// columns centred, cursor column 13 is 3 within the page, which is page column 2; column 14 gives
// 0.
int Session::pageCursorCol() const {
    const int c = cursorCol() - pageLeft();
    if (c < 1) return 0;
    if (cols() < 80) return c;
    return c % 2 == 1 ? (c + 1) / 2 : 0;
}
int Session::pageCursorRow() const {
    const int r = cursorRow() - pageTop();
    return r < 1 ? 0 : r;
}

// Returns a copy, as the reader may append to the log as soon as the lock is released.
std::vector<OutputChunk> Session::output() const {
    std::lock_guard lock(mu_);
    return output_;
}
std::size_t Session::outputBytes() const {
    std::lock_guard lock(mu_);
    return outputBytes_;
}

// waitpid yields a child's status only once, so it is stored in status_ for later calls and for
// the destructor. The reader does not use status_, hence no lock.
bool Session::running() {
    if (status_) return false;
    int st = 0;
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        status_ = fromWaitStatus(st);
        return false;
    }
    return r == 0;
}

// An exit seen here does not mean that the reader has already taken in the last output; a test of
// the final screen still needs a wait on the screen.
std::optional<ExitStatus> Session::waitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (running()) {
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(2ms);  // polling a child's end; there is no screen condition to wait on
    }
    return status_;
}

// The emulator changes size first, because the ioctl signals the program, whose redraw must land
// on a screen of the new size.
void Session::resize(int rows, int cols) {
    {
        std::lock_guard lock(mu_);
        screen_.resize(rows, cols);
    }
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
}

// Closing the master hangs up the terminal for the program. The screen and the log stay readable,
// while send and ttyModes throw from then on; the -1 keeps the destructor from closing the
// descriptor twice.
void Session::closeMaster() {
    stopReader();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    std::lock_guard lock(mu_);
    readerDone_ = true;
}

termios Session::ttyModes() const {
    // The master of a pseudo-terminal reads the modes of its terminal side.
    termios t{};
    if (tcgetattr(master_, &t) != 0)
        throw std::runtime_error(std::string("tcgetattr failed: ") + std::strerror(errno));
    return t;
}

}  // namespace e2e
