// The player's settings in the page: the settings file in the game's directory,
// which the page keeps in its own storage beside the record files and shows in
// its settings control (page/settings.js). A change made in that control is
// written to the file by the page and read by the running program at once.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "console/settings.h"

namespace web {

class PageSettings : public con::SettingsStore {
public:
    explicit PageSettings(std::string path) : path_(std::move(path)) {}

    // The file is written in place, in one piece: the page stores a file of the
    // game's directory whole after each write, and the page's memory file system
    // has no other writer to race.
    std::optional<std::string> load() override;
    bool save(const std::string& text) override;

    // The program now running, whose console takes the page's changes; nothing
    // between programs and after the last.
    void attach(con::Console* console) { console_ = console; }
    // True once for each change the page made since the last look; the attached
    // console has then read the settings again.
    bool takePageChange();

private:
    std::string path_;
    con::Console* console_ = nullptr;
};

}  // namespace web
