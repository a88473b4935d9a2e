// What the page takes from the pixel core instead of repeating it, so that the
// window and the page cannot drift apart: where the picture goes in a box, the
// point under a pointer, the picture's size, the cursor's blink and the arrows'
// scan codes. page.js calls the functions through the module's exports
// (Module._tm_...) and is handed the values once, before the first picture.
#pragma once

extern "C" {

// Part `part` (0 x, 1 y, 2 width, 3 height) of the largest 4:3 rectangle that fits
// a box of width x height pixels, centred (px::pictureRect).
int tm_picture_rect(int width, int height, int part);

// The press under pixel x, y of a canvas of width x height pixels that is exactly
// the picture, packed as ((row * 256 + col) * 256 + across) * 256 + down
// (px::pagePointAt); -1 off it.
int tm_point_at(int width, int height, int x, int y);
}

namespace web {

// The core's fixed values for the page, as a JSON object's text: the picture's
// size in pixels and cells, the cursor's lines and blink, the arrows' scan codes.
const char* coreValues();

}  // namespace web
