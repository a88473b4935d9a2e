// The launcher of a staged installation (DESTDIR): the player's game directory,
// made once and kept, the menu started in it, and the refusals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/install/installtools.h"
#include "tests/install/stagedinstall.h"
#include "tests/support/ptyharness.h"
#if HAVE_WINDOW
#include "tests/support/windowsession.h"
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Launcher : public inst::StagedInstall {};

TEST_F(Launcher, MakesTheGameDirectoryOnceAndKeepsThePlayersRecords) {
    ASSERT_NO_FATAL_FAILURE(launchToMenuAndQuit());
    ASSERT_TRUE(fs::is_directory(gameDir()));
    EXPECT_EQ(linkTarget("zembrak"), installed("libexec/tesselmoravine/zembrak"));
    EXPECT_EQ(linkTarget("vorlith"), installed("libexec/tesselmoravine/vorlith"));
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "bigclr" + std::to_string(n) + ".dat";
        EXPECT_EQ(inst::readFile(gameDir() + "/" + name), inst::readFile(DATA_DIR "/" + name)) << name;
    }
    expectInitialRecords({"bigmove.dat", "bigclock.dat"});

    // The player's moves record (42 moves), a link left by an installation that
    // is gone, and a lost time record.
    const std::string record("\x2a\x00  ", 4);
    {
        std::ofstream(gameDir() + "/bigmove.dat", std::ios::binary | std::ios::trunc) << record;
    }
    fs::remove(gameDir() + "/zembrak");
    fs::create_symlink("/nonexistent/tesselmoravine/zembrak", gameDir() + "/zembrak");
    fs::remove(gameDir() + "/bigclock.dat");
    struct stat before{};
    ASSERT_EQ(stat(gameDir().c_str(), &before), 0);

    ASSERT_NO_FATAL_FAILURE(launchToMenuAndQuit());
    struct stat after{};
    ASSERT_EQ(stat(gameDir().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the game directory was made again";
    EXPECT_EQ(inst::readFile(gameDir() + "/bigmove.dat"), record);
    EXPECT_EQ(linkTarget("zembrak"), installed("libexec/tesselmoravine/zembrak"));
    EXPECT_EQ(inst::readFile(gameDir() + "/bigclock.dat"), inst::readFile(DATA_DIR "/initial/bigclock.dat"));
}

TEST_F(Launcher, StartedThroughALinkItStillFindsItsInstallation) {
    fs::create_directory(home_ + "/bin");
    fs::create_symlink(launcher_, home_ + "/bin/tesselmoravine");
    e2e::Session s(inst::launcherOptions({home_ + "/bin/tesselmoravine"}, home_));
    EXPECT_EQ(inst::playToMenuAndQuit(s), "");
    EXPECT_EQ(linkTarget("vorlith"), installed("libexec/tesselmoravine/vorlith"));
}

TEST_F(Launcher, AnAbsoluteXdgDataHomeHoldsTheGameDirectoryARelativeOneIsIgnored) {
    const std::string xdg = scratch_.path() + "/xdg";
    {
        e2e::Session s(inst::launcherOptions({launcher_}, home_, {{"XDG_DATA_HOME", xdg}}));
        ASSERT_EQ(inst::playToMenuAndQuit(s), "");
    }
    EXPECT_TRUE(fs::exists(xdg + "/tesselmoravine/bigmove.dat"));
    EXPECT_FALSE(fs::exists(gameDir()));
    {
        e2e::Session s(inst::launcherOptions({launcher_}, home_, {{"XDG_DATA_HOME", "relative/data"}}));
        ASSERT_EQ(inst::playToMenuAndQuit(s), "");
    }
    EXPECT_TRUE(fs::exists(gameDir() + "/bigmove.dat"));
    EXPECT_FALSE(fs::exists(home_ + "/relative"));
}

TEST_F(Launcher, HelpAndVersionAnswerWithoutStartingTheGame) {
    const auto version = inst::run("HOME=" + inst::quote(home_) + " " + inst::quote(launcher_) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "tesselmoravine " TESSELMORAVINE_VERSION "\n");
    const auto help = inst::run("HOME=" + inst::quote(home_) + " " + inst::quote(launcher_) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: tesselmoravine"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find(gameDir()), std::string::npos) << "help names the game directory\n" << help.output;
    const auto wrong = inst::run("HOME=" + inst::quote(home_) + " " + inst::quote(launcher_) + " --play");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("unknown option: --play"), std::string::npos) << wrong.output;
    EXPECT_FALSE(fs::exists(home_ + "/.local")) << "no game directory without a game";
}

TEST_F(Launcher, WithoutHomeOrXdgDataHomeItRefusesClearly) {
    const auto r = inst::run("env -u HOME -u XDG_DATA_HOME " + inst::quote(launcher_));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("neither HOME nor XDG_DATA_HOME is set"), std::string::npos) << r.output;
}

