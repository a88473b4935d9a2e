// Helpers for the installation tests: a staged installation, the
// Debian package, and the launcher started in a pseudo-terminal.
#pragma once

#include <string>
#include <vector>

#include "tests/install/shell.h"
#include "tests/support/ptyharness.h"

namespace inst {

// `cmake --install` of this build tree with --prefix /usr under DESTDIR=root;
// returns the launcher's path (root/usr/bin/tesselmoravine).
std::string stageInstall(const std::string& root);

// Builds the Debian package of this build tree in dir; returns its path.
std::string buildDebianPackage(const std::string& dir);

// The launcher in an 80 x 25 pseudo-terminal for a player whose HOME is home,
// with XDG_DATA_HOME unset unless env sets it.
e2e::Options launcherOptions(const std::vector<std::string>& argv, const std::string& home,
                             std::vector<std::pair<std::string, std::string>> env = {});

// Waits for the menu, chooses 3 and waits for the end; an empty text when all
// went well, otherwise what went wrong with the screen.
std::string playToMenuAndQuit(e2e::Session& session);

}  // namespace inst
