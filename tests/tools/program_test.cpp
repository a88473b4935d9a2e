// The patterntool program itself: its exit status and what it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "tests/tools/fixtures.h"

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome run(const std::string& arguments) {
    const std::string command = std::string(PATTERNTOOL) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("patterntool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(Program, CheckFailsNamingFileRecordAndFault) {
    const std::string good = write("good.dat", fixture::join(fixture::heartRecords()));
    auto records = fixture::heartRecords();
    fixture::colourOf(records[5], fixture::holeOf(records[5])) = 1;
    const std::string bad = write("bad.dat", fixture::join(records));

    const Outcome ok = run("check " + good);
    EXPECT_EQ(ok.status, 0) << ok.output;

    const Outcome failed = run("check " + good + " " + bad);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find(bad + ": record 6: no hole mark"), std::string::npos) << failed.output;
    EXPECT_EQ(failed.output.find(good + ": record"), std::string::npos) << failed.output;
}

TEST_F(Program, BuildWritesWhatTheBuilderMakes) {
    const std::string source = write("heart.txt",
                                     "name heart\nb r b r b\nr R r r r\nr r r r r\nb r r r b\nb b r b b\n");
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

    const Outcome badSeed = run("build " + source + " 12x " + (dir_ / "x.dat").string());
    EXPECT_NE(badSeed.status, 0);
    EXPECT_NE(badSeed.output.find("seed"), std::string::npos) << badSeed.output;

    EXPECT_EQ(run("frobnicate").status, 2);
    EXPECT_EQ(run("check").status, 2);
}

TEST_F(Program, ShowDrawsEveryRecordInColour) {
    const std::string file = write("heart.dat", fixture::join(fixture::heartRecords()));
    const Outcome shown = run("show " + file);
    ASSERT_EQ(shown.status, 0);
    EXPECT_NE(shown.output.find("24 records"), std::string::npos);
    EXPECT_NE(shown.output.find("1 picture"), std::string::npos);
    // Red (colour 4) squares as full blocks: 24 boards, each with red squares.
    const std::string red = "\x1b[38;2;170;0;0m\u2588\u2588";
    std::size_t count = 0;
    for (std::size_t at = 0; (at = shown.output.find(red, at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 24u * 15u);  // every board shows the heart's 15 red squares
}

}  // namespace
