// The launcher of a staged installation (DESTDIR): the player's game directory,
// made once and kept, the menu started in it, and the refusals; the small puzzle's
// program, pattern files and records linked and copied like the large one's, a
// brenquo of the player's own left alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
    { std::ofstream(gameDir() + "/bigmove.dat", std::ios::binary | std::ios::trunc) << record; }
    fs::remove(gameDir() + "/zembrak");
    fs::create_symlink("/nonexistent/tesselmoravine/zembrak", gameDir() + "/zembrak");
    fs::remove(gameDir() + "/bigclock.dat");
    struct stat before {};
    ASSERT_EQ(stat(gameDir().c_str(), &before), 0);

    ASSERT_NO_FATAL_FAILURE(launchToMenuAndQuit());
    struct stat after {};
    ASSERT_EQ(stat(gameDir().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the game directory was made again";
    EXPECT_EQ(inst::readFile(gameDir() + "/bigmove.dat"), record);
    EXPECT_EQ(linkTarget("zembrak"), installed("libexec/tesselmoravine/zembrak"));
    EXPECT_EQ(inst::readFile(gameDir() + "/bigclock.dat"), inst::readFile(DATA_DIR "/initial/bigclock.dat"));
}

// The programs killed where they cannot put the terminal back themselves (kill
// -9), in the menu or in the puzzle the menu handed over to: the launcher puts
// it back, its modes, the main screen, the cursor, mouse reporting and the
// keypad mode off, and ends as they did.
TEST_F(Launcher, PutsTheTerminalBackWhenTheProgramsAreKilled) {
    for (const bool inThePuzzle : {false, true}) {
        SCOPED_TRACE(inThePuzzle ? "in the large puzzle" : "in the menu");
        e2e::Session s(inst::launcherOptions({launcher_}, home_));
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :" && s.cursorVisible(); }))
            << s.dump();
        if (inThePuzzle) {
            s.send("2");
            ASSERT_TRUE(s.waitForPageContains("Esc = MENU")) << s.dump();
        }
        ASSERT_TRUE(s.altScreen());
        ASSERT_TRUE(s.mouseReporting());
        // The programs run as the launcher's child (one process across the hand-over).
        std::ifstream children("/proc/" + std::to_string(s.pid()) + "/task/" + std::to_string(s.pid()) +
                               "/children");
        pid_t program = 0;
        ASSERT_TRUE(children >> program) << "the launcher has no child";
        const std::size_t before = s.output().size();
        ASSERT_EQ(kill(program, SIGKILL), 0);

        const auto status = s.waitExit(5s);
        ASSERT_TRUE(status) << s.dump();
        EXPECT_EQ(*status, (e2e::ExitStatus{false, -1, SIGKILL})) << e2e::describe(*status);
        EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible() && !s.mouseReporting(); }, 2s))
            << s.dump();
        const termios modes = s.ttyModes();
        EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
        EXPECT_NE(modes.c_iflag & ICRNL, 0u);
        std::string after;
        for (std::size_t i = before; i < s.output().size(); ++i) after += s.output()[i].bytes;
        EXPECT_NE(after.find("\x1b[?1l"), std::string::npos) << "the keypad mode was left on";
    }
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
    const auto version =
        inst::run("HOME=" + inst::quote(home_) + " " + inst::quote(launcher_) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "tesselmoravine " TESSELMORAVINE_VERSION "\n");
    const auto help = inst::run("HOME=" + inst::quote(home_) + " " + inst::quote(launcher_) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: tesselmoravine"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find(gameDir()), std::string::npos) << "help names the game directory\n"
                                                              << help.output;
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
    EXPECT_NE(r.output.find("cannot create the game directory " + blocker + "/tesselmoravine"),
              std::string::npos)
        << r.output;
}

