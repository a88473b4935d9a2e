// Telling the player what went wrong: on standard error, and in a message box
// where there is a desktop to show it on.
#pragma once

#include <string>

namespace win {

void showError(const std::string& message);

}  // namespace win
