// libvterm behind the window.
#include "window/screen.h"

#include <vterm.h>

#include "console/cp437.h"
#include "console/palette.h"

namespace win {

// Keeps the terminal screen that the window paints from. Program output enters through feed, and
// libvterm answers with callbacks that gather the changed area in damage_ and follow the cursor.
// The window takes that area with takeDamage and reads the cells in it afresh from libvterm. Keys
// go the other way: libvterm encodes them and the output callback hands the bytes to output_. The
// callbacks hold a raw pointer to the Screen, so it must stay at one address while the terminal
// exists.
struct ScreenCallbacks {
    static int damage(VTermRect r, void* user) {
        auto* s = static_cast<Screen*>(user);
        s->damage_ = unite(s->damage_, {r.start_row, r.start_col, r.end_row, r.end_col});
        return 1;
    }
    // No pixels are moved: the destination counts as changed and is redrawn from its cells.
    static int moverect(VTermRect dest, VTermRect, void* user) { return damage(dest, user); }
    static int movecursor(VTermPos pos, VTermPos old, int visible, void* user) {
        auto* s = static_cast<Screen*>(user);
        // Both cells need repainting, the old one to lose the underline and the new one to gain
        // it.
        s->damageCell(old.row, old.col);
        s->damageCell(pos.row, pos.col);
        s->cursorRow_ = pos.row;
        s->cursorCol_ = pos.col;
        s->cursorVisible_ = visible != 0;
        return 1;
    }
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* s = static_cast<Screen*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            s->cursorVisible_ = value->boolean != 0;
            s->damageCell(s->cursorRow_, s->cursorCol_);
        }
        return 1;
    }
    static void output(const char* bytes, size_t len, void* user) {
        static_cast<Screen*>(user)->output_(std::string_view(bytes, len));
    }
};

namespace {

// libvterm keeps the pointer to this table rather than a copy, so it needs static lifetime. Lines
// that scroll off the top are not kept, as there is no sb_pushline.
const VTermScreenCallbacks CALLBACKS = {
    .damage = ScreenCallbacks::damage,
    .moverect = ScreenCallbacks::moverect,
    .movecursor = ScreenCallbacks::movecursor,
    .settermprop = ScreenCallbacks::settermprop,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

VTermColor rgb(con::Rgb c) {
    VTermColor v;
    vterm_color_rgb(&v, c.r, c.g, c.b);
    return v;
}

// The colour is taken by value because the conversion rewrites it in place, turning palette and
// default colours into RGB. Red AA, green 55 and blue 00 pack to 0xAA5500.
Pixel pixelOf(const VTermScreen* screen, VTermColor c) {
    vterm_screen_convert_color_to_rgb(screen, &c);
    return static_cast<Pixel>(c.rgb.red) << 16 | static_cast<Pixel>(c.rgb.green) << 8 | c.rgb.blue;
}

}  // namespace

Screen::Screen(std::function<void(std::string_view)> output) : output_(std::move(output)) {
    vt_ = vterm_new(ROWS, COLUMNS);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, ScreenCallbacks::output, this);
    VTermState* state = vterm_obtain_state(vt_);
    // The basic colours are the CGA ones (ANSI order), light grey on black by default.
    for (int cga = 0; cga < 16; ++cga) {
        // CGA and ANSI number the same colours differently; the bright half, CGA 8 to 15, has 8
        // added to reach the bright palette entries.
        const int ansi = con::ansiBase(cga) + (cga >= 8 ? 8 : 0);
        VTermColor c = rgb(con::cgaRgb(cga));
        vterm_state_set_palette_color(state, ansi, &c);
    }
    const VTermColor fg = rgb(con::cgaRgb(7)), bg = rgb(con::cgaRgb(0));
    vterm_state_set_default_colors(state, &fg, &bg);
    // Bold text in one of the first eight colours takes the bright version of that colour.
    vterm_state_set_bold_highbright(state, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &CALLBACKS, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // Changes are held back and merged until they are flushed, which is why feed ends with a
    // flush.
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCREEN);
    // The screen has to be reset before it is used; the callbacks are already in place by then.
    vterm_screen_reset(screen_, 1);
    // Marks everything as changed so the first takeDamage covers the whole screen.
    damage_ = {0, 0, ROWS, COLUMNS};
}

Screen::~Screen() { vterm_free(vt_); }

// A chunk may end inside an escape sequence or a UTF-8 character; libvterm keeps its parsing state
// for the next call.
void Screen::feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

Cell Screen::cell(int row, int col) const {
    VTermScreenCell c{};
    Cell out;
    if (!vterm_screen_get_cell(screen_, {row, col}, &c)) return out;
    // A cell nothing was written to has 0 here and becomes a space. Combining characters after the
    // first are left out.
    out.ch = c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ';
    out.fg = pixelOf(screen_, c.fg);
    out.bg = pixelOf(screen_, c.bg);
    // libvterm reports reverse video as an attribute and leaves the two colours unswapped.
    if (c.attrs.reverse) std::swap(out.fg, out.bg);
    return out;
}

// Rebuilds the console's own form of the screen, whose rows and columns count from 1. Colours go
// back from RGB to CGA numbers, with the foreground in the low four bits: yellow 14 on blue 1
// gives 14 | 1 << 4 = 0x1E. A character without a single-byte code becomes "?".
con::Frame Screen::frame() const {
    con::Frame f;
    const auto cga = [](Pixel p) {
        return con::nearestCga({static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                static_cast<std::uint8_t>(p)});
    };
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLUMNS; ++col) {
            const Cell c = cell(row, col);
            const std::string code = con::cp437(con::utf8(c.ch));
            con::Cell& out = f.at(row + 1, col + 1);
            out.ch = code.size() == 1 ? static_cast<std::uint8_t>(code[0]) : '?';
            // The console's attribute has 8 backgrounds; the programs use only those.
            out.attr = static_cast<std::uint8_t>(cga(c.fg) | (cga(c.bg) & 7) << 4);
        }
    f.cursorRow = cursorRow_ + 1;
    f.cursorCol = cursorCol_ + 1;
    f.cursorVisible = cursorVisible_;
    return f;
}

void Screen::damageCell(int row, int col) {
    // A position off the screen would stretch the damage past the cells that can be drawn.
    if (row < 0 || row >= ROWS || col < 0 || col >= COLUMNS) return;
    damage_ = unite(damage_, {row, col, row + 1, col + 1});
}

// Reading also clears, so the caller has to paint what it gets; the next call reports only later
// changes.
CellRect Screen::takeDamage() {
    const CellRect d = damage_;
    damage_ = {};
    return d;
}

// Nothing is returned here: the bytes, which depend on the modes the program has set, arrive
// through the output callback.
void Screen::key(int vtermKey, int modifiers) {
    vterm_keyboard_key(vt_, static_cast<VTermKey>(vtermKey), static_cast<VTermModifier>(modifiers));
}

void Screen::character(char32_t c, int modifiers) {
    vterm_keyboard_unichar(vt_, static_cast<uint32_t>(c), static_cast<VTermModifier>(modifiers));
}

}  // namespace win
