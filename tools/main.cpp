// patterntool: builds, checks and shows the pattern files of the large puzzle and
// of the small one; a picture source's rows and a file's first record tell which.
//   patterntool build <source> <seed> <out.dat>
//   patterntool check <file>...   (each start's figure beside the picture's average)
//   patterntool show <file>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "console/files.h"
#include "tools/build.h"
#include "tools/check.h"
#include "tools/picture.h"
#include "tools/show.h"

namespace {

// Status 2 marks a wrong command line, as it does for a bad seed in build; 1 is kept for files
// that cannot be read, are refused, cannot be written or have problems.
int usage() {
    std::cerr << "usage: patterntool build <source> <seed> <out.dat>\n"
                 "       patterntool check <file>...\n"
                 "       patterntool show <file>\n";
    return 2;
}

// Reads a whole file as the game reads its pattern files: only a regular file,
// and no more than a text file may hold. "" on success, else why it was not read.
std::string readFile(const std::string& path, std::string& bytes) {
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before the
    // regular-file test below could turn it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    std::string why;
    // The open descriptor is asked, not the path, so the kind and size belong to the very file
    // that gets read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (static_cast<std::uintmax_t>(st.st_size) > con::TEXT_FILE_LIMIT)
        why = "larger than a pattern file can be";
    // Emptied for a refused file too, so the caller's old bytes do not remain; after a failed open
    // they do. With a reason already set, the loop below does not run.
    bytes.clear();
    char chunk[4096];
    while (why.empty()) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A read that a signal interrupted has delivered nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // The file can grow after fstat, so the limit is tested again on what has arrived; bytes
        // passes it by at most one chunk, 4096 bytes.
        if (bytes.size() > con::TEXT_FILE_LIMIT) why = "larger than a pattern file can be";
    }
    ::close(fd);
    return why;
}

// The output is opened only once the seed, the source and the built file have all passed, so a
// refusal leaves an existing file at outPath as it was.
int build(const std::string& source, const std::string& seedText, const std::string& outPath) {
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
    // from_chars stops at the first character it cannot use: "12x" yields 12 with end at the x,
    // hence the second test. Empty text, a minus sign or a number beyond 64 bits sets ec.
    if (ec != std::errc() || end != seedText.data() + seedText.size()) {
        std::cerr << "patterntool: the seed must be a whole number, not '" << seedText << "'\n";
        return 2;
    }
    std::string text;
    if (const std::string why = readFile(source, text); !why.empty()) {
        std::cerr << "patterntool: cannot read " << source << ": " << why << '\n';
        return 1;
    }
    tool::Picture picture;
    try {
        picture = tool::parsePicture(text);
    } catch (const tool::SourceError& e) {
        std::cerr << source << ": " << e.what() << '\n';
        return 1;
    }
    std::string file;
    try {
        file = tool::buildPatternFile(picture, seed);
    } catch (const tool::BuildError& e) {
        std::cerr << source << ": refused: " << e.what() << '\n';
        return 1;
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << file;
    // Closing flushes the buffer, so a full disk may show only now. The stream also still carries
    // a failed open or write, so the one test below covers all three.
    out.close();
    if (!out) {
        std::cerr << "patterntool: cannot write " << outPath << '\n';
        return 1;
    }
    return 0;
}

// A file that fails does not end the run: it counts once, the rest are still checked, and the
// status is 1 if the count is not zero.
int check(int count, char** paths) {
    int faulty = 0;
    for (int i = 0; i < count; ++i) {
        std::string bytes;
        if (const std::string why = readFile(paths[i], bytes); !why.empty()) {
            std::cout << paths[i] << ": cannot be read: " << why << '\n';
            ++faulty;
            continue;
        }
        tool::StartFigures figures;
        const auto problems = tool::checkPatternFile(bytes, &figures);
        if (!figures.starts.empty()) {
            std::cout << paths[i] << ": " << figures.measure << " of a random deal, on average "
                      << tool::oneDecimal(figures.average)
                      << " (two thirds: " << tool::oneDecimal(figures.average * 2 / 3) << ")\n";
            // The mark below two thirds is only printed; the exit status depends on the problems
            // list. With an average of 30 the line above gives 20 as the two thirds.
            for (std::size_t s = 0; s < figures.starts.size(); ++s) {
                const auto& [record, figure] = figures.starts[s];
                std::cout << paths[i] << ": record " << record << ": " << figures.measure << " " << figure
                          << (figures.worthSolving(figure) ? "" : "  BELOW TWO THIRDS") << '\n';
            }
            // The hints' solver on each start, on lines of their own.
            for (std::size_t s = 0; s < figures.starts.size(); ++s) {
                // Solutions are looked up by the start's place, so there must be one for each
                // start, in the same order. A negative optimum means there is none to print.
                const tool::StartSolution& way = figures.solutions[s];
                std::cout << paths[i] << ": record " << figures.starts[s].first << ": solution " << way.length
                          << ", lower bound " << way.lowerBound
                          << (way.optimum >= 0 ? ", optimum " + std::to_string(way.optimum) : std::string())
                          << '\n';
            }
        }
        for (const auto& p : problems) std::cout << paths[i] << ": " << tool::describe(p) << '\n';
        if (problems.empty())
            std::cout << paths[i] << ": good\n";
        else
            ++faulty;
    }
    return faulty == 0 ? 0 : 1;
}

// Nothing is checked here: a file that can be read gives status 0 even when its records are
// damaged, and cells missing from a short record are drawn blank.
int show(const std::string& path) {
    std::string bytes;
    if (const std::string why = readFile(path, bytes); !why.empty()) {
        std::cerr << "patterntool: cannot read " << path << ": " << why << '\n';
        return 1;
    }
    std::cout << path << '\n';
    tool::showPatternFile(bytes, std::cout);
    return 0;
}

}  // namespace

// argc counts the program's name and the command too, so build with its three operands makes 5. A
// wrong count ends in the usage text, like an unknown command.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "build" && argc == 5) return build(argv[2], argv[3], argv[4]);
    if (command == "check" && argc >= 3) return check(argc - 2, argv + 2);
    if (command == "show" && argc == 3) return show(argv[2]);
    return usage();
}
