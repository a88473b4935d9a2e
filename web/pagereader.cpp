#include "web/pagereader.h"

#include "console/pagereading.h"
#include "web/glue.h"

namespace web {

void PageReader::show(const con::Frame& frame) {
    display_.show(frame);
    if (!console_) return;
    // The page's text changes with what the program writes, never with a blink
    // phase: most frames end here with nothing handed over.
    const con::TextConsole& screen = console_->screen();
    std::string text;
    for (const std::string& line : con::readPage(screen, screen.visiblePage())) text += line + '\n';
    if (text == read_) return;
    read_ = std::move(text);
    tm_read_page(read_.c_str());
}

}  // namespace web
