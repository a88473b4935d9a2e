// The settings file: its lines, its place, and its writing by a rename.
#include "console/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace con {

namespace {

constexpr std::string_view ON = "on";
constexpr std::string_view OFF = "off";
constexpr std::string_view FILE_HEADER = "# tesselmoravine settings\n";

struct Entry {
    std::string_view name;
    // A pointer to member lets one table serve writing, parsing and switching by name.
    bool Settings::*field;
};
// The order here is the order of the lines in the file. A setting without an entry is neither
// saved nor recognised.
constexpr std::array<Entry, 4> ENTRIES = {{
    {"symbols", &Settings::symbols},
    {"legible", &Settings::legible},
    {"calm", &Settings::calm},
    {"mute", &Settings::mute},
}};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool printable(std::string_view s) {
    // As unsigned char, bytes from 128 up compare as greater than 126 and are refused.
    for (unsigned char c : s)
        if (c != '\n' && c != '\t' && c != '\r' && (c < 32 || c > 126)) return false;
    return true;
}

}  // namespace

// Writes every setting, whether on or off. The header starts with #, so parseSettings skips it
// when the text is read back.
std::string formatSettings(const Settings& settings) {
    std::string text(FILE_HEADER);
    for (const Entry& e : ENTRIES) {
        text += e.name;
        text += '=';
        text += settings.*e.field ? ON : OFF;
        text += '\n';
    }
    return text;
}

// A line that is neither blank, a comment nor "name=on|off" makes the whole text
// foreign; a well-formed name this version does not know is passed over.
Settings parseSettings(std::string_view text) {
    Settings settings;
    // Foreign text gives the default settings as a whole; values already read from earlier lines
    // are dropped with it.
    if (text.size() > MAX_SETTINGS_BYTES || !printable(text)) return {};
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The text advances before any continue, so the loop always ends. A last line without a
        // line feed is still read.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return {};
        const std::string_view name = trim(line.substr(0, eq));
        // Only the first equals sign divides the line: "calm=on=off" has the value "on=off" and is
        // refused.
        const std::string_view value = trim(line.substr(eq + 1));
        if (value != ON && value != OFF) return {};
        if (name.empty()) return {};
        for (char c : name)
            if (!((c >= 'a' && c <= 'z') || c == '-' || c == '_')) return {};
        // When a name is repeated, its last line wins.
        for (const Entry& e : ENTRIES)
            if (e.name == name) settings.*e.field = value == ON;
    }
    return settings;
}

// "mute" switches the setting on and "no-mute" off; an unknown name returns false and changes
// nothing.
bool applySettingName(Settings& settings, std::string_view name) {
    bool on = true;
    if (name.starts_with("no-")) {
        on = false;
        name.remove_prefix(3);
    }
    for (const Entry& e : ENTRIES)
        if (e.name == name) {
            settings.*e.field = on;
            return true;
        }
    return false;
}

bool applySettingNames(Settings& settings, std::string_view names) {
    // Names are applied to a copy, so one unknown name leaves the caller's settings as they were.
    Settings changed = settings;
    while (!names.empty()) {
        const std::size_t end = names.find_first_of(", ");
        const std::string_view name = names.substr(0, end);
        names = end == std::string_view::npos ? std::string_view{} : names.substr(end + 1);
        // "calm, no-mute" splits into "calm", an empty name and "no-mute"; empty names are
        // skipped, and an empty list succeeds without a change.
        if (!name.empty() && !applySettingName(changed, name)) return false;
    }
    settings = changed;
    return true;
}

std::optional<std::string> settingsPath(const char* xdgConfigHome, const char* home) {
    constexpr std::string_view TAIL = "/tesselmoravine/settings";
    if (xdgConfigHome && *xdgConfigHome) {
        // A relative XDG_CONFIG_HOME gives no path at all, without falling back to HOME; an empty
        // one counts as unset.
        if (xdgConfigHome[0] != '/') return std::nullopt;
        return std::string(xdgConfigHome) + std::string(TAIL);
    }
    if (!home || home[0] != '/') return std::nullopt;
    return std::string(home) + "/.config" + std::string(TAIL);
}

std::optional<std::string> SettingsFile::load() {
    // After a failed save the kept text stands in for the file, so the change still holds for as
    // long as this object lives.
    if (unsaved_) return unsaved_;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
    // terminal device from becoming the controlling one. The check for a regular file then looks
    // at the opened descriptor, not at the path again.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than a settings file may hold tells an oversized one.
    std::string text;
    char buffer[512];
    // The text may pass the limit by up to one buffer; parseSettings then refuses it for its
    // length.
    while (text.size() <= MAX_SETTINGS_BYTES) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

namespace {

// Each missing directory above path, made in turn (mkdir -p).
void makeParents(const std::string& path) {
    // The search starts at 1 to pass over the root slash, and the last component, the file itself,
    // is not made. Results are ignored because a directory usually exists already; one that is
    // truly missing makes mkostemp fail in save.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

// A write may take only part of the text: of 100 bytes it may accept 60, and the next round sends
// the other 40.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool SettingsFile::save(const std::string& text) {
    makeParents(path_);
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the old file in one step.
    std::string temporary = path_ + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    bool saved = fd >= 0;
    if (saved) {
        // The data is synced before the rename, so the new name does not come to stand for
        // contents not yet on the disk.
        const bool written = writeAll(fd, text) && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
        // The close is a statement of its own, so the descriptor is released even when writing
        // failed.
        const bool closed = ::close(fd) == 0;
        saved = written && closed && ::rename(temporary.c_str(), path_.c_str()) == 0;
        if (!saved) ::unlink(temporary.c_str());
    }
    if (saved)
        unsaved_.reset();
    else
        unsaved_ = text;
    return saved;
}

// The result tells whether the names were understood, not whether the file was written. Missing or
// foreign text counts as the defaults, and the save then replaces it.
bool storeSettingNames(SettingsStore& store, std::string_view names) {
    const std::optional<std::string> text = store.load();
    Settings settings = text ? parseSettings(*text) : Settings{};
    if (!applySettingNames(settings, names)) return false;
    store.save(formatSettings(settings));
    return true;
}

// The variable is removed even without a store or with unknown names, so programs started later do
// not inherit it and apply it again.
void takeLaunchSettings(SettingsStore* store) {
    const char* names = std::getenv(SETTINGS_ENV);
    if (!names) return;
    if (store) storeSettingNames(*store, names);
    ::unsetenv(SETTINGS_ENV);
}

// Returns null when no absolute place for the file is known; takeLaunchSettings accepts that.
std::unique_ptr<SettingsStore> userSettingsStore() {
    const std::optional<std::string> path = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!path) return nullptr;
    return std::make_unique<SettingsFile>(*path);
}

}  // namespace con
