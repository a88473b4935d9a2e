// The architecture map names files, folders and functions; each must still be
// there, so that the map cannot drift from the code without a failing test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path ROOT = SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every `...` span of the map.
std::vector<std::string> codeSpans(const std::string& text) {
    std::vector<std::string> spans;
    const std::regex span("`([^`\n]+)`");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), span); it != std::sregex_iterator(); ++it)
        spans.push_back((*it)[1].str());
    return spans;
}

bool hasWord(const std::string& text, const std::string& word) {
    return std::regex_search(text, std::regex("\\b" + word + "\\b"));
}

// A name as the map writes it: `Class::member`, `function`, or `Class`. In a
// file it is there when the qualified name is written out (a definition), or
// when the file has the class and the member both (a declaration).
bool namesIn(const std::string& text, const std::string& name) {
    if (text.find(name) != std::string::npos) return true;
    const auto colons = name.rfind("::");
    if (colons == std::string::npos) return hasWord(text, name);
    const std::string owner = name.substr(0, colons);
    const std::string member = name.substr(colons + 2);
    const std::string lastOwner =
        owner.substr(owner.rfind(':') == std::string::npos ? 0 : owner.rfind(':') + 1);
    return hasWord(text, lastOwner) && hasWord(text, member);
}

std::vector<fs::path> sourceFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"console", "puzzle", "largepuzzle", "smallpuzzle", "menu", "terminal",
                               "speaker", "hosted", "pixels", "window", "web", "tools", "bench", "tests"})
        for (const auto& entry : fs::recursive_directory_iterator(ROOT / folder)) {
            const auto ext = entry.path().extension();
            if (ext == ".h" || ext == ".cpp" || ext == ".js" || ext == ".mjs") files.push_back(entry.path());
        }
    return files;
}

struct Reference {
    std::string path;                // a file or folder, relative to the root; empty for a bare name
    std::vector<std::string> names;  // what the map says is in it
};

// `file: A / B`, `file`, `folder/` and bare qualified names `Class::member`.
std::vector<Reference> referencesOf(const std::string& map) {
    const std::regex pathSpan(R"(^([A-Za-z0-9_./-]+(\.[a-z]+|/))(: (.+))?$)");
    const std::regex qualifiedName(R"(^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)+$)");
    std::vector<Reference> references;
    for (const std::string& span : codeSpans(map)) {
        std::smatch m;
        if (std::regex_match(span, m, pathSpan) && span.find('/') != std::string::npos) {
            Reference ref{m[1].str(), {}};
            std::string names = m[4].str();
            for (std::size_t start = 0; start < names.size();) {
                auto end = names.find(" / ", start);
                if (end == std::string::npos) end = names.size();
                ref.names.push_back(names.substr(start, end - start));
                start = end + 3;
            }
            references.push_back(ref);
        } else if (std::regex_match(span, qualifiedName)) {
            references.push_back({"", {span}});
        }
    }
    return references;
}

TEST(ArchitectureMap, NamesOnlyFilesFoldersAndFunctionsThatExist) {
    const std::string map = readFile(ROOT / "docs/architecture.md");
    ASSERT_FALSE(map.empty());
    const auto references = referencesOf(map);
    ASSERT_GT(references.size(), 20u) << "the map's references were not found";

    const auto sources = sourceFiles();
    for (const Reference& ref : references) {
        if (ref.path.empty()) {
            bool found = false;
            for (const auto& file : sources)
                if (namesIn(readFile(file), ref.names[0])) {
                    found = true;
                    break;
                }
            EXPECT_TRUE(found) << "the map names " << ref.names[0] << ", which no source has";
            continue;
        }
        const fs::path path = ROOT / ref.path;
        if (!fs::exists(path)) {
            ADD_FAILURE() << "the map names " << ref.path << ", which is gone";
            continue;
        }
        if (ref.names.empty()) continue;
        const std::string text = readFile(path);
        for (const std::string& name : ref.names)
            EXPECT_TRUE(namesIn(text, name))
                << "the map says " << ref.path << " has " << name << "; it has not";
    }
}

// The reader of the map itself: a stale reference must be caught.
TEST(ArchitectureMap, ReaderCatchesAGoneFileAndAGoneFunction) {
    const auto refs =
        referencesOf("`console/console.cpp: Console::pollKey / Console::gone` and `nowhere/file.h`");
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].path, "console/console.cpp");
    ASSERT_EQ(refs[0].names.size(), 2u);
    const std::string text = readFile(ROOT / refs[0].path);
    EXPECT_TRUE(namesIn(text, refs[0].names[0]));
    EXPECT_FALSE(namesIn(text, refs[0].names[1]));
    EXPECT_FALSE(fs::exists(ROOT / refs[1].path));
}

}  // namespace
