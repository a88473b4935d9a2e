#include "web/pagesettings.h"

#include <cstdio>

#include "web/glue.h"

namespace web {

std::optional<std::string> PageSettings::load() {
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file) return std::nullopt;
    // One byte more than a settings file may hold tells an oversized one.
    std::string text(con::MAX_SETTINGS_BYTES + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

bool PageSettings::save(const std::string& text) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    // The control shows what the game chose (F3) as well as what the player set there.
    if (written && closed) tm_settings_stored(text.c_str());
    return written && closed;
}

bool PageSettings::takePageChange() {
    if (!tm_take_settings_change()) return false;
    if (console_) console_->useSettings(this);
    return true;
}

}  // namespace web
