// vorlith's error trap in a real terminal, with faults injected into the real
// system calls: a drive that is not ready while the menu program is started
// after Esc, and errors that end the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
using fixtures::Span;

using Env = std::vector<std::pair<std::string, std::string>>;

Env preload(Env faults) {
    faults.emplace_back("LD_PRELOAD", FAULTINJECT_LIB);
    faults.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    return faults;
}

struct Puzzle {
    e2e::ScratchDir dir;
    e2e::Session session;

    Puzzle(const fixtures::Game& game, const Env& env) : session(prepare(dir, game, env)) {}

    static e2e::Options prepare(const e2e::ScratchDir& dir, const fixtures::Game& game, Env env) {
        fixtures::layOut(dir, game);
        // "@log" stands for the fault log in the game directory, known only now.
        for (auto& [name, value] : env)
            if (value == "@log") value = dir.file("fault.log");
        return {.argv = {"./vorlith"}, .env = env, .workdir = dir.path()};
    }

    bool playing() {
        return session.waitFor([&] { return session.pageText(23, 29, 10) == "Esc = MENU"; });
    }
    // The failures the library injected, one line each.
    std::vector<std::string> faultLog() const {
        std::istringstream in(dir.read("fault.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool promptShown() const {
        return session.pageText(1, 26, 14) == "DISK NOT READY" && session.pageText(2, 30, 7) == "CORRECT" &&
               session.pageText(3, 30, 8) == "and type" && session.pageText(4, 29, 10) == "RETURN key" &&
               session.cursorVisible();
    }
    // A key other than Return at the prompt rings the bell and changes nothing.
    bool ringsAtThePrompt(const std::string& key) {
        const int before = session.bells();
        session.send(key);
        return session.waitFor([&] { return session.bells() == before + 1; });
    }
};

// After Esc the playing screen is gone; "Please Wait!" blinks yellow and the prompt
// stands at the top right in the colours current then, light grey on black.
const std::vector<Span> PROMPT_SCREEN = {
    {12, 14, "Please Wait!", -1, 0}, {1, 26, "DISK NOT READY", 7, 0}, {2, 30, "CORRECT", 7, 0},
    {3, 30, "and type", 7, 0},       {4, 29, "RETURN key", 7, 0},
};

TEST(DriveNotReady, StartingTheMenuPromptsUntilTheDriveIsBackThenStartsIt) {
    Puzzle p({}, preload({{"FAULT_PATH", "zembrak"},
                          {"FAULT_OP", "open"},
                          {"FAULT_ERRNO", "ENOMEDIUM"},
                          {"FAULT_COUNT", "2"},
                          {"FAULT_LOG", "@log"}}));
    auto& s = p.session;
    ASSERT_TRUE(p.playing()) << s.dump();
    const pid_t pid = s.pid();
    const std::string puzzleExe = fixtures::builtProgram(VORLITH);

    s.send(keys::ESC);
    ASSERT_TRUE(s.waitFor([&] { return p.promptShown(); })) << s.dump();
    EXPECT_EQ(fixtures::pageMismatches(s, PROMPT_SCREEN, 25), "") << s.dump();
    EXPECT_EQ(s.cursorRow(), 4);
    EXPECT_EQ(s.pageCursorCol(), 39);  // just after "RETURN key"
    EXPECT_EQ(p.faultLog(), std::vector<std::string>{"open zembrak ENOMEDIUM"});
    EXPECT_EQ(fixtures::processExe(pid), puzzleExe);

    // Every key but Return only rings the bell; the prompt stays and nothing is retried.
    for (const std::string& key :
         {std::string("x"), std::string(" "), keys::F(1), keys::ESC, keys::UP, std::string("2")}) {
        ASSERT_TRUE(p.ringsAtThePrompt(key)) << "key " << testing::PrintToString(key) << "\n" << s.dump();
        EXPECT_TRUE(p.promptShown()) << s.dump();
    }
    EXPECT_EQ(p.faultLog().size(), 1u);

    // Return while the drive is still not ready: a second attempt fails, and the
    // prompt is back, waiting again (a key other than Return rings there).
    const int bellsBefore = s.bells();
    s.send(keys::RETURN);
    ASSERT_TRUE(s.waitFor([&] { return p.faultLog().size() == 2 && p.promptShown(); })) << s.dump();
    EXPECT_EQ(p.faultLog()[1], "open zembrak ENOMEDIUM");
    ASSERT_TRUE(p.ringsAtThePrompt("q")) << s.dump();
    EXPECT_EQ(s.bells(), bellsBefore + 1) << "Return itself rings no bell";
    EXPECT_EQ(fixtures::pageMismatches(s, PROMPT_SCREEN, 25), "") << s.dump();
    EXPECT_EQ(fixtures::processExe(pid), puzzleExe);

    // The drive is back: Return starts the menu in this same process.
    s.send(keys::RETURN);
    ASSERT_TRUE(s.waitFor([&] {
        return s.pageText(2, 14, 14) == "TESSELMORAVINE" && s.pageText(18, 5, 8) == "SELECT :";
    })) << s.dump();
    EXPECT_EQ(s.pid(), pid);
    EXPECT_TRUE(s.running());
    EXPECT_EQ(fixtures::processExe(pid), fixtures::builtProgram(ZEMBRAK));
    EXPECT_EQ(p.faultLog().size(), 2u);
    // The menu draws its own screen: nothing of the prompt is left.
    EXPECT_EQ(s.pageText(1, 30, 10), "          ");
    EXPECT_EQ(s.pageText(3, 30, 8), "        ");
}

// Errors other than a drive that is not ready: the bell, the message at the top
// left, then the end, with status 0 and the terminal given back.
struct EndCase {
    const char* name;
    fixtures::Game game;
    bool pressEsc;  // the error comes when Esc starts the menu
};

class Terminating : public testing::TestWithParam<EndCase> {};

TEST_P(Terminating, ShowsTheMessageAndEndsWithTheTerminalRestored) {
    const EndCase& c = GetParam();
    Puzzle p(c.game, {});
    auto& s = p.session;
    if (c.pressEsc) {
        ASSERT_TRUE(p.playing()) << s.dump();
        s.send(keys::ESC);
    }
    ASSERT_TRUE(s.waitForPageText(1, 1, "UNDEFINED ERROR, terminating program")) << s.dump();
    EXPECT_GE(s.bells(), 1);
    if (c.pressEsc) {
        EXPECT_EQ(s.pageText(12, 14, 12), "Please Wait!") << s.dump();
    }
    EXPECT_EQ(s.waitExit(), (e2e::ExitStatus{.exited = true, .code = 1}));  // an end by error
    ASSERT_TRUE(s.waitFor([&] { return !s.altScreen(); })) << s.dump();
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.bells(), 1);
}

INSTANTIATE_TEST_SUITE_P(Errors, Terminating,
                         testing::Values(EndCase{"MenuProgramMissing", {.zembrak = false}, true},
                                         EndCase{"PatternFilesMissing", {.patterns = false}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pattern files that are no regular files of a sane size (each of the seven a
// FIFO, a link to a device that never ends, a huge sparse file): the game ends
// at once through the trap, as for a missing file, instead of hanging on "Please
// Wait!" or filling the memory.
class HostilePatternFile : public testing::TestWithParam<const char*> {};

TEST_P(HostilePatternFile, EndsThroughTheTrapAtOnce) {
    const std::string kind = GetParam();
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {.patterns = false});
    const std::string records = dir.read("bigmove.dat") + dir.read("bigclock.dat");
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "bigclr" + std::to_string(n) + ".dat";
        const std::string path = dir.file(name);
        if (kind == "fifo") {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else if (kind == "device") {
            ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
        } else {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);
            ::close(fd);
        }
    }
    e2e::Session s({.argv = {"./vorlith"}, .workdir = dir.path()});
    ASSERT_TRUE(s.waitForPageText(1, 1, "UNDEFINED ERROR, terminating program")) << s.dump();
    EXPECT_EQ(s.waitExit(), (e2e::ExitStatus{.exited = true, .code = 1}));
    EXPECT_EQ(dir.read("bigmove.dat") + dir.read("bigclock.dat"), records);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostilePatternFile, testing::Values("fifo", "device", "sparse"));

}  // namespace
