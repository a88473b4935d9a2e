// The small puzzle in a staged installation and in the Debian package: brenquo,
// its pattern files and initial records are installed; the launcher links and
// copies them into the player's game directory like the large puzzle's, but a
// brenquo the player put there themselves is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/install/installtools.h"
#include "tests/install/stagedinstall.h"
#include "tests/support/ptyharness.h"

namespace fs = std::filesystem;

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

TEST(SmallPackage, HoldsBrenquoItsPatternFilesAndItsInitialRecords) {
    e2e::ScratchDir scratch;
    const std::string package = inst::buildDebianPackage(scratch.path());
    const auto contents = inst::run("dpkg-deb -c " + inst::quote(package));
    ASSERT_EQ(contents.status, 0) << contents.output;
    std::vector<std::string> expected = {"usr/libexec/tesselmoravine/brenquo",
                                         "usr/share/tesselmoravine/initial/smlmove.dat",
                                         "usr/share/tesselmoravine/initial/smlclock.dat"};
    for (int n = 1; n <= 7; ++n)
        expected.push_back("usr/share/tesselmoravine/smlclr" + std::to_string(n) + ".dat");
    for (const auto& path : expected)
        EXPECT_NE(contents.output.find(" ./" + path + "\n"), std::string::npos) << path << "\n"
                                                                                << contents.output;
}

}  // namespace
