// The fixture of the tests that start the launcher of a staged installation
// (DESTDIR) for a player with a fresh home directory: where the installation and
// the player's game directory are, and where a link in the game directory leads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/install/installtools.h"
#include "tests/support/ptyharness.h"

namespace inst {

class StagedInstall : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = scratch_.path() + "/root";
        home_ = scratch_.path() + "/home";
        std::filesystem::create_directory(home_);
        launcher_ = stageInstall(root_);
    }
    std::string gameDir() const { return home_ + "/.local/share/tesselmoravine"; }
    // The real path of a file installed under root/usr.
    std::string installed(const std::string& path) const {
        return std::filesystem::canonical(root_ + "/usr/" + path).string();
    }
    // Where a link in the game directory leads, or "" when it is no link.
    std::string linkTarget(const std::string& name) const {
        const std::filesystem::path p = gameDir() + "/" + name;
        if (!std::filesystem::is_symlink(p)) return "";
        return std::filesystem::weakly_canonical(p).string();
    }
    // Starts the launcher, goes to the menu and quits it.
    void launchToMenuAndQuit() {
        e2e::Session s(launcherOptions({launcher_}, home_));
        ASSERT_EQ(playToMenuAndQuit(s), "");
    }

    // Each record file in the game directory is the player's own copy of its
    // initial record.
    void expectInitialRecords(std::initializer_list<const char*> records) const {
        for (const std::string record : records) {
            EXPECT_FALSE(std::filesystem::is_symlink(gameDir() + "/" + record))
                << record << " must be the player's own copy";
            EXPECT_EQ(readFile(gameDir() + "/" + record), readFile(DATA_DIR "/initial/" + record)) << record;
        }
    }

    e2e::ScratchDir scratch_;
    std::string root_, home_, launcher_;
};

}  // namespace inst
