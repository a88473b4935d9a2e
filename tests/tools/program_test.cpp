// The patterntool program itself: its exit status and what it prints.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/files.h"
#include "tests/support/scratchdir.h"
#include "tests/tools/fixtures.h"
#include "tools/check.h"

namespace {

// Every test here starts the built tool as a separate process through run() and judges it from
// outside, by exit status, printed text and files left on disk. Input files go into a scratch
// directory first, because the tool takes paths. Expected values come from the same library called
// in-process, so a test compares the program with the builder and checker instead of with stored
// output. Status 0 stands for success, 1 for a refused or failed file and 2 for arguments the tool
// does not understand.
struct Outcome {
    int status;
    std::string output;
};

// PATTERNTOOL must be defined by the build as a string literal. Folding stderr into stdout lets a
// test find a message whichever stream it was printed on.
Outcome run(const std::string& arguments) {
    const std::string command = std::string(PATTERNTOOL) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[4096];
    // Read to end of file before pclose, since a tool with more output than the pipe holds would
    // otherwise never finish writing.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    // The process waited for is the shell, so a tool that aborts gives either -1 or the shell's
    // 128 plus the signal number. Neither can be mistaken for the 1 or 2 that the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class Program : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = (dir_ / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before a test hands the path to the tool. Binary mode keeps CR LF as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Must stay above dir_, whose initializer calls scratch_.path(); members are initialized in
    // order of declaration.
    support::ScratchDir scratch_;
    std::filesystem::path dir_{scratch_.path()};
};

// What is not a pattern file of a sane size is refused with a message and status
// 1, at once: no abort on a directory, no wait on a FIFO, no endless read of a device.
TEST_F(Program, FilesThatAreNoRegularFileOrTooLargeAreRefusedWithAMessage) {
    const std::string fifo = (dir_ / "fifo.dat").string();
    // Nobody ever opens the writing end, so a tool that simply opened this path for reading would
    // block and hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // One byte over the limit, the smallest size that has to be refused.
    const std::string huge = write("huge.dat", std::string(con::TEXT_FILE_LIMIT + 1, 'x'));
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir_.string(), "not a regular file"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {huge, "larger than a pattern file can be"},
        {(dir_ / "missing.dat").string(), "No such file or directory"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"show ", "build "}) {
            // show takes just the path, while build also needs a seed and an output name; without
            // them it could fail over its arguments before reaching the file.
            const std::string args = command == std::string("show ") ? c.path : c.path + " 1 out.dat";
            const Outcome out = run(command + args);
            EXPECT_EQ(out.status, 1) << command << c.path << ": " << out.output;
            EXPECT_EQ(out.output, "patterntool: cannot read " + c.path + ": " + c.why + "\n") << command;
        }
        const Outcome checked = run("check " + c.path);
        EXPECT_EQ(checked.status, 1) << c.path << ": " << checked.output;
        EXPECT_EQ(checked.output, c.path + ": cannot be read: " + c.why + "\n");
    }
}

TEST_F(Program, CheckFailsNamingFileRecordAndFault) {
    const std::string good = write("good.dat", fixture::join(fixture::heartRecords()));
    auto records = fixture::heartRecords();
    // A record has a single hole mark, so painting over it leaves none. Index 5 is record 6 in the
    // messages, which count from 1.
    fixture::colorOf(records[5], fixture::holeOf(records[5])) = 1;
    const std::string bad = write("bad.dat", fixture::join(records));

    const Outcome ok = run("check " + good);
    EXPECT_EQ(ok.status, 0) << ok.output;

    // One bad file fails the whole call, yet the good file must still get its own line.
    const Outcome failed = run("check " + good + " " + bad);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find(bad + ": record 6: no hole mark"), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find(good + ": good"), std::string::npos) << failed.output;
    EXPECT_EQ(failed.output.find("BELOW"), std::string::npos) << failed.output;
}

