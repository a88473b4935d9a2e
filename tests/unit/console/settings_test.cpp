// The settings file: its text both ways, what counts as damaged or foreign, its
// place from the environment, and its writing in a real directory.
#include "console/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratchdir.h"

namespace con {
namespace {

// Each of the four low bits of the counter drives one flag, so the 16 passes cover the full set of
// combinations. With bits at 5, for example, the first and third flags are on. The comparison is
// between Settings values, not texts, so the exact wording of the file stays free to change.
TEST(SettingsText, EveryCombinationComesBackAsWritten) {
    for (int bits = 0; bits < 16; ++bits) {
        const Settings s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        EXPECT_EQ(parseSettings(formatSettings(s)), s) << formatSettings(s);
    }
}

TEST(SettingsText, ReadsWhatAPlayerMightWriteByHand) {
    // The braces fill Settings in the order symbols, legible, calm, mute; a change to the order of
    // its fields would silently change what these rows expect.
    const struct {
        const char* text;
        Settings want;
    } cases[] = {
        {"", {}},
        {"symbols=on\n", {true, false, false, false}},
        {"  calm = on \r\nmute=on", {false, false, true, true}},
        {"# mine\n\nlegible=on\n", {false, true, false, false}},
        {"symbols=on\nsymbols=off\n", {}},                           // the last word counts
        {"symbols=on\nsparkles=on\n", {true, false, false, false}},  // a later version's name passes
    };
    for (const auto& c : cases) EXPECT_EQ(parseSettings(c.text), c.want) << c.text;
}

TEST(SettingsText, DamagedOrForeignTextGivesTheDefaults) {
    // It starts with a valid line and goes on as one long comment, so its size is the only reason
    // to refuse it: 11 bytes more than MAX_SETTINGS_BYTES.
    const std::string oversized = "symbols=on\n" + std::string(MAX_SETTINGS_BYTES, '#');
    // Most texts open with a good symbols=on, so a parser that kept what it had read before the
    // damage would return that flag set and fail here. The binary case passes a length because
    // construction from a plain literal would stop at the first NUL.
    const std::string cases[] = {
        "symbols=yes\n",                        // not on or off
        "symbols\n",                            // no value
        "symbols=on\n[window]\nsize=2\n",       // another program's file
        std::string("symbols=on\n\0\x01", 14),  // binary
        "symbols=on\n\xC3\xA9=on\n",            // not ASCII
        "=on\n",
        oversized,
    };
    for (const std::string& text : cases) EXPECT_EQ(parseSettings(text), Settings{}) << text;
}

TEST(SettingsNames, TheLaunchersOptionsSetAndClear) {
    // Commas and blanks both separate names, and "no-" clears a flag. Legible starts on so that
    // its clearing shows.
    Settings s{false, true, false, false};
    EXPECT_TRUE(applySettingNames(s, "symbols,no-legible calm"));
    EXPECT_EQ(s, (Settings{true, false, true, false}));
    // The known name comes first on purpose: mute must stay off although it was read before the
    // unknown one.
    EXPECT_FALSE(applySettingNames(s, "mute,sparkles"));
    EXPECT_EQ(s, (Settings{true, false, true, false})) << "an unknown name changes nothing";
}

TEST(SettingsPath, FromTheEnvironment) {
    // An empty first variable counts as unset and falls back to the home directory, but a relative
    // one gives no path at all, even with a usable home.
    const struct {
        const char* xdg;
        const char* home;
        std::optional<std::string> want;
    } cases[] = {
        {"/x/config", "/home/p", "/x/config/tesselmoravine/settings"},
        {nullptr, "/home/p", "/home/p/.config/tesselmoravine/settings"},
        {"", "/home/p", "/home/p/.config/tesselmoravine/settings"},
        {"relative/config", "/home/p", std::nullopt},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    // A null pointer must not be streamed as text, so the message shows a dash in its place.
    for (const auto& c : cases)
        EXPECT_EQ(settingsPath(c.xdg, c.home), c.want)
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
}

TEST(SettingsFileTest, SavedWholeInADirectoryItMakes) {
    support::ScratchDir dir;
    SettingsFile file(dir.file("config/tesselmoravine/settings"));
    EXPECT_FALSE(file.load().has_value());
    const std::string text = formatSettings({true, false, true, false});
    ASSERT_TRUE(file.save(text));
    EXPECT_EQ(dir.read("config/tesselmoravine/settings"), text);
    // A second object on the same path has to get the text from the disk, not from what the first
    // one may remember.
    EXPECT_EQ(SettingsFile(file.path()).load(), text);
    // Nothing is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(dir.file("config/tesselmoravine")))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SettingsFileTest, AFileThatCannotBeWrittenKeepsTheChoiceForTheSession) {
    support::ScratchDir dir;
    dir.write("config", "a file where the directory should be");  // no directory can be made, even by root
    SettingsFile file(dir.file("config/tesselmoravine/settings"));
    const std::string text = formatSettings({true, false, false, false});
    EXPECT_FALSE(file.save(text));
    EXPECT_EQ(file.load(), text);
    // The first object still answers with the text it was given; a fresh one finds nothing.
    EXPECT_FALSE(SettingsFile(file.path()).load().has_value()) << "nothing reached the disk";
}

TEST(SettingsFileTest, ADirectoryInItsPlaceIsNoSettings) {
    support::ScratchDir dir;
    std::filesystem::create_directories(dir.file("settings"));
    EXPECT_FALSE(SettingsFile(dir.file("settings")).load().has_value());
}

TEST(SettingsFileTest, TheLaunchersNamesAreStored) {
    support::ScratchDir dir;
    SettingsFile file(dir.file("settings"));
    ASSERT_TRUE(file.save(formatSettings({false, false, false, true})));
    // The names are applied to what the file holds: the stored mute is switched off and symbols
    // switched on.
    EXPECT_TRUE(storeSettingNames(file, "symbols,no-mute"));
    EXPECT_EQ(parseSettings(dir.read("settings")), (Settings{true, false, false, false}));
    // A refused name must leave the stored text with its earlier meaning, hence the same
    // expectation twice.
    EXPECT_FALSE(storeSettingNames(file, "bogus"));
    EXPECT_EQ(parseSettings(dir.read("settings")), (Settings{true, false, false, false}));
}

}  // namespace
}  // namespace con
