// The frame renderer: whole redraws on start and resize, and otherwise only the
// cells that changed, found as runs of one pen and then written, each reached with
// the shortest cursor motion the terminal offers and drawn with only the colour
// changes it needs.
#include "terminal/renderer.h"

#include <algorithm>
#include <array>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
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
constexpr std::uint8_t FULL_BLOCK = 0xDB;         // █

// Words of the request to enlarge the terminal; the size is one word, never split.
std::vector<std::string> words(const std::string& size, std::initializer_list<const char*> before) {
    std::vector<std::string> w(before.begin(), before.end());
    w.push_back(size);
    return w;
}

// The words laid into lines of at most width characters; empty when one is too long.
std::vector<std::string> wrap(const std::vector<std::string>& words, int width) {
    std::vector<std::string> lines;
    for (const std::string& w : words) {
        if (static_cast<int>(w.size()) > width) return {};
        if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + w.size()) <= width)
            lines.back() += ' ' + w;
        else
            lines.push_back(w);
    }
    return lines;
}

}  // namespace

std::vector<std::string> enlargeRequestLines(int rows, int cols) {
    const std::string size = std::to_string(MIN_TERMINAL_COLS) + " x " + std::to_string(MIN_TERMINAL_ROWS);
    // From the whole sentence (ENLARGE_REQUEST) down to the size alone.
    const std::vector<std::string> wordings[] = {
        words(size, {"Please", "enlarge", "the", "terminal", "to", "at", "least"}),
        words(size, {"Please", "enlarge", "the", "terminal", "to"}),
        words(size, {"Enlarge", "to"}),
        words(size, {}),
    };
    for (const auto& w : wordings) {
        const std::vector<std::string> lines = wrap(w, cols);
        if (!lines.empty() && static_cast<int>(lines.size()) <= rows) return lines;
    }
    // Narrower than the size itself: as much of it as fits.
    if (rows < 1 || cols < 1) return {};
    return {size.substr(0, static_cast<std::size_t>(cols))};
}

std::uint8_t continuationOf(std::uint8_t code) {
    switch (code) {
        // Strokes and fills that simply go on.
        case 0x16:  // ▬
        case 0xB0:
        case 0xB1:
        case 0xB2:  // ░ ▒ ▓
        case 0xDB:
        case 0xDC:
        case 0xDF:  // █ ▄ ▀
        case SINGLE_HORIZONTAL:
        case DOUBLE_HORIZONTAL:
            return code;
        // Corners, tees and crosses whose arm to the right is single.
        case 0xDA:
        case 0xC0:
        case 0xC3:
        case 0xC2:
        case 0xC1:
        case 0xC5:  // ┌ └ ├ ┬ ┴ ┼
        case 0xD6:
        case 0xD3:
        case 0xC7:
        case 0xD2:
        case 0xD0:
        case 0xD7:  // ╓ ╙ ╟ ╥ ╨ ╫
            return SINGLE_HORIZONTAL;
        // ... and those whose arm to the right is double.
        case 0xC9:
        case 0xC8:
        case 0xCC:
        case 0xCB:
        case 0xCA:
        case 0xCE:  // ╔ ╚ ╠ ╦ ╩ ╬
        case 0xD5:
        case 0xD4:
        case 0xC6:
        case 0xD1:
        case 0xCF:
        case 0xD8:  // ╒ ╘ ╞ ╤ ╧ ╪
            return DOUBLE_HORIZONTAL;
        default:
            return 0x20;
    }
}

Renderer::Renderer(TermCaps caps, ColorMode mode, int rows, int cols)
    : caps_(std::move(caps)), mode_(mode), planner_(caps_), rows_(rows), cols_(cols) {}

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

Renderer::Drawn Renderer::appearance(const Cell& cell, bool blinkOn) const {
    Drawn d;
    d.ch = cell.ch == 0 ? ' ' : cell.ch;  // 0 shows as a blank
    d.bg = static_cast<std::uint8_t>(cell.background());
    d.fg = static_cast<std::uint8_t>(cell.attr & 15);
    const bool blinks = (cell.attr & 0x80) != 0;
    // Blinking is ours to draw: in the off phase only the background shows.
    if (blinks && !blinkOn) d.fg = d.bg;
    // A steady full block is its colour all over: a blank in that background has
    // no seams. Eight-colour terminals have no bright backgrounds.
    if (d.ch == FULL_BLOCK && !blinks && (mode_ != ColorMode::Ansi8 || d.fg < 8)) {
        d.ch = ' ';
        d.bg = d.fg;
    }
    if (mode_ == ColorMode::Mono) {
        // Two pens only: the terminal's own colours, in reverse off black; bold for
        // the bright foregrounds. Ink the colour of its background cannot be seen.
        const bool reverse = d.bg != 0;
        if (d.fg == d.bg || (!reverse && d.fg == 0)) d.ch = ' ';
        d.fg = static_cast<std::uint8_t>(d.fg >= 9 && !reverse ? 15 : 7);
        d.bg = static_cast<std::uint8_t>(reverse ? 7 : 0);
    }
    // A blank shows only its background, whatever its foreground.
    if (blank(d)) d.fg = 0;
    return d;
}