// Each start's figure beside the picture's average; a start below two thirds of
// it is flagged and fails the check.
TEST_F(Program, CheckPrintsEachStartsFigureAndFlagsTheEasyOnes) {
    auto records = fixture::heartRecords();
    records[1] = records[0];  // record 2: one slide from the picture
    // The hole's home is cell 25. Copying cell 24's colour there and then marking 24 as the hole
    // equals one slide; the copy has to come first, or the colour would be lost.
    fixture::colorOf(records[1], 25) = fixture::colorOf(records[1], 24);
    fixture::colorOf(records[1], 24) = 8;
    const std::string file = write("easy.dat", fixture::join(records));
    tool::StartFigures figures;
    // The result is ignored because the easy start makes this check fail too; only the figures are
    // wanted. There are 23 of them, one for each record after the picture.
    tool::checkPatternFile(fixture::join(records), &figures);
    ASSERT_EQ(figures.starts.size(), 23u);

    const Outcome out = run("check " + file);
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.output.find(file + ": lower bound of a random deal, on average " +
                              tool::oneDecimal(figures.average) +
                              " (two thirds: " + tool::oneDecimal(figures.average * 2 / 3) + ")\n"),
              std::string::npos)
        << out.output;
    EXPECT_NE(out.output.find(file + ": record 2: lower bound 1  BELOW TWO THIRDS\n"), std::string::npos)
        << out.output;
    for (const auto& [record, figure] : figures.starts) {
        if (record == 2) continue;
        // The newline directly after the figure matters: a start wrongly flagged as too easy would
        // have more text there and not match.
        EXPECT_NE(out.output.find(file + ": record " + std::to_string(record) + ": lower bound " +
                                  std::to_string(figure) + "\n"),
                  std::string::npos)
            << record << "\n"
            << out.output;
    }
    EXPECT_NE(out.output.find(file + ": record 2: lower bound 1 is below two thirds"), std::string::npos)
        << out.output;
}

// A picture with too few arrangements for 23 different starts worth solving: the
// build says so and writes nothing.
TEST_F(Program, BuildRefusesAPictureItCannotScramble) {
    // Eight equal squares and a hole differ only in where the hole is. That makes 9 arrangements,
    // 8 besides the picture, far short of 23.
    const std::string source = write("plain.txt", "name plain\nb b b\nb b b\nb b b\n");
    const std::string out = (dir_ / "plain.dat").string();
    const Outcome refused = run("build " + source + " 3 " + out);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("refused: record"), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Program, BuildWritesWhatTheBuilderMakes) {
    // The same picture as fixture::heart(), built with the seed 99 that heartRecords() uses; a
    // change to either must be made in both places.
    const std::string source =
        write("heart.txt", "name heart\nb r b r b\nr R r r r\nr r r r r\nb r r r b\nb b r b b\n");
    const std::string out = (dir_ / "out.dat").string();
    const Outcome built = run("build " + source + " 99 " + out);
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(fixture::readFile(out), fixture::join(fixture::heartRecords()));
}

TEST_F(Program, RefusesBadSourcesSeedsAndArguments) {
    const std::string source = write("bad.txt", "name bad\nb b b b b\n");
    const Outcome badSource = run("build " + source + " 1 " + (dir_ / "x.dat").string());
    EXPECT_NE(badSource.status, 0);
    EXPECT_NE(badSource.output.find("only 1 rows"), std::string::npos) << badSource.output;

    // The source is still the one-row picture, so the seed has to be named even though the picture
    // is bad as well.
    const Outcome badSeed = run("build " + source + " 12x " + (dir_ / "x.dat").string());
    EXPECT_NE(badSeed.status, 0);
    EXPECT_NE(badSeed.output.find("seed"), std::string::npos) << badSeed.output;

    EXPECT_EQ(run("frobnicate").status, 2);
    EXPECT_EQ(run("check").status, 2);
}

TEST_F(Program, ShowDrawsEveryRecordInColor) {
    const std::string file = write("heart.dat", fixture::join(fixture::heartRecords()));
    const Outcome shown = run("show " + file);
    ASSERT_EQ(shown.status, 0);
    EXPECT_NE(shown.output.find("24 records"), std::string::npos);
    EXPECT_NE(shown.output.find("1 picture"), std::string::npos);
    // Red (colour 4) squares as full blocks: 24 boards, each with red squares.
    const std::string red = "\x1b[38;2;170;0;0m\u2588\u2588";
    std::size_t count = 0;
    // Stepping on by one byte cannot count a match twice, because the searched text has its escape
    // byte only at the start.
    for (std::size_t at = 0; (at = shown.output.find(red, at)) != std::string::npos; ++at) ++count;
    // Sliding moves squares without recolouring them, so the 15 hold for scrambled boards too. The
    // light red square has another colour and is not counted.
    EXPECT_EQ(count, 24u * 15u);  // every board shows the heart's 15 red squares
}

}  // namespace
