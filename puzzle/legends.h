// The key legends of the playing page. The same table draws them and makes them
// buttons: a press on a legend's text acts as the key it names.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "puzzle/game.h"

namespace puzzle {

struct Legend {
    int row;
    int col;
    int fg;  // on black
    std::string_view text;
    bool lineBreak;          // row 24 is printed without one, so the page never scrolls
    const std::string* key;  // the key text a press on it stands for
};

// In the order they are drawn; "F10 = RESET RECORDS" stands on two rows.
inline constexpr std::array<Legend, 6> LEGENDS = {{
    {19, 2, 1, "F1 = HELP", true, &KEY_HELP},
    {21, 2, 1, "F9 = TIME-OUT", false, &KEY_TIMEOUT},
    {23, 1, 4, "F10 = RESET", true, &KEY_RESET},
    {24, 7, 4, "RECORDS", false, &KEY_RESET},
    {23, 29, 1, "Esc = MENU", true, &KEY_ESC},
    {20, 29, 2, "F2 = PEEK", true, &KEY_PEEK},
}};

}  // namespace puzzle
