/*
 * Hands the page numbers worked out by the pixel core through plain C types. Fixed values travel
 * together as JSON text, while the two exported functions compute afresh from the sizes passed in
 * and keep no state.
 */
#include "web/exports.h"

#include <emscripten/em_macros.h>

#include <string>
#include <utility>

#include "console/platform.h"
#include "pixels/cursor.h"
#include "pixels/geometry.h"
#include "pixels/raster.h"

namespace web {

const char* coreValues() {
    // Static, so the text is built once and the returned pointer stays valid after the call.
    static const std::string text = [] {
        const std::pair<const char*, long> values[] = {
            {"pictureWidth", px::FRAME_WIDTH},
            {"pictureHeight", px::FRAME_HEIGHT},
            {"columns", px::COLUMNS},
            {"rows", px::ROWS},
            {"cellHeight", px::CELL_HEIGHT},
            {"cursorFirstLine", px::CURSOR_FIRST_LINE},
            {"cursorLastLine", px::CURSOR_LAST_LINE},
            {"cursorPhaseMicros", px::CURSOR_PHASE_MICROS},
            {"scanUp", con::SCAN_UP},
            {"scanDown", con::SCAN_DOWN},
            {"scanLeft", con::SCAN_LEFT},
            {"scanRight", con::SCAN_RIGHT},
        };
        std::string json = "{";
        for (const auto& [name, value] : values)
            json += (json.size() > 1 ? ",\"" : "\"") + std::string(name) + "\":" + std::to_string(value);
        return json + "}";
    }();
    return text.c_str();
}

}  // namespace web

EMSCRIPTEN_KEEPALIVE int tm_picture_rect(int width, int height, int part) {
    const px::Rect r = px::pictureRect(width, height);
    const int parts[] = {r.x, r.y, r.w, r.h};
    return part >= 0 && part < 4 ? parts[part] : 0;
}

EMSCRIPTEN_KEEPALIVE int tm_point_at(int width, int height, int x, int y) {
    const auto p = px::pagePointAt({0, 0, width, height}, x, y);
    if (!p) return -1;
    // Row 3, col 5, across 2, down 1 gives 50659841. Unpacking needs col, across and down below
    // 256, and row below 128 keeps the result positive.
    return ((p->row * 256 + p->col) * 256 + p->across) * 256 + p->down;
}
