// The page's program: the suite hosted in one process on the page's seams, the
// menu first, in the game directory the build embedded; again from the menu each
// time the player asks to play again after the end.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "hosted/host.h"
#include "hosted/suite.h"
#include "pixels/font.h"
#include "web/exports.h"
#include "web/glue.h"
#include "web/pagereader.h"
#include "web/pagesettings.h"
#include "web/webaudio.h"
#include "web/webclock.h"
#include "web/webdisplay.h"
#include "web/webkeyboard.h"

namespace {

constexpr const char* FONT_FILE = "/font/default8x16.psf";
constexpr const char* FONT_NAME = "The screen font (default8x16 of the package console-data)";
constexpr const char* GAME_DIRECTORY = "/game";
// A name the page keeps in its storage with the record files.
constexpr const char* SETTINGS_FILE = "/game/settings.dat";

// The screen font the build embedded; a message for the player when it is not
// there or damaged, since without it nothing can be drawn.
px::CodePageFont embeddedFont() {
    std::FILE* file = std::fopen(FONT_FILE, "rb");
    if (!file) throw std::runtime_error(std::string(FONT_NAME) + " is missing from the page.");
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    try {
        return px::codePageFont(bytes);
    } catch (const px::FontError& e) {
        throw std::runtime_error(std::string(FONT_NAME) + " in the page is damaged: " + e.what());
    }
}

}  // namespace

int main() {
    try {
        const px::CodePageFont font = embeddedFont();
        web::WebClock clock;
        web::WebDisplay display(font);
        web::WebKeyboard keyboard(clock);
        web::WebAudio audio;
        web::PageSettings settings(SETTINGS_FILE);
        web::PageReader reader(display);
        keyboard.onPageChange([&] { return settings.takePageChange(); });
        con::hosted::ProgramHost host(suite::programs(), {clock, keyboard, reader, audio}, GAME_DIRECTORY);
        // Each program finds the record files as the browser last stored them. A
        // tab can be closed at any moment without a word to the program, so what
        // it would save at its end is saved at once.
        host.onStart([&](con::Console& console, const std::string&) {
            console.setSaveAtOnce(true);
            tm_load_files();
            console.useSettings(&settings);
            settings.attach(&console);
            reader.attach(&console);
        });
        tm_core(web::coreValues());
        // After the end the page offers to play again: the menu, without a reload.
        for (;;) {
            const int status = host.run(suite::FIRST_PROGRAM);
            settings.attach(nullptr);
            reader.attach(nullptr);
            tm_end(status);
        }
    } catch (const std::exception& e) {
        tm_fail(e.what());
    }
    return 0;
}
