// The programs' terminal: a pseudo-terminal of 40 x 25 whose other side is the
// controlling terminal of a child in a session of its own. Closing our side hangs
// the terminal up, which sends the child SIGHUP, as a closed terminal window does;
// should this process die instead, the child is sent SIGHUP as well.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

struct ChildStatus {
    bool exited = false;
    int code = 0;    // exit status when exited
    int signal = 0;  // the signal that ended it otherwise
};

class ChildTerminal {
public:
    // Starts program (a path, relative to the current directory) with no
    // arguments, this process's environment less the variables unset and with
    // those set. Throws std::runtime_error, the message saying why, when the
    // program cannot be started.
    ChildTerminal(const std::string& program, int rows, int cols,
                  const std::vector<std::pair<std::string, std::string>>& set, const std::vector<std::string>& unset);
    ~ChildTerminal();  // hangs up and waits for the child
    ChildTerminal(const ChildTerminal&) = delete;
    ChildTerminal& operator=(const ChildTerminal&) = delete;

    int fd() const { return master_; }
    pid_t pid() const { return pid_; }

    // Reads what the programs wrote: the bytes, empty when nothing was waiting,
    // nullopt when the terminal has no writer left (the programs ended).
    std::optional<std::string> read();
    // Writes keys; what the terminal cannot take now is kept and sent by flush().
    void write(std::string_view bytes);
    bool pendingOutput() const { return !unsent_.empty(); }
    void flush();

    // Closes our side: the programs get a hang-up.
    void hangUp();
    // The child's end: waits at most timeoutMs (then kills it) and collects it.
    ChildStatus wait(int timeoutMs);

private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::string unsent_;
    std::optional<ChildStatus> status_;
};

}  // namespace win