std::string Renderer::render(const Frame& frame) {
    if (tooSmall()) return renderRequest();
    for (int r = 1; r <= ROWS; ++r)
        for (int c = 1; c <= COLS; ++c) at(want_, r, c) = appearance(frame.at(r, c), frame.blinkOn);
    std::string out;
    if (fullRedraw_ || (whole_ && (!erases() || caps_.clear.empty()))) {
        paintEverything(out);
    } else {
        clearBeforeChanges(out, whole_);
        writeRuns(out, findRuns());
    }
    whole_ = false;
    requestShown_ = false;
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
    const std::vector<std::string> lines = enlargeRequestLines(rows_, cols_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += caps_.moveTo(static_cast<int>(i) + 1, 1);
        out += lines[i];
    }
    cursorKnown_ = false;
    requestShown_ = true;
    whole_ = true;  // once the terminal is large enough again
    return out;
}

// Every terminal cell written, the margin as black blanks: for terminals that
// erase in their default colours, and for the naive form.
void Renderer::paintEverything(std::string& out) {
    resetPen(out);
    const int right = left() + pageWidth() + 1;
    for (int tr = 1; tr <= rows_; ++tr) {
        const int r = tr - top();
        if (r < 1 || r > visibleRows()) {
            paintMargin(out, tr, 1, cols_);
            continue;
        }
        paintMargin(out, tr, 1, left());
        for (int c = 1; c <= COLS; ++c) drawCell(out, r, c, wanted(r, c));
        paintMargin(out, tr, right, cols_);
    }
}

void Renderer::paintMargin(std::string& out, int row, int fromCol, int toCol) {
    if (fromCol > toCol) return;
    moveTo(out, row, fromCol);
    setPen(out, ANY_FG, 0);
    out.append(static_cast<std::size_t>(toCol - fromCol + 1), ' ');
    curCol_ = toCol + 1;
    if (curCol_ > cols_) cursorKnown_ = false;
}

// A screen that is mostly one blank colour (a colour page, a page of a few texts
// on black) is cheapest cleared in that colour, and only the rest drawn. Only black
// may reach into a margin. Drawn whole, the page is always cleared first.
void Renderer::clearBeforeChanges(std::string& out, bool whole) {
    constexpr int CLEAR_COST = 16;  // the clear and its colour, in cells' worth of bytes
    std::array<int, 16> blanks{};
    int differ = 0;
    for (int r = 1; r <= visibleRows(); ++r)
        for (int c = 1; c <= COLS; ++c) {
            const Drawn& d = wanted(r, c);
            if (blank(d)) ++blanks[d.bg];
            if (d != drawnAt(r, c)) ++differ;
        }
    int bg = 0;
    if (!hasMargin())
        for (int b = 1; b < 16; ++b)
            if (blanks[b] > blanks[bg]) bg = b;
    const int toDraw = visibleRows() * COLS - blanks[bg];
    if (!whole && (caps_.clear.empty() || !erases() || toDraw + CLEAR_COST >= differ)) return;
    if (whole) resetPen(out);
    setPen(out, ANY_FG, bg);
    out += caps_.clear;
    cursorKnown_ = true;  // clear homes the cursor
    curRow_ = curCol_ = 1;
    drawn_.fill(Drawn{' ', 0, static_cast<std::uint8_t>(bg)});
}

std::vector<Renderer::Run> Renderer::findRuns() const {
    // Below this many terminal columns, blanks are cheaper written than erased.
    constexpr int MIN_ERASE_COLUMNS = 6;
    const int w = cellWidth();
    const auto shown = [&](int r, int c) { return at(drawn_, r, c); };
    std::vector<Run> runs;
    for (int r = 1; r <= visibleRows(); ++r)
        for (int c = 1; c <= COLS; ++c) {
            const Drawn d = wanted(r, c);
            if (d == shown(r, c)) continue;
            if (blank(d) && erases()) {
                // The run of blanks in this colour, up to its last cell that changes.
                int end = c, lastChange = c;
                while (end < COLS) {
                    const Drawn& next = wanted(r, end + 1);
                    if (next != d) break;
                    ++end;
                    if (next != shown(r, end)) lastChange = end;
                }
                if ((lastChange - c + 1) * w >= MIN_ERASE_COLUMNS || (end == COLS && lastChange > c)) {
                    const int to = end == COLS ? end : lastChange;
                    runs.push_back({r, c, to, true, ANY_FG, d.bg});
                    c = to;
                    continue;
                }
            }
            // The cells that change from here on and take the same pen, in one go.
            int fg = blank(d) ? ANY_FG : d.fg;
            int end = c;
            while (end < COLS) {
                const Drawn& next = wanted(r, end + 1);
                if (next == shown(r, end + 1) || next.bg != d.bg) break;
                if (!blank(next)) {
                    if (fg != ANY_FG && next.fg != fg) break;
                    fg = next.fg;
                }
                ++end;
            }
            runs.push_back({r, c, end, false, fg, d.bg});
            c = end;
        }
    return runs;
}