TEST_F(Launcher, AGameDirectoryItMayNotWriteIsReported) {
    // Root may write anywhere, so as root the launcher runs as nobody; the
    // staged installation must then be open to others.
    const std::string xdg = scratch_.path() + "/xdg";
    fs::create_directories(xdg + "/tesselmoravine");
    fs::permissions(xdg + "/tesselmoravine", fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(scratch_.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    std::string command = "XDG_DATA_HOME=" + inst::quote(xdg) + " " + inst::quote(launcher_);
    if (geteuid() == 0) command = "setpriv --reuid=65534 --regid=65534 --clear-groups env " + command;
    const auto r = inst::run(command);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("the game directory " + xdg + "/tesselmoravine is not writable"),
              std::string::npos)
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
        const auto r = inst::run("env -u XDG_DATA_HOME HOME=" + inst::quote(home_) +
                                 " prlimit --fsize=" + std::to_string(limit) + " " + inst::quote(launcher_));
        EXPECT_EQ(r.status, 1) << limit << ": " << r.output;
        EXPECT_NE(r.output.find("cannot write the record file " + gameDir() + "/bigmove.dat"),
                  std::string::npos)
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
    const auto exe = [&](pid_t p) {
        return fs::read_symlink("/proc/" + std::to_string(p) + "/exe", ec).string();
    };
    const auto cwd = [&](pid_t p) {
        return fs::read_symlink("/proc/" + std::to_string(p) + "/cwd", ec).string();
    };
    // The window program writes nothing to this terminal, so look rather than wait for output.
    const auto until = [](const std::function<bool()>& condition) {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            if (condition()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return condition();
    };
    // The launcher becomes the installed window program, which plays the menu in
    // its own process in the game directory, where the records are.
    ASSERT_TRUE(until([&] {
        return exe(s.pid()) == installed("libexec/tesselmoravine/tesselmoravine-window");
    })) << s.dump();
    ASSERT_TRUE(until([&] { return cwd(s.pid()) == fs::canonical(gameDir()).string(); })) << cwd(s.pid());
    const std::string records =
        inst::readFile(gameDir() + "/bigmove.dat") + "|" + inst::readFile(gameDir() + "/bigclock.dat");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(s.waitExit(0ms)) << "the window program ended by itself: " << s.dump();
    EXPECT_EQ(wt::childOf(s.pid()), 0) << "the programs run in the window program itself";
    // Ended as a desktop ends it: the programs with it, the records as they were.
    kill(s.pid(), SIGTERM);
    const auto status = s.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(inst::readFile(gameDir() + "/bigmove.dat") + "|" + inst::readFile(gameDir() + "/bigclock.dat"),
              records);
}
#endif

// --- the small puzzle ------------------------------------------------------------

namespace {

class SmallInstall : public inst::StagedInstall {};

TEST_F(SmallInstall, TheLauncherLinksBrenquoAndItsPatternsAndCopiesItsRecords) {
    launchToMenuAndQuit();
    EXPECT_EQ(linkTarget("brenquo"), installed("libexec/tesselmoravine/brenquo"));
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "smlclr" + std::to_string(n) + ".dat";
        EXPECT_EQ(linkTarget(name), installed("share/tesselmoravine/" + name)) << name;
        EXPECT_EQ(inst::readFile(gameDir() + "/" + name), inst::readFile(DATA_DIR "/" + name)) << name;
    }
    expectInitialRecords({"smlmove.dat", "smlclock.dat"});

    // The player's small records are kept on the next start; a lost one comes back.
    const std::string record("\x0b\x00  ", 4);
    std::ofstream(gameDir() + "/smlmove.dat", std::ios::binary | std::ios::trunc) << record;
    fs::remove(gameDir() + "/smlclock.dat");
    launchToMenuAndQuit();
    EXPECT_EQ(inst::readFile(gameDir() + "/smlmove.dat"), record);
    EXPECT_EQ(inst::readFile(gameDir() + "/smlclock.dat"), inst::readFile(DATA_DIR "/initial/smlclock.dat"));
}

TEST_F(SmallInstall, ALinkOfAnOldInstallationIsRenewed) {
    launchToMenuAndQuit();
    // Both links into a removed installation, as an older one would have left them.
    for (const char* program : {"zembrak", "brenquo"}) {
        fs::remove(gameDir() + "/" + program);
        fs::create_symlink(std::string("/nonexistent/tesselmoravine/") + program, gameDir() + "/" + program);
    }
    launchToMenuAndQuit();
    EXPECT_EQ(linkTarget("brenquo"), installed("libexec/tesselmoravine/brenquo"));
}

TEST_F(SmallInstall, ABrenquoOfThePlayersOwnIsLeftAlone) {
    struct Case {
        const char* what;
        bool asLink;  // a link of the player's to a program elsewhere, or a file
    };
    for (const Case& c : {Case{"a program file", false}, Case{"a link to a program elsewhere", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(gameDir());
        fs::create_directories(gameDir());
        const std::string own = scratch_.path() + "/my-small-puzzle";
        { std::ofstream(own) << "#!/bin/sh\necho mine\n"; }
        fs::permissions(own, fs::perms::owner_all);
        if (c.asLink)
            fs::create_symlink(own, gameDir() + "/brenquo");
        else
            fs::copy_file(own, gameDir() + "/brenquo");
        launchToMenuAndQuit();
        if (c.asLink) {
            EXPECT_EQ(fs::read_symlink(gameDir() + "/brenquo").string(), own);
        } else {
            EXPECT_FALSE(fs::is_symlink(gameDir() + "/brenquo"));
            EXPECT_EQ(inst::readFile(gameDir() + "/brenquo"), "#!/bin/sh\necho mine\n");
        }
        // Everything else is laid out as usual.
        EXPECT_EQ(linkTarget("vorlith"), installed("libexec/tesselmoravine/vorlith"));
        EXPECT_EQ(linkTarget("smlclr1.dat"), installed("share/tesselmoravine/smlclr1.dat"));
    }
}

}  // namespace
