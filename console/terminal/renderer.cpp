// The frame renderer: whole redraws on start and resize, and otherwise only the
// cells that changed, each reached with the shortest cursor motion the terminal
// offers and drawn with only the colour changes it needs.
#include "console/terminal/renderer.h"

#include <utility>
#include <vector>

#include "console/cp437.h"

namespace con {

namespace {

// The UTF-8 glyph of every code, built once.
const std::string& glyph(std::uint8_t code) {
    static const auto table = [] {
        std::array<std::string, 256> t;
        for (int i = 0; i < 256; ++i) t[i] = cp437ToUtf8(std::string(1, static_cast<char>(i)));
        return t;
    }();
    return table[code];
}

constexpr std::uint8_t SINGLE_HORIZONTAL = 0xC4;  // ─
constexpr std::uint8_t DOUBLE_HORIZONTAL = 0xCD;  // ═

}  // namespace

std::uint8_t continuationOf(std::uint8_t code) {
    switch (code) {
        // Strokes and fills that simply go on.
        case 0x16:  // ▬
        case 0xB0: case 0xB1: case 0xB2:  // ░ ▒ ▓
        case 0xDB: case 0xDC: case 0xDF:  // █ ▄ ▀
        case SINGLE_HORIZONTAL: case DOUBLE_HORIZONTAL:
            return code;
        // Corners, tees and crosses whose arm to the right is single.
        case 0xDA: case 0xC0: case 0xC3: case 0xC2: case 0xC1: case 0xC5:  // ┌ └ ├ ┬ ┴ ┼
        case 0xD6: case 0xD3: case 0xC7: case 0xD2: case 0xD0: case 0xD7:  // ╓ ╙ ╟ ╥ ╨ ╫
            return SINGLE_HORIZONTAL;
        // ... and those whose arm to the right is double.
        case 0xC9: case 0xC8: case 0xCC: case 0xCB: case 0xCA: case 0xCE:  // ╔ ╚ ╠ ╦ ╩ ╬
        case 0xD5: case 0xD4: case 0xC6: case 0xD1: case 0xCF: case 0xD8:  // ╒ ╘ ╞ ╤ ╧ ╪
            return DOUBLE_HORIZONTAL;
        default:
            return 0x20;
    }
}

Renderer::Renderer(TermCaps caps, ColorMode mode, int rows, int cols)
    : caps_(std::move(caps)), mode_(mode), rows_(rows), cols_(cols) {}

void Renderer::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    invalidate();
}

void Renderer::invalidate() {
    whole_ = true;
    requestShown_ = false;
    cursorKnown_ = false;
    penFg_ = penBg_ = -1;
    cursorShown_.reset();
}

Renderer::Drawn Renderer::appearance(const Cell& cell, bool blinkOn) {
    Drawn d;
    d.ch = cell.ch;
    d.bg = static_cast<std::uint8_t>((cell.attr >> 4) & 7);
    d.fg = static_cast<std::uint8_t>(cell.attr & 15);
    // Blinking is ours to draw: in the off phase only the background shows.
    if ((cell.attr & 0x80) && !blinkOn) d.fg = d.bg;
    return d;
}

std::string Renderer::render(const Frame& frame) {
    if (tooSmall()) return renderRequest();
    std::string out;
    if (whole_ || fullRedraw_)
        drawWhole(out, frame);
    else
        drawChanges(out, frame);
    placeCursor(out, frame);
    return out;
}

std::string Renderer::renderRequest() {
    if (requestShown_) return {};
    std::string out;
    resetPen(out);
    if (cursorShown_ != false) out += caps_.civis;
    cursorShown_ = false;
    out += caps_.clear;
    out += caps_.moveTo(1, 1);
    const std::string text = ENLARGE_REQUEST;
    out += text.substr(0, cols_ > 0 ? static_cast<std::size_t>(cols_) : 0);
    cursorKnown_ = false;
    requestShown_ = true;
    whole_ = true;  // once the terminal is large enough again
    return out;
}

void Renderer::drawWhole(std::string& out, const Frame& frame) {
    resetPen(out);
    const bool eraseMargins = !caps_.el.empty() && !caps_.ed.empty();
    // Every cell is overwritten, so clearing first (a visible flash on slow links)
    // is needed only when the margins cannot be erased on their own.
    if (!eraseMargins) {
        out += caps_.clear;
        cursorKnown_ = false;
    }
    const int pageWidth = COLS * cellWidth();
    for (int r = 1; r <= visibleRows(); ++r) {
        for (int c = 1; c <= COLS; ++c) drawCell(out, r, c, appearance(frame.at(r, c), frame.blinkOn));
        if (eraseMargins && cols_ > pageWidth) {
            resetPen(out);
            out += caps_.el;
        }
    }
    if (eraseMargins && rows_ > visibleRows()) {
        moveTo(out, visibleRows() + 1, 1);
        resetPen(out);
        out += caps_.ed;
    }
    requestShown_ = false;
    whole_ = false;
}

