// Telling the player what went wrong: on standard error, and in a message box
// where there is a desktop to show it on.
#pragma once

#include <string>

namespace win {

// Shows the message and returns when the player closes the box, or at once when
// a signal asks the window program to end meanwhile. The box goes with the
// window program however it ends: it runs in a process group of its own that
// ends when this process does.
void showError(const std::string& message);

// The message in lines of at most width characters, broken at blanks (a word
// longer than that, a file's path say, keeps a line of its own).
std::string wrapped(const std::string& message, std::size_t width);

}  // namespace win
