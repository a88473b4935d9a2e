// A fresh directory for one test (a game directory, a recording, a tool's output),
// removed with its contents at the end. Every test folder makes its scratch
// directories with this one class.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace support {

class ScratchDir {
public:
    // Made below `base`, the system's temporary directory unless a test needs a
    // faster one (the fuzzers use memory-backed /dev/shm where there is one).
    explicit ScratchDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string tmpl = (base / "tesselmoravine-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot make a scratch directory under " + base.string());
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // name in the directory as a symbolic link to target (a built program).
    void link(const std::string& name, const std::string& target) const {
        std::filesystem::create_symlink(std::filesystem::absolute(target), file(name));
    }
    // Copies a file (keeping its mode) into the directory under name.
    void copy(const std::string& name, const std::string& source) const {
        std::filesystem::copy_file(source, file(name), std::filesystem::copy_options::overwrite_existing);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string path_;
};

}  // namespace support
