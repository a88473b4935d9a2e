// scripts/install-deps.sh against stand-ins for the package tools: what each mode
// asks apt to install, and that a player's build goes on where packages cannot be
// installed while the tests stop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/install/shell.h"
#include "tests/support/ptyharness.h"

namespace {

// dpkg-query knows every package but those in $FAKE_MISSING ("all": none at all);
// apt-get and sudo note their arguments in $FAKE_LOG (apt-get ends with
// $FAKE_APT_STATUS); id -u says $FAKE_UID.
constexpr const char* DPKG_QUERY = R"(#!/bin/sh
for package; do :; done
[ "$FAKE_MISSING" = all ] && exit 1
for p in $FAKE_MISSING; do
  [ "$p" = "$package" ] && exit 1
done
printf 'install ok installed'
)";
// Each call appends one line, so the log keeps the order of calls for Deps::run to parse. An unset
// or empty FAKE_APT_STATUS counts as success.
constexpr const char* APT_GET =
    "#!/bin/sh\necho \"apt-get $*\" >> \"$FAKE_LOG\"\nexit ${FAKE_APT_STATUS:-0}\n";
// After logging its own line it execs the command it was given, so an apt-get behind it is found
// in the same PATH and logs itself as well.
constexpr const char* SUDO = "#!/bin/sh\necho sudo >> \"$FAKE_LOG\"\nexec \"$@\"\n";
constexpr const char* ID = "#!/bin/sh\necho \"$FAKE_UID\"\n";

struct Tools {
    bool dpkg = true;  // the Debian package tools are there
    bool sudo = true;
};

struct Deps {
    e2e::ScratchDir dir;

    explicit Deps(Tools tools = {}) {
        tool("id", ID);
        // The real grep is reached by its full path, because PATH holds nothing but this
        // directory.
        tool("grep", "#!/bin/sh\nexec /bin/grep \"$@\"\n");
        if (tools.dpkg) {
            tool("dpkg-query", DPKG_QUERY);
            tool("apt-get", APT_GET);
        }
        if (tools.sudo) tool("sudo", SUDO);
    }
    void tool(const std::string& name, const char* script) const {
        dir.write(name, script);
        chmod(dir.file(name).c_str(), 0755);
    }

    struct Result {
        int status;
        std::string output;
        std::vector<std::string> installed;  // the packages apt-get install was given
        bool updated = false, throughSudo = false;
    };
    // Runs the script once and rebuilds what it did from the log. The log is not emptied between
    // runs, so a second run on the same Deps also reports the first one's packages; a test that
    // checks installed, updated or throughSudo needs a fresh Deps. The default uid 0 plays root.
    Result run(const std::string& mode, const std::string& missing = "all", int uid = 0,
               int aptStatus = 0) const {
        // The mode is the one text left unquoted, so an empty mode passes no argument at all
        // rather than an empty one. bash is named by its full path because the replaced PATH does
        // not contain it.
        const std::string command =
            "PATH=" + inst::quote(dir.path()) + " FAKE_LOG=" + inst::quote(dir.file("log")) +
            " FAKE_MISSING=" + inst::quote(missing) + " FAKE_UID=" + std::to_string(uid) +
            " FAKE_APT_STATUS=" + std::to_string(aptStatus) + " /bin/bash " +
            inst::quote(SOURCE_DIR "/scripts/install-deps.sh") + " " + mode;
        const inst::CommandResult r = inst::run(command);
        Result result{r.status, r.output, {}};
        std::istringstream log(dir.read("log"));
        for (std::string line; std::getline(log, line);) {
            if (line == "sudo") result.throughSudo = true;
            if (line.starts_with("apt-get update")) result.updated = true;
            // Only lines where install directly follows apt-get count; an option placed between
            // the two would hide the packages from the tests.
            if (!line.starts_with("apt-get install")) continue;
            // "apt-get install" is 15 characters long, so the rest holds options and packages:
            // from "apt-get install -y g++ make" the loop drops -y and keeps g++ and make.
            std::istringstream words(line.substr(15));
            for (std::string w; words >> w;)
                if (!w.starts_with("-")) result.installed.push_back(w);
        }
        return result;
    }
};

