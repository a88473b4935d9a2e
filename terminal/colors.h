// The 16 colours of the colour-graphics adapter and how each kind of terminal is
// asked for them: exact RGB, the nearest entry of the 256-colour palette, or the
// 16 (or 8) ANSI colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/palette.h"

namespace con {

enum class ColorMode {
    Direct,      // SGR 38;2 / 48;2 with the exact RGB values
    Palette256,  // SGR 38;5 / 48;5 with the nearest palette entry
    Ansi16,      // SGR 30-37 / 90-97, 40-47
    Ansi8,       // SGR 30-37 with bold for the bright foregrounds, 40-47
    Mono,        // no colours: the terminal's own, with bold and reverse (see Renderer)
};

// The entry 16-255 of the xterm 256-colour palette nearest to CGA colour 0-15, and
// the RGB that entry stands for.
int nearestPaletteIndex(int color);
Rgb paletteRgb(int index);

// Terminals known to take direct colour whatever their entry says (kitty, foot,
// WezTerm, Ghostty), by the terminal type they set.
bool knownDirectColorTerminal(std::string_view term);

// How to ask for colours: direct colour when COLORTERM, the entry (its RGB or Tc
// flag) or the terminal's name says so, otherwise what the entry's colour count allows.
ColorMode chooseColorMode(std::string_view colorterm, int terminfoColors, bool terminalSaysDirect = false);

// No colours where the player asks for none (NO_COLOR set, whatever its value) or
// the entry knows fewer than eight (vt100, vt220); otherwise chooseColorMode.
ColorMode chooseColorMode(std::string_view colorterm, int terminfoColors, bool terminalSaysDirect,
                          bool noColorAsked);

// SGR parameters (without "\x1b[" and "m") that set the foreground or the
// background. With Ansi8 a bright foreground is bold; given the previous foreground
// (-1: unknown) only the part that changes, bold or hue, is sent.
std::string sgrForeground(ColorMode mode, int color, int previous = -1);
std::string sgrBackground(ColorMode mode, int color);

}  // namespace con