TEST_F(Launcher, AGameDirectoryThatCannotBeMadeIsReported) {
    const std::string blocker = scratch_.path() + "/a-file";
    { std::ofstream(blocker) << "not a directory"; }
    const auto r = inst::run("XDG_DATA_HOME=" + inst::quote(blocker) + " " + inst::quote(launcher_));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cannot create the game directory " + blocker + "/tesselmoravine"), std::string::npos)
        << r.output;
}

TEST_F(Launcher, AGameDirectoryItMayNotWriteIsReported) {
    // Root may write anywhere, so as root the launcher runs as nobody; the
    // staged installation must then be open to others.
    const std::string xdg = scratch_.path() + "/xdg";
    fs::create_directories(xdg + "/tesselmoravine");
    fs::permissions(xdg + "/tesselmoravine", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
    fs::permissions(scratch_.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    std::string command = "XDG_DATA_HOME=" + inst::quote(xdg) + " " + inst::quote(launcher_);
    if (geteuid() == 0) command = "setpriv --reuid=65534 --regid=65534 --clear-groups env " + command;
    const auto r = inst::run(command);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("the game directory " + xdg + "/tesselmoravine is not writable"), std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::is_empty(xdg + "/tesselmoravine"));
}

// A disk too full for a record file (here a file-size limit of 0 or 2 bytes, the
// latter cutting the 4-byte moves record short) stops the launcher with a message
// and leaves no record file behind, empty, cut or temporary; once there is room,
// the next start copies the records whole.
TEST_F(Launcher, ARecordFileThatCannotBeWrittenWholeIsNotLeftBehind) {
    if (inst::run("command -v prlimit").status != 0) GTEST_SKIP() << "no prlimit (util-linux)";
    for (const int limit : {0, 2}) {
        const auto r = inst::run("env -u XDG_DATA_HOME HOME=" + inst::quote(home_) + " prlimit --fsize=" +
                                 std::to_string(limit) + " " + inst::quote(launcher_));
        EXPECT_EQ(r.status, 1) << limit << ": " << r.output;
        EXPECT_NE(r.output.find("cannot write the record file " + gameDir() + "/bigmove.dat"), std::string::npos)
            << limit << ": " << r.output;
        for (const auto& entry : fs::directory_iterator(gameDir())) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.ends_with(".dat") && !entry.is_symlink()) << limit << ": left " << name;
            EXPECT_FALSE(name.starts_with(".")) << limit << ": left " << name;
        }
    }
    ASSERT_NO_FATAL_FAILURE(launchToMenuAndQuit());
    expectInitialRecords({"bigmove.dat", "bigclock.dat", "smlmove.dat", "smlclock.dat"});
}

}  // namespace

#if HAVE_WINDOW
TEST_F(Launcher, WithWindowTheWindowProgramRunsTheMenuInTheGameDirectory) {
    e2e::Session s(inst::launcherOptions({launcher_, "--window"}, home_,
                                         {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "none"}}));
    std::error_code ec;
    const auto exe = [&](pid_t p) { return fs::read_symlink("/proc/" + std::to_string(p) + "/exe", ec).string(); };
    // The window program writes nothing to this terminal, so look rather than wait for output.
    const auto until = [](const std::function<bool()>& condition) {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            if (condition()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return condition();
    };
    pid_t menu = 0;
    // The menu, the installed zembrak through the game directory's link, runs there.
    ASSERT_TRUE(until([&] { return (menu = wt::childOf(s.pid())) > 0 && exe(menu) == installed("libexec/tesselmoravine/zembrak"); }))
        << s.dump();
    EXPECT_EQ(exe(s.pid()), installed("libexec/tesselmoravine/tesselmoravine-window"));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(menu) + "/cwd", ec).string(), fs::canonical(gameDir()).string());
    // Ended as a desktop ends it: the menu goes with it.
    kill(s.pid(), SIGTERM);
    const auto status = s.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{.exited = true, .code = 0}));
    // The window program ends only after its child has.
    EXPECT_EQ(exe(menu), "") << "the menu " << menu << " was left running";
}
#endif
