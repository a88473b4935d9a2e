// Draws the site's icons at build time from the game's own pixels: the small
// puzzle's board (eight squares and the hole in its double-line frame) as the
// pixel core rasterises it in the VGA font, enlarged by whole factors on black.
// Built with emscripten for node, which also writes the PNG files (its zlib).
//
//   node icons.js FONT.psf OUT_DIR
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/platform.h"
#include "pixels/font.h"
#include "pixels/raster.h"

namespace {

// Cells of the frame drawn: rows and columns 0-10 hold the board and its frame.
constexpr int BOARD_CELLS = 11;
constexpr std::uint8_t FRAME_COLOR = 7;
constexpr std::uint8_t SQUARE_COLORS[9] = {1, 2, 4, 14, 5, 3, 12, 10, 0};  // the last is the hole
constexpr std::uint8_t FULL_BLOCK = 219;
constexpr std::uint8_t TOP_LEFT = 201, TOP_RIGHT = 187, BOTTOM_LEFT = 200, BOTTOM_RIGHT = 188;
constexpr std::uint8_t ACROSS = 205, DOWN = 186;

struct Icon {
    const char* file;
    int size;   // pixels square
    int first;  // the first cell row and column shown
    int cells;  // how many of them
    int scale;  // each picture pixel this many icon pixels
};

// The maskable icon shows the squares alone, inside the circle a launcher keeps.
constexpr Icon ICONS[] = {
    {"icon-192.png", 192, 0, BOARD_CELLS, 1},
    {"icon-512.png", 512, 0, BOARD_CELLS, 2},
    {"icon-maskable-512.png", 512, 1, BOARD_CELLS - 2, 2},
};

con::Frame board() {
    con::Frame frame;
    const auto put = [&](int row, int col, std::uint8_t ch, std::uint8_t color) {
        frame.at(row + 1, col + 1) = {ch, color};
    };
    const int last = BOARD_CELLS - 1;
    for (int i = 1; i < last; ++i) {
        put(0, i, ACROSS, FRAME_COLOR);
        put(last, i, ACROSS, FRAME_COLOR);
        put(i, 0, DOWN, FRAME_COLOR);
        put(i, last, DOWN, FRAME_COLOR);
    }
    put(0, 0, TOP_LEFT, FRAME_COLOR);
    put(0, last, TOP_RIGHT, FRAME_COLOR);
    put(last, 0, BOTTOM_LEFT, FRAME_COLOR);
    put(last, last, BOTTOM_RIGHT, FRAME_COLOR);
    for (int k = 0; k < 9; ++k)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                put(1 + 3 * (k / 3) + r, 1 + 3 * (k % 3) + c, FULL_BLOCK, SQUARE_COLORS[k]);
    return frame;
}

std::string readFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) throw std::runtime_error(std::string("cannot read ") + path);
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

}  // namespace

// clang-format off
// RGB rows into a PNG file, compressed by node's zlib.
EM_JS(void, write_png, (const char* path, const std::uint8_t* rgb, int size), {
    const zlib = require('zlib');
    const fs = require('fs');
    const rows = Buffer.alloc(size * (size * 3 + 1));
    for (let y = 0; y < size; ++y) {
        rows[y * (size * 3 + 1)] = 0;
        Buffer.from(HEAPU8.buffer, rgb + y * size * 3, size * 3).copy(rows, y * (size * 3 + 1) + 1);
    }
    const table = [];
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table.push(c >>> 0);
    }
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const b of bytes) c = table[(c ^ b) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (type, data) => {
        const head = Buffer.alloc(8);
        head.writeUInt32BE(data.length, 0);
        head.write(type, 4, 'latin1');
        const sum = Buffer.alloc(4);
        sum.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
        return Buffer.concat([head, data, sum]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    const png = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
    fs.writeFileSync(UTF8ToString(path), png);
});
// clang-format on

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: node icons.js FONT.psf OUT_DIR\n");
        return 2;
    }
    try {
        const px::CodePageFont font = px::codePageFont(readFile(argv[1]));
        px::Raster raster(font);
        raster.draw(board(), false);
        const px::Image& image = raster.image();
        for (const Icon& icon : ICONS) {
            std::vector<std::uint8_t> rgb(static_cast<std::size_t>(icon.size * icon.size * 3), 0);
            const int shown = icon.cells * px::CELL_WIDTH * icon.scale;
            const int margin = (icon.size - shown) / 2;
            for (int y = 0; y < shown; ++y)
                for (int x = 0; x < shown; ++x) {
                    const px::Pixel p = image.at(icon.first * px::CELL_WIDTH + x / icon.scale,
                                                 icon.first * px::CELL_HEIGHT + y / icon.scale);
                    std::uint8_t* out =
                        &rgb[static_cast<std::size_t>(((margin + y) * icon.size + margin + x) * 3)];
                    out[0] = static_cast<std::uint8_t>(p >> 16);
                    out[1] = static_cast<std::uint8_t>(p >> 8);
                    out[2] = static_cast<std::uint8_t>(p);
                }
            write_png((std::string(argv[2]) + "/" + icon.file).c_str(), rgb.data(), icon.size);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
