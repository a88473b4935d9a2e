// Reading a terminfo entry through the terminfo layer of ncursesw (no curses screen).
// <term.h> is included last and only here: its capability macros must not leak.
#include "terminal/termcaps.h"

#include <term.h>

#include <cctype>
#include <cstdlib>

namespace con {

namespace {

std::string stringCap(const char* capname) {
    const char* s = tigetstr(capname);
    // tigetstr gives (char*)-1 for a name that is not a string capability.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(s);
}

int numberCap(const char* capname, int fallback) {
    const int n = tigetnum(capname);
    return n >= 0 ? n : fallback;
}

// An extended flag (RGB, Tc) the entry may not know at all: -1 then.
bool flagCap(const char* capname) {
    return tigetflag(capname) > 0;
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
    const char* xterm;  // what an xterm in keypad transmit mode sends
};

const KeyCap KEY_CAPS[] = {
    {"kcuu1", Key::scan(SCAN_UP), "\x1bOA"},   {"kcud1", Key::scan(SCAN_DOWN), "\x1bOB"},
    {"kcub1", Key::scan(SCAN_LEFT), "\x1bOD"}, {"kcuf1", Key::scan(SCAN_RIGHT), "\x1bOC"},
    {"kf1", Key::scan(59), "\x1bOP"},          {"kf2", Key::scan(60), "\x1bOQ"},
    {"kf3", Key::scan(61), "\x1bOR"},          {"kf4", Key::scan(62), "\x1bOS"},
    {"kf5", Key::scan(63), "\x1b[15~"},        {"kf6", Key::scan(64), "\x1b[17~"},
    {"kf7", Key::scan(65), "\x1b[18~"},        {"kf8", Key::scan(66), "\x1b[19~"},
    {"kf9", Key::scan(67), "\x1b[20~"},        {"kf10", Key::scan(68), "\x1b[21~"},
    {"kf11", Key::scan(133), "\x1b[23~"},      {"kf12", Key::scan(134), "\x1b[24~"},
    {"khome", Key::scan(71), "\x1bOH"},        {"kend", Key::scan(79), "\x1bOF"},
    {"kpp", Key::scan(73), "\x1b[5~"},         {"knp", Key::scan(81), "\x1b[6~"},
    {"kich1", Key::scan(82), "\x1b[2~"},       {"kdch1", Key::scan(83), "\x1b[3~"},
    {"kent", Key::character(13), "\x1bOM"},    {"kbs", Key::character(8), "\x7f"},
    // Not ka1 ka3 kb2 kc1 kc3: xterm's entry gives them the keypad's application
    // digit sequences (ESC O w, ...), which must stay digits for Num Lock on.
};

// The numbers of a padding: digits with at most one decimal point, then the
// proportional (*) and mandatory (/) marks.
std::size_t paddingLength(std::string_view s) {
    if (!s.starts_with("$<")) return 0;
    std::size_t i = 2;
    bool digits = false;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) {
        digits = true;
        ++i;
    }
    while (i < s.size() && (s[i] == '*' || s[i] == '/')) ++i;
    if (!digits || i >= s.size() || s[i] != '>') return 0;
    return i + 1;
}

enum class Outcome { Loaded, Missing, NoCursorAddressing };

// Loads term's entry into caps; on anything but Loaded, why says what went wrong.
Outcome loadEntry(const char* term, int fd, TermCaps& caps, std::string& why) {
    int err = 0;
    if (setupterm(term, fd, &err) != 0) {
        why = err == 0 ? "no terminfo entry for this terminal type" : "the terminfo database is missing";
        return Outcome::Missing;
    }
    caps.colors = numberCap("colors", 0);  // an entry without colours has none
    caps.entryRows = numberCap("lines", 24);
    caps.entryCols = numberCap("cols", 80);
    caps.bce = flagCap("bce");
    caps.rgb = flagCap("RGB") || flagCap("Tc");
    caps.mouse = !stringCap("kmous").empty() || !stringCap("XM").empty();
    caps.cup = stringCap("cup");
    if (caps.cup.empty()) {
        del_curterm(cur_term);
        why = "this terminal cannot address the cursor";
        return Outcome::NoCursorAddressing;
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
    caps.ech = stringCap("ech");
    caps.rep = stringCap("rep");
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
    return Outcome::Loaded;
}

}  // namespace

std::string withoutPadding(std::string_view cap) {
    std::string out;
    out.reserve(cap.size());
    for (std::size_t i = 0; i < cap.size();) {
        if (const std::size_t n = paddingLength(cap.substr(i))) {
            i += n;
        } else {
            out += cap[i++];
        }
    }
    return out;
}

std::optional<TermCaps> TermCaps::load(const char* term, int fd, std::string& why) {
    TermCaps caps;
    if (const char* t = term ? term : std::getenv("TERM")) caps.name = t;
    if (loadEntry(term, fd, caps, why) != Outcome::Loaded) return std::nullopt;
    return caps;
}

std::optional<TermCaps> TermCaps::loadOrFallBack(const char* term, int fd, std::string& why) {
    TermCaps caps;
    if (const char* t = term ? term : std::getenv("TERM")) caps.name = t;
    switch (loadEntry(term, fd, caps, why)) {
        case Outcome::Loaded:
            return caps;
        case Outcome::NoCursorAddressing:
            return std::nullopt;
        case Outcome::Missing:
            break;
    }
    // The terminal type's own entry is missing (a newer terminal, or a remote
    // machine's database): xterm's, which these terminals follow, stands in.
    TermCaps stand;
    std::string ignored;
    if (loadEntry(FALLBACK_TERM, fd, stand, ignored) == Outcome::Loaded) {
        stand.fallback = FALLBACK_TERM;
    } else {
        stand = builtinXterm();
        stand.fallback = BUILTIN_TABLE;
    }
    stand.name = caps.name;
    why.clear();
    return stand;
}

TermCaps TermCaps::builtinXterm() {
    TermCaps c;
    c.name = "xterm";
    c.colors = 256;
    c.bce = true;
    c.cup = "\x1b[%i%p1%d;%p2%dH";
    c.hpa = "\x1b[%i%p1%dG";
    c.vpa = "\x1b[%i%p1%dd";
    c.cuf = "\x1b[%p1%dC";
    c.cub = "\x1b[%p1%dD";
    c.cuu = "\x1b[%p1%dA";
    c.cud = "\x1b[%p1%dB";
    c.cuf1 = "\x1b[C";
    c.cub1 = "\b";
    c.cuu1 = "\x1b[A";
    c.cud1 = "\n";
    c.cr = "\r";
    c.home = "\x1b[H";
    c.clear = "\x1b[H\x1b[2J";
    c.el = "\x1b[K";
    c.ed = "\x1b[J";
    c.ech = "\x1b[%p1%dX";
    c.sgr0 = "\x1b[m";
    c.civis = "\x1b[?25l";
    c.cnorm = "\x1b[?25h";
    c.smcup = "\x1b[?1049h";
    c.rmcup = "\x1b[?1049l";
    c.smkx = "\x1b[?1h\x1b=";
    c.rmkx = "\x1b[?1l\x1b>";
    c.mouse = true;
    for (const KeyCap& k : KEY_CAPS) c.keys.emplace_back(k.xterm, k.key);
    return c;
}

std::string printableName(std::string_view name) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : name) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

