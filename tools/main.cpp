// patterntool: builds, checks and shows the pattern files of the large puzzle and
// of the small one; a picture source's rows and a file's first record tell which.
//   patterntool build <source> <seed> <out.dat>
//   patterntool check <file>...   (each start's figure beside the picture's average)
//   patterntool show <file>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/build.h"
#include "tools/check.h"
#include "tools/picture.h"
#include "tools/show.h"

namespace {

int usage() {
    std::cerr << "usage: patterntool build <source> <seed> <out.dat>\n"
                 "       patterntool check <file>...\n"
                 "       patterntool show <file>\n";
    return 2;
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int build(const std::string& source, const std::string& seedText, const std::string& outPath) {
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
    if (ec != std::errc() || end != seedText.data() + seedText.size()) {
        std::cerr << "patterntool: the seed must be a whole number, not '" << seedText << "'\n";
        return 2;
    }
    std::string text;
    if (!readFile(source, text)) {
        std::cerr << "patterntool: cannot read " << source << '\n';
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
    out.close();
    if (!out) {
        std::cerr << "patterntool: cannot write " << outPath << '\n';
        return 1;
    }
    return 0;
}

int check(int count, char** paths) {
    int faulty = 0;
    for (int i = 0; i < count; ++i) {
        std::string bytes;
        if (!readFile(paths[i], bytes)) {
            std::cout << paths[i] << ": cannot be read\n";
            ++faulty;
            continue;
        }
        tool::StartFigures figures;
        const auto problems = tool::checkPatternFile(bytes, &figures);
        if (!figures.starts.empty()) {
            std::cout << paths[i] << ": " << figures.measure << " of a random deal, on average "
                      << tool::oneDecimal(figures.average)
                      << " (two thirds: " << tool::oneDecimal(figures.average * 2 / 3) << ")\n";
            for (std::size_t s = 0; s < figures.starts.size(); ++s) {
                const auto& [record, figure] = figures.starts[s];
                const tool::StartSolution& way = figures.solutions[s];
                std::cout << paths[i] << ": record " << record << ": " << figures.measure << " " << figure
                          << ", solution " << way.length << ", lower bound " << way.lowerBound
                          << (way.optimum >= 0 ? ", optimum " + std::to_string(way.optimum) : std::string())
                          << (figures.worthSolving(figure) ? "" : "  BELOW TWO THIRDS") << '\n';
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

int show(const std::string& path) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        std::cerr << "patterntool: cannot read " << path << '\n';
        return 1;
    }
    std::cout << path << '\n';
    tool::showPatternFile(bytes, std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "build" && argc == 5) return build(argv[2], argv[3], argv[4]);
    if (command == "check" && argc >= 3) return check(argc - 2, argv + 2);
    if (command == "show" && argc == 3) return show(argv[2]);
    return usage();
}