// Colour changes cost more than cursor motions: the next run is the next one in
// reading order, unless the first one left in the pen now set is cheaper to reach
// and draw. The runs of each pen wait in reading order.
void Renderer::writeRuns(std::string& out, const std::vector<Run>& runs) {
    std::map<std::pair<int, int>, std::deque<std::size_t>> byPen;
    for (std::size_t i = 0; i < runs.size(); ++i) byPen[{runs[i].fg, runs[i].bg}].push_back(i);
    std::vector<bool> done(runs.size(), false);
    const auto firstLeft = [&](int fg, int bg) -> std::optional<std::size_t> {
        const auto it = byPen.find({fg, bg});
        if (it == byPen.end()) return std::nullopt;
        while (!it->second.empty() && done[it->second.front()]) it->second.pop_front();
        if (it->second.empty()) return std::nullopt;
        return it->second.front();
    };
    const auto cost = [&](std::size_t i) {
        const Run& run = runs[i];
        return static_cast<int>(motionTo(terminalRow(run.row), terminalColumn(run.from)).size()) +
               penCost(run.fg, run.bg);
    };
    for (std::size_t next = 0;;) {
        while (next < runs.size() && done[next]) ++next;
        if (next == runs.size()) break;
        std::size_t best = next;
        int bestCost = cost(next);
        if (bestCost > 0 && penBg_ >= 0) {
            for (const int fg : {penFg_, ANY_FG}) {
                const std::optional<std::size_t> same = firstLeft(fg, penBg_);
                if (!same || *same == best) continue;
                const int c = cost(*same);
                if (c < bestCost) {
                    best = *same;
                    bestCost = c;
                }
            }
        }
        done[best] = true;
        if (runs[best].erase)
            eraseRun(out, runs[best]);
        else
            drawRun(out, runs[best]);
    }
}

int Renderer::penCost(int fg, int bg) const {
    std::size_t n = 0;
    if (fg != ANY_FG && fg != penFg_) n += sgrForeground(mode_, fg, penFg_).size();
    if (bg != penBg_) n += sgrBackground(mode_, bg).size() + (n ? 1 : 0);
    return n ? static_cast<int>(n) + 3 : 0;
}

// Cells of a row in one pen. A glyph that repeats is written once and repeated
// where the terminal can (rep), but only an ASCII one: terminals that claim xterm
// but repeat only ASCII, or nothing, would otherwise show one stroke of a line.
void Renderer::drawRun(std::string& out, const Run& run) {
    moveTo(out, terminalRow(run.row), terminalColumn(run.from));
    setPen(out, run.fg, wanted(run.row, run.from).bg);
    // The last cell's second column is left alone when it shows the blank it
    // needs already (after a clear, most do).
    const Drawn lastBefore = drawnAt(run.row, run.to);
    const Drawn& last = wanted(run.row, run.to);
    const bool keepLastHalf = cellWidth() == 2 && continuationOf(last.ch) == ' ' &&
                              continuationOf(lastBefore.ch) == ' ' && lastBefore.bg == last.bg;
    std::vector<std::uint8_t> codes;
    for (int c = run.from; c <= run.to; ++c) {
        const Drawn& d = wanted(run.row, c);
        codes.push_back(d.ch);
        if (cellWidth() == 2) codes.push_back(continuationOf(d.ch));
        drawnAt(run.row, c) = d;
    }
    if (keepLastHalf) codes.pop_back();
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t n = 1;
        while (i + n < codes.size() && codes[i + n] == codes[i]) ++n;
        const std::string& g = glyph(codes[i]);
        out += g;
        const bool ascii = g.size() == 1 && static_cast<unsigned char>(g[0]) < 0x80;
        const std::string repeat = n > 1 && ascii ? caps_.repeatLast(static_cast<int>(n - 1)) : std::string{};
        if (!repeat.empty() && repeat.size() < n - 1) {
            out += repeat;
        } else {
            for (std::size_t k = 1; k < n; ++k) out += g;
        }
        i += n;
    }
    curCol_ += static_cast<int>(codes.size());
    // Past the last column the terminal waits to wrap: where the cursor is depends
    // on the terminal, so the next motion is absolute.
    if (curCol_ > cols_) cursorKnown_ = false;
}

