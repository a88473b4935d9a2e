#include "tests/fuzz/harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/fake_platform.h"

namespace fuzz {

namespace {

std::string makeScratchDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string tmpl = (base / "tesselmoravine-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("cannot make a scratch directory under " + base.string());
    return tmpl;
}

std::string* scratch = nullptr;

void removeScratch() {
    std::error_code ec;
    if (scratch) std::filesystem::remove_all(*scratch, ec);
}

}  // namespace

const std::string& scratchDir() {
    if (!scratch) {
        scratch = new std::string(makeScratchDir());
        std::atexit(removeScratch);
    }
    return *scratch;
}

std::string scratchPath(const std::string& name) { return scratchDir() + "/" + name; }

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void removeFile(const std::string& path) {
    std::error_code ec;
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
        FUZZ_CHECK(e.status == 0, "the program ended with status " + std::to_string(e.status));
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
    fail("startUp returned");
}

}  // namespace fuzz
