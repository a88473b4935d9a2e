// The libvterm screen behind VtScreen.
#include "tests/support/vtscreen.h"

#include <vterm.h>

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "tests/support/expectedpalette.h"

namespace e2e {

namespace {

// Expects 0xRRGGBB. Each cast keeps only the low eight bits of the shifted value, so 0xAA5500
// gives 170, 85, 0.
constexpr Rgb rgbOf(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

// Squared distance, which is enough because callers only compare results. The differences are ints
// and may be negative; the largest sum, 3 * 255 * 255 = 195075, fits easily.
int distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

struct VtScreenEvents {
    // user is the VtScreen the constructor registered. Returning 1 tells libvterm the property was
    // handled, including those not recorded here.
    static int setTermProp(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<VtScreen*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = val->boolean != 0;
        if (prop == VTERM_PROP_MOUSE) self->mouseMode_ = val->number;
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<VtScreen*>(user)->bells_;
        return 1;
    }
};

namespace {

// The entries are positional, so their order must match libvterm's struct. libvterm keeps the
// pointer rather than a copy, so the table has to outlive every screen.
const VTermScreenCallbacks CALLBACKS = {
    nullptr,  // damage
    nullptr,  // moverect
    nullptr,  // movecursor
    VtScreenEvents::setTermProp,
    VtScreenEvents::bell,
    nullptr,  // resize
    nullptr,  // sb_pushline
    nullptr,  // sb_popline
};

}  // namespace

// The mask keeps the index inside the 16 entries: 17 gives colour 1.
Rgb cgaColor(int color) {
    return rgbOf(expected::CGA_RGB[static_cast<std::size_t>(color & 15)]);
}

int nearestCga(Rgb rgb) {
    int best = 0;
    // The strict comparison leaves a tie with the lower colour number.
    for (int i = 1; i < 16; ++i)
        if (distance(rgb, cgaColor(i)) < distance(rgb, cgaColor(best))) best = i;
    return best;
}

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // Registered before the reset so that properties the reset sets reach this object. libvterm
    // stores this, so the object must stay at the same address while vt_ lives.
    vterm_screen_set_callbacks(screen_, &CALLBACKS, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    VTermState* state = vterm_obtain_state(vt_);
    for (int i = 0; i < 16; ++i) {
        // Both halves share one table of eight: i = 9 takes entry 1 and adds 8, giving the bright
        // form of the same hue.
        const Rgb c = cgaColor(i < 8 ? expected::ANSI_TO_CGA[i] : 8 + expected::ANSI_TO_CGA[i - 8]);
        VTermColor col;
        vterm_color_rgb(&col, c.r, c.g, c.b);
        vterm_state_set_palette_color(state, i, &col);
    }
    // Bold text in palette colours 0-7 now shows in the entry eight higher, which the loop above
    // has filled.
    vterm_state_set_bold_highbright(state, 1);
}

VtScreen::~VtScreen() {
    // Also frees the screen and state obtained from vt_, so neither is released separately.
    vterm_free(vt_);
}

// libvterm encodes a click whatever its mouse mode says; a terminal whose mouse
// is not reported sends nothing.
std::string VtScreen::click(int row, int col) {
    if (!mouseReporting()) return {};
    char buf[256];
    while (vterm_output_read(vt_, buf, sizeof buf) > 0) {
    }  // replies to the program's queries are not ours
    // The move comes first because button events are reported at the last mouse position. libvterm
    // counts from 0.
    vterm_mouse_move(vt_, row - 1, col - 1, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, 1, true, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, 1, false, VTERM_MOD_NONE);
    std::string out;
    for (std::size_t n; (n = vterm_output_read(vt_, buf, sizeof buf)) > 0;) out.append(buf, n);
    return out;
}

// libvterm garbles a character whose UTF-8 bytes are split between two writes when
// text comes before it in the first (it shows U+FFFD and shifts the row), which a
// terminal never does: a character cut off at the end waits for the rest.
void VtScreen::feed(std::string_view bytes) {
    std::string data = heldBack_ + std::string(bytes);
    std::size_t lead = data.size();
    // A character has at most four bytes, so an unfinished one has at most three.
    for (std::size_t back = 1; back <= 3 && back <= data.size(); ++back) {
        const auto b = static_cast<unsigned char>(data[data.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // With E2 96 at the end, back reaches 2 at E2, whose length is 3, so both bytes are held.
        // A complete character leaves lead at the end and nothing is held.
        if (length > back) lead = data.size() - back;
        break;
    }
    heldBack_ = data.substr(lead);
    if (lead > 0) vterm_input_write(vt_, data.data(), lead);
}

void VtScreen::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
}

// cell must point to a VTermScreenCell. Positions count from 1; outside the screen it stays
// untouched and the result is false.
bool VtScreen::cellAt(int row, int col, void* cell) const {
    if (row < 1 || row > rows_ || col < 1 || col > cols_) return false;
    return vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, static_cast<VTermScreenCell*>(cell)) !=
           0;
}

char32_t VtScreen::codepoint(int row, int col) const {
    VTermScreenCell cell{};
    if (!cellAt(row, col, &cell)) return U' ';
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string VtScreen::text(int row, int col) const {
    VTermScreenCell cell{};
    if (!cellAt(row, col, &cell) || cell.chars[0] == 0) return " ";
    std::string s;
    // Keeps combining characters too, whereas codepoint returns just the first.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) s += con::utf8(cell.chars[i]);
    return s;
}

std::string VtScreen::rowText(int row, int col, int count) const {
    // A negative count runs to the right edge. On 80 columns, col 70 with count 20 stops at 80.
    const int last = count < 0 ? cols_ : std::min(cols_, col + count - 1);
    std::string s;
    for (int c = col; c <= last; ++c) s += text(row, c);
    return s;
}

namespace {

// color is a copy because libvterm converts it in place, resolving indexed colours through the
// palette.
Rgb toRgb(const VTermScreen* screen, VTermColor color) {
    vterm_screen_convert_color_to_rgb(screen, &color);
    return {color.rgb.red, color.rgb.green, color.rgb.blue};
}

}  // namespace

// Gives the cell's own foreground; reverse video is not applied and must be asked for through
// reverse().
Rgb VtScreen::fg(int row, int col) const {
    VTermScreenCell cell{};
    if (!cellAt(row, col, &cell)) return {};
    return toRgb(screen_, cell.fg);
}

Rgb VtScreen::bg(int row, int col) const {
    VTermScreenCell cell{};
    if (!cellAt(row, col, &cell)) return {};
    return toRgb(screen_, cell.bg);
}

bool VtScreen::bold(int row, int col) const {
    VTermScreenCell cell{};
    return cellAt(row, col, &cell) && cell.attrs.bold;
}

bool VtScreen::reverse(int row, int col) const {
    VTermScreenCell cell{};
    return cellAt(row, col, &cell) && cell.attrs.reverse;
}

bool VtScreen::blinkAttribute(int row, int col) const {
    VTermScreenCell cell{};
    return cellAt(row, col, &cell) && cell.attrs.blink;
}

int VtScreen::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

int VtScreen::cursorCol() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

std::string VtScreen::dump() const {
    std::string s;
    for (int r = 1; r <= rows_; ++r) {
        std::string line = rowText(r);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        s += (r < 10 ? " " : "") + std::to_string(r) + "|" + line + "\n";
    }
    return s;
}

}  // namespace e2e
