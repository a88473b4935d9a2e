// Interim font, raster and key table of the page, until the shared pixel core
// takes their place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/platform.h"

namespace web::interim {

struct Font {
    std::array<std::array<std::uint8_t, 16>, 256> glyphs{};
};
Font parseFont(std::string_view bytes);

// Cell row, col from 0 into a 640 x 400 RGBA picture.
void drawCell(std::uint8_t* rgba, const Font& font, int row, int col, con::Cell cell, bool blinkOn,
              bool cursor);

std::optional<con::Key> mapKey(std::string_view name, int modifiers);

}  // namespace web::interim
