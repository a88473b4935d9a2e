// The Debian package made by cpack: its dependencies, its files (the small
// puzzle's among them), and the game started from wherever the package is unpacked.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/install/installtools.h"
#include "tests/support/ptyharness.h"

namespace fs = std::filesystem;

namespace {

// SetUp runs before each test, so each one builds its own package in its own scratch directory.
// buildDebianPackage returns the first .deb it meets there, so the directory must hold no other.
// If it throws, the test fails without running its body.
class DebianPackage : public ::testing::Test {
protected:
    void SetUp() override { package_ = inst::buildDebianPackage(scratch_.path()); }
    e2e::ScratchDir scratch_;
    std::string package_;
};

// Finds the first line that starts, after optional spaces, with the name and a colon, and returns
// the rest of it: " Section: games" gives "games". Anchoring at the line start keeps "Version"
// from matching inside a longer field name. A missing field and an empty one both give "". The
// name goes into the pattern as it is, so it must hold no regex characters.
std::string field(const std::string& info, const std::string& name) {
    std::smatch m;
    if (std::regex_search(info, m, std::regex("(^|\n) *" + name + ": ([^\n]*)"))) return m[2];
    return "";
}

TEST_F(DebianPackage, DependsOnTheLibrariesTheProgramsUse) {
    const auto info = inst::run("dpkg-deb -I " + inst::quote(package_));
    ASSERT_EQ(info.status, 0) << info.output;
    // The patterns below start with (^|, ) so that a package name matches only at the start of an
    // entry in the comma-separated list, not in the middle of another name.
    const std::string depends = field(info.output, "Depends");
    EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libc6 \(>= [0-9.]+\))"))) << depends;
    // Either library satisfies this, with any number after its name, since both the split and the
    // number depend on the distribution.
    EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )(libtinfo|libncursesw)[0-9]+\b)"))) << depends;
    EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libstdc\+\+[0-9]+\b)"))) << depends;
    // Compared with the build setting rather than just expected: a build without SDL2 must not
    // name the library either.
    EXPECT_EQ(std::regex_search(depends, std::regex(R"((^|, )libsdl2-2\.0-0\b)")), HAVE_SDL2 != 0) << depends;
    // The window's VGA font is read from console-data at run time.
    EXPECT_EQ(std::regex_search(depends, std::regex(R"((^|, )console-data(,|$))")), HAVE_WINDOW != 0)
        << depends;
    EXPECT_EQ(field(info.output, "Section"), "games");
    EXPECT_EQ(field(info.output, "Package"), "tesselmoravine");
    EXPECT_EQ(field(info.output, "Version"), TESSELMORAVINE_VERSION);
    // Only that the field is there and has text; its wording is free.
    EXPECT_NE(field(info.output, "Maintainer"), "");
    EXPECT_NE(field(info.output, "Description"), "");
}

TEST_F(DebianPackage, HoldsTheLauncherTheProgramsAndTheData) {
    const auto contents = inst::run("dpkg-deb -c " + inst::quote(package_));
    ASSERT_EQ(contents.status, 0) << contents.output;
    // Paths as they appear in the archive, without the leading "./" that the search below adds.
    // The check goes one way: further files in the package do not fail it.
    std::vector<std::string> expected = {"usr/bin/tesselmoravine",
                                         "usr/libexec/tesselmoravine/zembrak",
                                         "usr/libexec/tesselmoravine/vorlith",
                                         "usr/share/tesselmoravine/initial/bigmove.dat",
                                         "usr/share/tesselmoravine/initial/bigclock.dat",
                                         "usr/share/man/man6/tesselmoravine.6.gz",
                                         "usr/share/applications/tesselmoravine.desktop"};
    for (int n = 1; n <= 7; ++n)
        expected.push_back("usr/share/tesselmoravine/bigclr" + std::to_string(n) + ".dat");
    // An ordinary if, so HAVE_WINDOW must be defined as a number even in a build without the
    // window.
    if (HAVE_WINDOW) expected.push_back("usr/libexec/tesselmoravine/tesselmoravine-window");
    // In the listing a path follows a space and ends its line. Searching for both ends rules out a
    // longer path with the same beginning, and also a symbolic link, whose line goes on with " ->
    // " and its target.
    for (const auto& path : expected)
        EXPECT_NE(contents.output.find(" ./" + path + "\n"), std::string::npos) << path << "\n"
                                                                                << contents.output;
}

// Debian's copyright file: the MIT licence of the suite, and the console font
// the window reads from console-data and the browser page embeds, with its terms.
TEST_F(DebianPackage, CarriesItsCopyrightFile) {
    const std::string root = scratch_.path() + "/unpacked";
    // dpkg -x only extracts the files: nothing is registered as installed, no maintainer script
    // runs and root is not needed.
    const auto unpack = inst::run("dpkg -x " + inst::quote(package_) + " " + inst::quote(root));
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    const auto copyright = inst::run("cat " + inst::quote(root + "/usr/share/doc/tesselmoravine/copyright"));
    ASSERT_EQ(copyright.status, 0) << copyright.output;
    // Each text may stand anywhere in the file; which paragraph it belongs to is not checked.
    for (const char* wanted : {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
                               "Copyright: 2026 The TESSELMORAVINE developers", "License: Expat",
                               "default8x16", "console-data", "License: GPL-2"})
        EXPECT_NE(copyright.output.find(wanted), std::string::npos) << wanted << "\n" << copyright.output;
}

TEST_F(DebianPackage, UnpackedAnywhereTheLauncherStartsTheMenu) {
    const std::string root = scratch_.path() + "/unpacked", home = scratch_.path() + "/home";
    // The session uses home as its working directory as well as HOME, so it has to exist before
    // the launcher starts.
    fs::create_directory(home);
    const auto unpack = inst::run("dpkg -x " + inst::quote(package_) + " " + inst::quote(root));
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    e2e::Session s(inst::launcherOptions({root + "/usr/bin/tesselmoravine"}, home));
    EXPECT_EQ(inst::playToMenuAndQuit(s), "");
    // The launcher makes this link when it starts, so it can be checked only after the session. It
    // lies under .local/share because launcherOptions unsets XDG_DATA_HOME.
    const fs::path menu = home + "/.local/share/tesselmoravine/zembrak";
    ASSERT_TRUE(fs::is_symlink(menu));
    // Both sides are resolved, so a symbolic link within the scratch path itself makes no
    // difference; a dangling menu link makes canonical throw and fails the test.
    EXPECT_EQ(fs::canonical(menu), fs::canonical(root + "/usr/libexec/tesselmoravine/zembrak"));
}

}  // namespace

// --- the small puzzle ------------------------------------------------------------

namespace {

// Uses no fixture, so it makes its own scratch directory and package; the listing is searched in
// the same way as for the large puzzle.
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