bool has(const std::vector<std::string>& list, const std::string& p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

// What building and playing need: the compiler, CMake, pkg-config, ncurses, SDL2.
const std::vector<std::string> BUILD_AND_PLAY = {"g++",        "cmake",          "make",
                                                 "pkg-config", "libncurses-dev", "libsdl2-dev"};
// What only the tests need.
const std::vector<std::string> TESTS_ONLY = {"libgtest-dev", "libvterm-dev"};

// Puts a space before each item but the first, for readable failure messages.
std::string joined(const std::vector<std::string>& list) {
    std::string s;
    for (const auto& p : list) s += (s.empty() ? "" : " ") + p;
    return s;
}

TEST(InstallDeps, PlayInstallsWhatBuildingAndPlayingNeedAndNoTestTools) {
    Deps d;
    const auto r = d.run("play");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.updated);
    for (const auto& p : BUILD_AND_PLAY) EXPECT_TRUE(has(r.installed, p)) << p << ": " << joined(r.installed);
    for (const auto& p : TESTS_ONLY) EXPECT_FALSE(has(r.installed, p)) << p;
}

TEST(InstallDeps, TestsInstallEverything) {
    // The empty mode starts the script without an argument, which must do the same as "test".
    for (const std::string mode : {"test", ""}) {
        SCOPED_TRACE("mode '" + mode + "'");
        Deps d;
        const auto r = d.run(mode);
        EXPECT_EQ(r.status, 0) << r.output;
        for (const auto& p : BUILD_AND_PLAY) EXPECT_TRUE(has(r.installed, p)) << p;
        for (const auto& p : TESTS_ONLY) EXPECT_TRUE(has(r.installed, p)) << p;
    }
}

TEST(InstallDeps, OnlyWhatIsMissingAndNothingWhenNothingIs) {
    Deps d;
    // Both packages are missing, but libgtest-dev serves only the tests, so play must not ask for
    // it.
    EXPECT_EQ(d.run("play", "libsdl2-dev libgtest-dev").installed, std::vector<std::string>{"libsdl2-dev"});
    Deps t;
    // The vectors are compared in order, so this also fixes the order in which the script names
    // the two packages.
    EXPECT_EQ(t.run("test", "libsdl2-dev libgtest-dev").installed,
              (std::vector<std::string>{"libsdl2-dev", "libgtest-dev"}));

    for (const std::string mode : {"play", "test"}) {
        Deps all;
        const auto none = all.run(mode, "");
        EXPECT_EQ(none.status, 0) << mode << ": " << none.output;
        EXPECT_FALSE(none.updated) << mode;
        EXPECT_TRUE(none.installed.empty()) << mode << ": " << joined(none.installed);
    }
}

TEST(InstallDeps, NotRootGoesThroughSudo) {
    Deps d;
    const auto r = d.run("play", "all", 1000);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.throughSudo);
    EXPECT_TRUE(has(r.installed, "libsdl2-dev"));
}

// A player's build goes on with what is there (silent, or stopped by the build
// itself naming what it lacks); the tests stop at once.
TEST(InstallDeps, WhereNothingCanBeInstalledPlayGoesOnAndTestsStop) {
    struct Case {
        const char* name;
        Tools tools;
        int uid, aptStatus;
        const char* says;
    };
    // Each case breaks one thing and leaves the other tools in place. The "no sudo" case also
    // needs a uid other than 0, since root could install without sudo; "apt fails" runs as root
    // and gets 100 from each apt-get call.
    const Case cases[] = {
        {"apt fails", {}, 0, 100, "Could not install"},
        {"no sudo", {.sudo = false}, 1000, 0, "no sudo"},
        {"not Debian", {.dpkg = false}, 0, 0, "No Debian package tools"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deps d(c.tools);
        // Both modes run on the same Deps and so share one log; only the exit status and the
        // output are compared, which belong to a single run.
        const auto play = d.run("play", "all", c.uid, c.aptStatus);
        EXPECT_EQ(play.status, 0) << play.output;
        EXPECT_NE(play.output.find(c.says), std::string::npos) << play.output;
        const auto test = d.run("test", "all", c.uid, c.aptStatus);
        EXPECT_EQ(test.status, 1) << test.output;
        EXPECT_NE(test.output.find(c.says), std::string::npos) << test.output;
    }
}

TEST(InstallDeps, UnknownModeIsRefused) {
    Deps d;
    const auto r = d.run("everything");
    // Status 2 sets a wrong argument apart from the 1 that a failed installation gives in test
    // mode.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.installed.empty());
}

}  // namespace
