// Shell commands for the installation tests: quoting, running a command line and
// reading back a file it wrote.
#pragma once

#include <string>

namespace inst {

// The text in single quotes for /bin/sh.
std::string quote(const std::string& text);

struct CommandResult {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output and error together
};
// Runs a /bin/sh command line.
CommandResult run(const std::string& commandLine);

std::string readFile(const std::string& path);

}  // namespace inst
