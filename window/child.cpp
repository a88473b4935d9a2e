// Starting the programs on a pseudo-terminal, and their end.
#include "window/child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace win {

namespace {

// True for an inherited entry the child must not get: one to be dropped, or one about to be set,
// which would otherwise stand in the environment twice.
bool unsetName(const char* entry, const std::vector<std::string>& unset,
               const std::vector<std::pair<std::string, std::string>>& set) {
    const std::string_view e(entry);
    // The '=' must follow the name at once, so TERM matches "TERM=xterm" but not "TERMINFO=/x".
    auto named = [&](std::string_view name) { return e.size() > name.size() && e.substr(0, name.size()) == name && e[name.size()] == '='; };
    for (const auto& n : unset)
        if (named(n)) return true;
    for (const auto& [n, v] : set)
        if (named(n)) return true;
    return false;
}

// Takes waitpid's raw status apart: an exit gives its code, a death by signal gives the signal's
// number with exited false.
ChildStatus statusOf(int st) {
    if (WIFEXITED(st)) return {true, WEXITSTATUS(st), 0};
    return {false, 0, WIFSIGNALED(st) ? WTERMSIG(st) : 0};
}

}  // namespace

ChildTerminal::ChildTerminal(const std::string& program, int rows, int cols,
                             const std::vector<std::pair<std::string, std::string>>& set,
                             const std::vector<std::string>& unset) {
    // Everything the child needs is made before the fork: after it, only calls
    // that are safe in a child of a threaded process.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (!unsetName(*e, unset, set)) envStrings.emplace_back(*e);
    for (const auto& [n, v] : set) envStrings.push_back(n + "=" + v);
    std::vector<char*> envp;
    // The pointers go into the strings of envStrings, so that vector must be complete first:
    // growing it later could move them.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    // The child reports a failed exec through this pipe; it closes on success.
    int report[2];
    // A successful execve closes the write end by itself, so the parent reads end of file (0
    // bytes); a failed one leaves it open for the child to send its errno.
    if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t parent = getpid();
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // forkpty gives the child a session of its own with the terminal as its
    // controlling terminal.
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
        // Kept before the two closes, which may change errno.
        const int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        throw std::runtime_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(e));
    }
    if (pid_ == 0) {
        ::close(report[0]);
        // A backstop for the hang-up: SIGHUP when this process dies, even before
        // the terminal is closed (and if it already died, nothing to start for).
        prctl(PR_SET_PDEATHSIG, SIGHUP);
        // 129 is 128 + 1, the shell's way to say "ended by SIGHUP".
        if (getppid() != parent) _exit(129);
        // Blocked and ignored signals outlive an exec, so the program would inherit this process's
        // choices and might never notice the hang-up.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN, SIGCHLD})
            signal(sig, SIG_DFL);
        execve(argv[0], argv, envp.data());
        const int e = errno;
        (void)!::write(report[1], &e, sizeof e);
        _exit(127);
    }
    ::close(report[1]);
    int childErrno = 0;
    ssize_t n;
    // Waits until the child has either started the program or failed. The parent's own write end
    // had to be closed before, or end of file would never come.
    do n = ::read(report[0], &childErrno, sizeof childErrno);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Without this, read() and flush() would block instead of returning when the terminal has
    // nothing to give or no room.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
        // A constructor that throws gets no destructor call, so the child, which exits with 127
        // after its report, is collected and the terminal closed here.
        wait(1000);
        ::close(master_);
        master_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(childErrno));
    }
}

// The hang-up comes first, so the child has up to five seconds to end by itself before wait()
// kills it.
ChildTerminal::~ChildTerminal() {
    hangUp();
    if (!status_) wait(5000);
}

// Gathers all that is waiting, in pieces of up to 64 KiB, until the terminal would block.
std::optional<std::string> ChildTerminal::read() {
    if (master_ < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            // From 1 MiB on the bytes are handed over early, so a program that writes without
            // pause cannot hold the caller here; the rest comes with the next call.
            if (out.size() >= (1u << 20)) return out;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return out;
        // EIO: the last writer closed the other side.
        if (!out.empty()) return out;
        // Bytes read before the end are returned first; the next call meets the end again and
        // reports it.
        return std::nullopt;
    }
}

void ChildTerminal::write(std::string_view bytes) {
    unsent_.append(bytes);
    flush();
}

// Sends from the front and erases only what was taken, so keys keep their order across partial
// writes. A full terminal leaves the rest for a later call.
void ChildTerminal::flush() {
    while (!unsent_.empty() && master_ >= 0) {
        const ssize_t n = ::write(master_, unsent_.data(), unsent_.size());
        if (n > 0) {
            unsent_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // On any other error the keys can no longer arrive, so pendingOutput() must not go on
        // asking for a flush.
        if (n < 0 && errno != EAGAIN) unsent_.clear();
        return;
    }
}

void ChildTerminal::hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    unsent_.clear();
}

// Looks for the child's end every 5 ms. The result is kept in status_, since a child can be
// collected only once; later calls return the same answer.
ChildStatus ChildTerminal::wait(int timeoutMs) {
    if (status_) return *status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int st = 0;
    for (;;) {
        const pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) break;
        // There is no such child to collect: the status stays at its defaults, not exited and
        // signal 0.
        if (r < 0 && errno != EINTR) return *(status_ = ChildStatus{});
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            // After SIGKILL the end is certain, so this wait may block.
            while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return *(status_ = statusOf(st));
}

}  // namespace win
