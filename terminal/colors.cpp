// CGA colours and their nearest equivalents on terminals that lack direct colour.
#include "terminal/colors.h"

#include <array>

namespace con {

namespace {

int clampColor(int color) {
    return color & 15;
}

}  // namespace

Rgb paletteRgb(int index) {
    if (index >= 232) {
        const auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return {v, v, v};
    }
    // The 6 x 6 x 6 cube from 16 to 231.
    static constexpr std::array<std::uint8_t, 6> LEVELS = {0, 95, 135, 175, 215, 255};
    const int i = index - 16;
    return {LEVELS[(i / 36) % 6], LEVELS[(i / 6) % 6], LEVELS[i % 6]};
}

int nearestPaletteIndex(int color) {
    // Entries 0-15 are left out: terminals give them their own themes.
    const Rgb want = cgaRgb(color);
    int best = 16;
    for (int i = 17; i < 256; ++i)
        if (squaredDistance(want, paletteRgb(i)) < squaredDistance(want, paletteRgb(best))) best = i;
    return best;
}

bool knownDirectColorTerminal(std::string_view term) {
    // SSH passes TERM on but usually drops COLORTERM, so the name is what is left.
    static constexpr std::string_view PREFIXES[] = {"xterm-kitty", "kitty",         "foot",
                                                    "wezterm",     "xterm-ghostty", "ghostty"};
    for (std::string_view p : PREFIXES)
        if (term.starts_with(p)) return true;
    return false;
}

ColorMode chooseColorMode(std::string_view colorterm, int terminfoColors, bool terminalSaysDirect) {
    if (colorterm == "truecolor" || colorterm == "24bit" || terminalSaysDirect) return ColorMode::Direct;
    if (terminfoColors >= 256) return ColorMode::Palette256;
    if (terminfoColors >= 16) return ColorMode::Ansi16;
    return ColorMode::Ansi8;
}

ColorMode chooseColorMode(std::string_view colorterm, int terminfoColors, bool terminalSaysDirect,
                          bool noColorAsked) {
    if (noColorAsked || terminfoColors < 8) return ColorMode::Mono;
    return chooseColorMode(colorterm, terminfoColors, terminalSaysDirect);
}

namespace {

std::string rgbParams(int base, Rgb c) {
    return std::to_string(base) + ";2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' +
           std::to_string(c.b);
}

}  // namespace

std::string sgrForeground(ColorMode mode, int color, int previous) {
    color = clampColor(color);
    switch (mode) {
        case ColorMode::Direct:
            return rgbParams(38, cgaRgb(color));
        case ColorMode::Palette256:
            return "38;5;" + std::to_string(nearestPaletteIndex(color));
        case ColorMode::Ansi16:
            return std::to_string((color >= 8 ? 90 : 30) + ansiBase(color));
        case ColorMode::Ansi8: {
            const bool bright = color >= 8;
            std::string params;
            const bool boldChanges = previous < 0 || bright != (previous >= 8);
            if (boldChanges) params = bright ? "1" : "22";
            // Some emulators brighten the colour when bold comes on but keep it
            // bright when bold goes off, so the hue is sent again with "22".
            if (previous < 0 || ansiBase(previous) != ansiBase(color) || (boldChanges && !bright)) {
                if (!params.empty()) params += ';';
                params += std::to_string(30 + ansiBase(color));
            }
            return params;
        }
        case ColorMode::Mono:
            return color >= 9 ? "1" : "22";
    }
    return {};
}

std::string sgrBackground(ColorMode mode, int color) {
    color = clampColor(color);
    switch (mode) {
        case ColorMode::Direct:
            return rgbParams(48, cgaRgb(color));
        case ColorMode::Palette256:
            return "48;5;" + std::to_string(nearestPaletteIndex(color));
        case ColorMode::Ansi16:
            return std::to_string((color >= 8 ? 100 : 40) + ansiBase(color));
        case ColorMode::Ansi8:
            return std::to_string(40 + ansiBase(color));
        case ColorMode::Mono:
            return color != 0 ? "7" : "27";
    }
    return {};
}

}  // namespace con