void Renderer::drawChanges(std::string& out, const Frame& frame) {
    for (int r = 1; r <= visibleRows(); ++r)
        for (int c = 1; c <= COLS; ++c) {
            const Drawn d = appearance(frame.at(r, c), frame.blinkOn);
            if (d != drawn_[(r - 1) * COLS + (c - 1)]) drawCell(out, r, c, d);
        }
}

std::string Renderer::cellBytes(Drawn d) const {
    std::string s = glyph(d.ch);
    if (cellWidth() == 2) s += glyph(continuationOf(d.ch));
    return s;
}

void Renderer::drawCell(std::string& out, int row, int col, Drawn d) {
    moveTo(out, row, terminalColumn(col));
    setPen(out, d.fg, d.bg);
    out += cellBytes(d);
    drawn_[(row - 1) * COLS + (col - 1)] = d;
    curCol_ += cellWidth();
    // Past the last column the terminal waits to wrap: where the cursor is depends
    // on the terminal, so the next motion is absolute.
    if (curCol_ > cols_) cursorKnown_ = false;
}

void Renderer::placeCursor(std::string& out, const Frame& frame) {
    const bool visible = frame.cursorVisible && frame.cursorRow >= 1 && frame.cursorRow <= visibleRows() &&
                         frame.cursorCol >= 1 && frame.cursorCol <= COLS;
    if (visible) {
        moveTo(out, frame.cursorRow, terminalColumn(frame.cursorCol));
        if (cursorShown_ != true) out += caps_.cnorm;
    } else if (cursorShown_ != false) {
        out += caps_.civis;
    }
    cursorShown_ = visible;
}

std::string Renderer::rewriteBetween(int row, int fromCol, int toCol) const {
    // Writing the cells in between again moves the cursor too, and is shorter than
    // a motion for a gap of a cell or two, as long as no colour has to change.
    const int w = cellWidth();
    if ((fromCol - 1) % w != 0 || (toCol - fromCol) % w != 0 || toCol - fromCol > 4 * w) return {};
    std::string s;
    for (int col = fromCol; col < toCol; col += w) {
        const Drawn d = drawn_[(row - 1) * COLS + (col - 1) / w];
        if (d.fg != penFg_ || d.bg != penBg_) return {};
        s += cellBytes(d);
    }
    return s;
}

void Renderer::moveTo(std::string& out, int row, int col) {
    if (cursorKnown_ && row == curRow_ && col == curCol_) return;
    std::string best = caps_.moveTo(row, col);
    if (cursorKnown_) {
        std::vector<std::string> vertical, horizontal;
        if (row == curRow_) {
            vertical.emplace_back();
        } else {
            vertical.push_back(caps_.row(row));
            vertical.push_back(row > curRow_ ? caps_.down(row - curRow_) : caps_.up(curRow_ - row));
        }
        if (col == curCol_) {
            horizontal.emplace_back();
        } else {
            horizontal.push_back(caps_.column(col));
            horizontal.push_back(col > curCol_ ? caps_.right(col - curCol_) : caps_.left(curCol_ - col));
            if (!caps_.cr.empty()) {
                const std::string rest = col == 1 ? std::string{} : caps_.right(col - 1);
                if (col == 1 || !rest.empty()) horizontal.push_back(caps_.cr + rest);
            }
            if (row == curRow_ && col > curCol_) horizontal.push_back(rewriteBetween(row, curCol_, col));
        }
        for (const std::string& v : vertical) {
            if (v.empty() && row != curRow_) continue;  // capability missing
            for (const std::string& h : horizontal) {
                if (h.empty() && col != curCol_) continue;
                if (v.size() + h.size() < best.size()) best = v + h;
            }
        }
    }
    out += best;
    curRow_ = row;
    curCol_ = col;
    cursorKnown_ = true;
}

void Renderer::setPen(std::string& out, int fg, int bg) {
    std::string params;
    if (fg != penFg_) params = sgrForeground(mode_, fg, penFg_);
    if (bg != penBg_) {
        if (!params.empty()) params += ';';
        params += sgrBackground(mode_, bg);
    }
    if (!params.empty()) out += "\x1b[" + params + "m";
    penFg_ = fg;
    penBg_ = bg;
}

void Renderer::resetPen(std::string& out) {
    out += caps_.sgr0;
    penFg_ = penBg_ = -1;
}

}  // namespace con
