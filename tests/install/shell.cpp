/*
 * Runs shell command lines for the tests: callers pass arguments through quote(), join them into
 * one line, and run() returns its exit code with both output streams merged.
 */
#include "tests/install/shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace inst {

std::string quote(const std::string& text) {
    std::string quoted = "'";
    // A single quote closes the string, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult run(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = popen((commandLine + " </dev/null 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed: " + commandLine);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    // When the shell is ended by a signal, status keeps its initial value.
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace inst
