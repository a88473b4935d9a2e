// The page's text for a screen reader: after each frame the running program
// shows, the visible page read as lines (console/pagereading.h) and handed to the
// page's reader element (page/reader.js) when they changed. It stands between the
// programs and the page's display, which it passes every frame on to.
#pragma once

#include <string>

#include "console/console.h"
#include "console/platform.h"

namespace web {

class PageReader : public con::Display {
public:
    explicit PageReader(con::Display& display) : display_(display) {}

    void show(const con::Frame& frame) override;
    void bell() override { display_.bell(); }
    bool showsColour() const override { return display_.showsColour(); }

    // The program whose pages are read; nothing between programs.
    void attach(con::Console* console) { console_ = console; }

private:
    con::Display& display_;
    con::Console* console_ = nullptr;
    std::string read_;  // the lines last handed to the page
};

}  // namespace web