// Erases page cells of a row in the run's background: to the end of the line
// where that reaches no margin of another colour, otherwise so many characters.
void Renderer::eraseRun(std::string& out, const Run& run) {
    const bool toLineEnd = run.to == COLS && (run.bg == 0 || left() + pageWidth() >= cols_);
    const std::string erase =
        toLineEnd && !caps_.el.empty() ? caps_.el : caps_.eraseChars((run.to - run.from + 1) * cellWidth());
    const Drawn d{' ', 0, static_cast<std::uint8_t>(run.bg)};
    if (erase.empty()) {
        for (int c = run.from; c <= run.to; ++c) drawCell(out, run.row, c, d);
        return;
    }
    moveTo(out, terminalRow(run.row), terminalColumn(run.from));
    setPen(out, ANY_FG, run.bg);
    out += erase;  // the cursor stays where it is
    for (int c = run.from; c <= run.to; ++c) drawnAt(run.row, c) = d;
}

std::string Renderer::cellBytes(Drawn d) const {
    std::string s = glyph(d.ch);
    if (cellWidth() == 2) s += glyph(continuationOf(d.ch));
    return s;
}

void Renderer::drawCell(std::string& out, int row, int col, Drawn d) {
    moveTo(out, terminalRow(row), terminalColumn(col));
    setPen(out, blank(d) ? ANY_FG : d.fg, d.bg);
    out += cellBytes(d);
    drawnAt(row, col) = d;
    curCol_ += cellWidth();
    // Past the last column the terminal waits to wrap: where the cursor is depends
    // on the terminal, so the next motion is absolute.
    if (curCol_ > cols_) cursorKnown_ = false;
}

void Renderer::placeCursor(std::string& out, const Frame& frame) {
    const bool visible = frame.cursorVisible && frame.cursorRow >= 1 && frame.cursorRow <= visibleRows() &&
                         frame.cursorCol >= 1 && frame.cursorCol <= COLS;
    if (visible) {
        moveTo(out, terminalRow(frame.cursorRow), terminalColumn(frame.cursorCol));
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
    const int r = row - top();
    const int from = fromCol - left() - 1, to = toCol - left() - 1;  // from the page's first column
    if (r < 1 || r > visibleRows() || from < 0 || to > pageWidth()) return {};
    if (from % w != 0 || (to - from) % w != 0 || to - from > 4 * w) return {};
    std::string s;
    for (int col = from; col < to; col += w) {
        const Drawn d = drawn_[(r - 1) * COLS + col / w];
        if (d.bg != penBg_ || (!blank(d) && d.fg != penFg_)) return {};
        s += cellBytes(d);
    }
    return s;
}

Motion Renderer::motionTo(int row, int col) {
    if (!cursorKnown_) return planner_.plan(std::nullopt, row, col);
    rewrite_ = row == curRow_ && col > curCol_ ? rewriteBetween(row, curCol_, col) : std::string{};
    return planner_.plan(std::pair{curRow_, curCol_}, row, col, rewrite_);
}

void Renderer::moveTo(std::string& out, int row, int col) {
    motionTo(row, col).appendTo(out);
    curRow_ = row;
    curCol_ = col;
    cursorKnown_ = true;
}

void Renderer::setPen(std::string& out, int fg, int bg) {
    if (mode_ == ColorMode::Mono) {
        // The whole pen each time, from a reset: the oldest terminals know no way
        // to turn bold or reverse off alone.
        const int f = fg != ANY_FG ? fg : penFg_ == 15 ? 15 : 7;
        if (f == penFg_ && bg == penBg_) return;
        out += std::string("\x1b[0") + (f == 15 ? ";1" : "") + (bg != 0 ? ";7" : "") + "m";
        penFg_ = f;
        penBg_ = bg;
        return;
    }
    std::string params;
    if (fg != ANY_FG && fg != penFg_) params = sgrForeground(mode_, fg, penFg_);
    if (bg != penBg_) {
        if (!params.empty()) params += ';';
        params += sgrBackground(mode_, bg);
    }
    if (!params.empty()) out += "\x1b[" + params + "m";
    if (fg != ANY_FG) penFg_ = fg;
    penBg_ = bg;
}

void Renderer::resetPen(std::string& out) {
    out += caps_.sgr0;
    penFg_ = penBg_ = -1;
}

std::optional<Press> Renderer::pressAt(int terminalRow, int terminalCol) const {
    if (tooSmall()) return std::nullopt;
    const int row = terminalRow - top();
    const int offset = terminalCol - left() - 1;
    if (row < 1 || row > visibleRows() || offset < 0 || offset >= pageWidth()) return std::nullopt;
    return Press::at(row, offset / cellWidth() + 1);
}

}  // namespace con
