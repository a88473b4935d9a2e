// Reading a terminfo entry through the terminfo layer of ncursesw (no curses screen).
// <term.h> is included last and only here: its capability macros must not leak.
#include "console/terminal/termcaps.h"

#include <cstdlib>

#include <term.h>

namespace con {

namespace {

std::string stringCap(const char* capname) {
    const char* s = tigetstr(capname);
    // tigetstr gives (char*)-1 for a name that is not a string capability.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

int numberCap(const char* capname, int fallback) {
    const int n = tigetnum(capname);
    return n >= 0 ? n : fallback;
}

std::string format1(const std::string& cap, int a) {
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), a);
    return s ? s : std::string{};
}

std::string format2(const std::string& cap, int a, int b) {
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), a, b);
    return s ? s : std::string{};
}

struct KeyCap {
    const char* capname;
    Key key;
};

const KeyCap KEY_CAPS[] = {
    {"kcuu1", Key::scan(SCAN_UP)},   {"kcud1", Key::scan(SCAN_DOWN)},
    {"kcub1", Key::scan(SCAN_LEFT)}, {"kcuf1", Key::scan(SCAN_RIGHT)},
    {"kf1", Key::scan(59)},          {"kf2", Key::scan(60)},
    {"kf3", Key::scan(61)},          {"kf4", Key::scan(62)},
    {"kf5", Key::scan(63)},          {"kf6", Key::scan(64)},
    {"kf7", Key::scan(65)},          {"kf8", Key::scan(66)},
    {"kf9", Key::scan(67)},          {"kf10", Key::scan(68)},
    {"kf11", Key::scan(133)},        {"kf12", Key::scan(134)},
    {"khome", Key::scan(71)},        {"kend", Key::scan(79)},
    {"kpp", Key::scan(73)},          {"knp", Key::scan(81)},
    {"kich1", Key::scan(82)},        {"kdch1", Key::scan(83)},
    {"kent", Key::character(13)},    {"kbs", Key::character(8)},
    // Not ka1 ka3 kb2 kc1 kc3: xterm's entry gives them the keypad's application
    // digit sequences (ESC O w, ...), which must stay digits for Num Lock on.
};

}  // namespace

std::optional<TermCaps> TermCaps::load(const char* term, int fd, std::string& why) {
    int err = 0;
    if (setupterm(term, fd, &err) != 0) {
        why = err == 0 ? "no terminfo entry for this terminal type" : "the terminfo database is missing";
        return std::nullopt;
    }
    TermCaps caps;
    if (const char* t = term ? term : std::getenv("TERM")) caps.name = t;
    caps.colors = numberCap("colors", 8);
    caps.entryRows = numberCap("lines", 24);
    caps.entryCols = numberCap("cols", 80);
    caps.cup = stringCap("cup");
    if (caps.cup.empty()) {
        del_curterm(cur_term);
        why = "this terminal cannot address the cursor";
        return std::nullopt;
    }
    caps.hpa = stringCap("hpa");
    caps.vpa = stringCap("vpa");
    caps.cuf = stringCap("cuf");
    caps.cub = stringCap("cub");
    caps.cuu = stringCap("cuu");
    caps.cud = stringCap("cud");
    caps.cuf1 = stringCap("cuf1");
    caps.cub1 = stringCap("cub1");
    caps.cuu1 = stringCap("cuu1");
    caps.cud1 = stringCap("cud1");
    caps.cr = stringCap("cr");
    caps.home = stringCap("home");
    caps.clear = stringCap("clear");
    caps.el = stringCap("el");
    caps.ed = stringCap("ed");
    caps.sgr0 = stringCap("sgr0");
    caps.civis = stringCap("civis");
    caps.cnorm = stringCap("cnorm");
    caps.smcup = stringCap("smcup");
    caps.rmcup = stringCap("rmcup");
    caps.smkx = stringCap("smkx");
    caps.rmkx = stringCap("rmkx");
    // Without sgr0 colours could not be reset; every colour terminal has the ANSI one.
    if (caps.sgr0.empty()) caps.sgr0 = "\x1b[m";
    for (const KeyCap& k : KEY_CAPS) {
        std::string s = stringCap(k.capname);
        if (!s.empty()) caps.keys.emplace_back(std::move(s), k.key);
    }
    // Everything needed is copied out; formatting with tiparm needs no entry.
    del_curterm(cur_term);
    return caps;
}

// cud1 is often a bare line feed, which scrolls on the last row: it is used only
// where the renderer knows the row below exists.
std::string TermCaps::moveTo(int r, int c) const { return format2(cup, r - 1, c - 1); }
std::string TermCaps::column(int c) const { return format1(hpa, c - 1); }
std::string TermCaps::row(int r) const { return format1(vpa, r - 1); }
std::string TermCaps::right(int n) const { return n == 1 && !cuf1.empty() ? cuf1 : format1(cuf, n); }
std::string TermCaps::left(int n) const { return n == 1 && !cub1.empty() ? cub1 : format1(cub, n); }
std::string TermCaps::up(int n) const { return n == 1 && !cuu1.empty() ? cuu1 : format1(cuu, n); }
std::string TermCaps::down(int n) const { return n == 1 && !cud1.empty() ? cud1 : format1(cud, n); }

}  // namespace con
