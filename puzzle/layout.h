// Where the playing screen's furniture stands: the board frame's top left corner,
// set when the frame is drawn (layout.cpp, its one writer).
#pragma once

namespace puzzle {

struct Layout {
    int gridTop = 0;
    int gridLeft = 0;
};

}  // namespace puzzle
