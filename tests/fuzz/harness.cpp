/*
 * Gives the fuzz targets one scratch directory, plain file helpers and a game run whose end
 * becomes an Outcome. The directory is made at the first request for it and kept between inputs,
 * so each input must overwrite or remove what the last one left. Failures meet in fail, which
 * prints the reason and aborts, so it never returns.
 */
#include "tests/fuzz/harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

namespace fuzz {

namespace {

// Memory-backed where the machine has it: the fuzzers write files on every run.
std::filesystem::path scratchBase() {
    namespace fs = std::filesystem;
    // With an error code, a missing /dev/shm gives false instead of an exception.
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                               : fs::temp_directory_path();
}

support::ScratchDir* scratch = nullptr;

void removeScratch() {
    // Runs once: at exit, or from fail, whose abort keeps the exit handler from deleting again.
    delete scratch;
}

}  // namespace

const std::string& scratchDir() {
    if (!scratch) {
        scratch = new support::ScratchDir(scratchBase());
        std::atexit(removeScratch);
    }
    return scratch->path();
}

std::string scratchPath(const std::string& name) {
    return scratchDir() + "/" + name;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path);
}

// A file that cannot be opened reads as empty, so a record file left out compares equal to "".
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void removeFile(const std::string& path) {
    std::error_code ec;
    // The error is dropped because the file may not exist yet.
    std::filesystem::remove(path, ec);
}

void fail(const std::string& what) {
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    removeScratch();  // abort skips the exit handlers
    std::abort();
}

Outcome runGame(puzzle::Game& game) {
    try {
        game.startUp();
    } catch (const fake::ProgramEnded& e) {
        // A puzzle ends only through its error trap, and an end by error is status 1.
        FUZZ_CHECK(e.status == 1, "the program ended with status " + std::to_string(e.status));
        return Outcome::Ended;
    } catch (const fake::KeysExhausted&) {
        return Outcome::KeysExhausted;
    } catch (const fake::ProgramReplaced& r) {
        fail("the program was replaced by " + r.name);
    } catch (const con::ConsoleError& e) {
        fail("a console error escaped the trap: " + std::to_string(e.number()) + " " + e.what());
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    } catch (...) {
        fail("unknown exception");
    }
    // Reached only when startUp returns normally, as each handler returns or aborts.
    fail("startUp returned");
}

}  // namespace fuzz
