// The page's program: the suite hosted in one process on the page's seams, the
// menu first, in the game directory the build embedded.
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "console/hosted/host.h"
#include "suite/suite.h"
#include "web/glue.h"
#include "web/webaudio.h"
#include "web/webclock.h"
#include "web/webdisplay.h"
#include "web/webkeyboard.h"

namespace {

constexpr const char* FONT_FILE = "/font/default8x16.psf";
constexpr const char* GAME_DIRECTORY = "/game";

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("The console font is missing from the page (") + path + ").");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
    try {
        web::WebClock clock;
        web::WebDisplay display(web::interim::parseFont(readFile(FONT_FILE)));
        web::WebKeyboard keyboard(clock);
        web::WebAudio audio;
        con::hosted::ProgramHost host(suite::programs(), {clock, keyboard, display, audio}, GAME_DIRECTORY);
        // Each program finds the record files as the browser last stored them.
        host.onStart([](con::Console&, const std::string&) { tm_load_files(); });
        tm_end(host.run(suite::FIRST_PROGRAM));
    } catch (const std::exception& e) {
        tm_fail(e.what());
    }
    return 0;
}
