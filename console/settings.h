// The player's aids, kept between games and starts: symbols on the squares,
// legible text, a calm celebration and silence. They live in a small text file
// of lines "name=on" or "name=off"; whatever else a file holds (damage, another
// program's file, something too large) counts as no file at all, so a start is
// never hindered by it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace con {

struct Settings {
    bool symbols = false;  // a symbol of its colour on every square
    bool legible = false;  // every text at a contrast of at least 4.5:1
    bool calm = false;     // the celebration without flashing pages or blinking squares
    bool mute = false;     // every tone keeps its time, silent
    bool operator==(const Settings&) const = default;
};

inline constexpr std::size_t MAX_SETTINGS_BYTES = 4096;

// The file's text for these settings.
std::string formatSettings(const Settings& settings);
// The settings a file's text holds; the defaults for anything damaged or foreign.
Settings parseSettings(std::string_view text);

// One setting named as on the command line ("symbols", "legible", "calm",
// "mute"; "no-symbols" ... turn it off) applied to settings; false for a name
// that is none of them.
bool applySettingName(Settings& settings, std::string_view name);
// A list of such names separated by commas or blanks, applied in order; false
// (and settings untouched) when one of them is unknown.
bool applySettingNames(Settings& settings, std::string_view names);

// Where the settings are kept: $XDG_CONFIG_HOME/tesselmoravine/settings, or
// $HOME/.config/tesselmoravine/settings without XDG_CONFIG_HOME. Nothing when
// HOME is needed and unset, or XDG_CONFIG_HOME is a relative path.
std::optional<std::string> settingsPath(const char* xdgConfigHome, const char* home);

// Where a front end keeps the settings text.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The text stored; nothing when there is none or it cannot be read.
    virtual std::optional<std::string> load() = 0;
    // Stores the text whole or not at all; false when it could not be stored.
    virtual bool save(const std::string& text) = 0;
};

// The settings in a file of their own, replaced whole by a rename, so that a
// reader never sees half of one; its directory is made when missing. A text that
// could not be written is what load gives from then on, so that the programs of
// one process (the window, the page) keep the player's choice for the session.
class SettingsFile : public SettingsStore {
public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> load() override;
    bool save(const std::string& text) override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::optional<std::string> unsaved_;
};

// The environment variable through which the launcher hands its settings options
// ("symbols,no-calm") to the first program, which stores them.
inline constexpr const char* SETTINGS_ENV = "TESSELMORAVINE_SETTINGS";
// Applies such names to the store's settings and stores them; false when a name
// is unknown (nothing then changes).
bool storeSettingNames(SettingsStore& store, std::string_view names);
// The launcher's settings (SETTINGS_ENV) stored, once: the variable is taken out
// of the environment, so the programs started later find the player's own
// changes since then. Unknown names are passed over.
void takeLaunchSettings(SettingsStore* store);

// The settings file of the environment's user (settingsPath), or nothing.
std::unique_ptr<SettingsStore> userSettingsStore();

}  // namespace con