bool reportsMouse(const TermCaps& caps) {
    static constexpr std::string_view XTERM_LIKE[] = {
        "xterm", "rxvt",    "screen", "tmux",  "vte",    "gnome", "konsole", "alacritty", "kitty",
        "foot",  "wezterm", "st-",    "putty", "mintty", "iterm", "ghostty", "contour"};
    if (caps.mouse) return true;
    for (std::string_view prefix : XTERM_LIKE)
        if (std::string_view(caps.name).starts_with(prefix)) return true;
    return false;
}

std::string fallbackNote(const TermCaps& caps) {
    if (caps.fallback.empty()) return {};
    const std::string used = caps.fallback == FALLBACK_TERM ? caps.fallback + "'s entry" : caps.fallback;
    return "no terminfo entry for TERM=" + printableName(caps.name) + ", so " + used +
           " was used; install the entry with tic, or set TERM to a type the terminfo database has";
}

// cud1 is often a bare line feed, which scrolls on the last row: it is used only
// where the renderer knows the row below exists.
std::string TermCaps::moveTo(int r, int c) const {
    return format2(cup, r - 1, c - 1);
}
std::string TermCaps::column(int c) const {
    return format1(hpa, c - 1);
}
std::string TermCaps::row(int r) const {
    return format1(vpa, r - 1);
}
std::string TermCaps::right(int n) const {
    return n == 1 && !cuf1.empty() ? cuf1 : format1(cuf, n);
}
std::string TermCaps::left(int n) const {
    return n == 1 && !cub1.empty() ? cub1 : format1(cub, n);
}
std::string TermCaps::up(int n) const {
    return n == 1 && !cuu1.empty() ? cuu1 : format1(cuu, n);
}
std::string TermCaps::down(int n) const {
    return n == 1 && !cud1.empty() ? cud1 : format1(cud, n);
}
std::string TermCaps::eraseChars(int n) const {
    return format1(ech, n);
}
std::string TermCaps::repeatLast(int n) const {
    // rep writes its character (%p1%c) and then repeats it: only the repeating part
    // is wanted, since our characters are UTF-8 of up to three bytes.
    const std::string s = format2(rep, 'x', n + 1);
    return s.size() > 1 && s[0] == 'x' ? s.substr(1) : std::string{};
}

}  // namespace con
