// The key decoder: terminfo's key strings first, then the sequences the common
// terminals (xterm and its kin, rxvt, the Linux console, screen/tmux) send.
#include "terminal/keydecoder.h"

#include <algorithm>
#include <cctype>

#include "console/cp437.h"

namespace con {

namespace {

constexpr char ESC = '\x1b';
constexpr std::size_t LONGEST_SEQUENCE = 32;  // anything longer is noise

Key fn(int n) {
    return Key::scan(static_cast<std::uint8_t>(n <= 10 ? SCAN_F1 + n - 1 : n == 11 ? SCAN_F11 : SCAN_F12));
}

std::optional<Key> arrow(char final) {
    // clang-format off
    switch (final) {
        case 'A': case 'a': return Key::scan(SCAN_UP);
        case 'B': case 'b': return Key::scan(SCAN_DOWN);
        case 'C': case 'c': return Key::scan(SCAN_RIGHT);
        case 'D': case 'd': return Key::scan(SCAN_LEFT);
        case 'H': return Key::scan(SCAN_HOME);
        case 'F': return Key::scan(SCAN_END);
        default: return std::nullopt;
    }
    // clang-format on
}

// CSI n ~ (and rxvt's ^ @ $ variants with modifiers).
std::optional<Key> tildeKey(int n) {
    // clang-format off
    switch (n) {
        case 1: case 7: return Key::scan(SCAN_HOME);
        case 2: return Key::scan(SCAN_INS);
        case 3: return Key::scan(SCAN_DEL);
        case 4: case 8: return Key::scan(SCAN_END);
        case 5: return Key::scan(SCAN_PGUP);
        case 6: return Key::scan(SCAN_PGDN);
        case 11: case 12: case 13: case 14: case 15: return fn(n - 10);
        case 17: case 18: case 19: case 20: case 21: return fn(n - 11);
        case 23: return fn(11);
        case 24: return fn(12);
        default: return std::nullopt;
    }
    // clang-format on
}

bool isFinal(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

}  // namespace

KeyDecoder::KeyDecoder(KeyStrings terminfoKeys) : keys_(std::move(terminfoKeys)) {
    // Plain one-byte strings (kbs as ^? or ^H) need no table: they are read as bytes.
    std::erase_if(keys_, [](const auto& k) { return k.first.size() < 2; });
}

void KeyDecoder::feed(std::string_view bytes) {
    // A link that parted a sequence right after its Esc: the Esc has been taken
    // as the key, but the rest of the sequence is dropped, not read as characters.
    if (escTaken_ && buf_.empty() && !skipping_ && !bytes.empty() && (bytes[0] == '[' || bytes[0] == 'O')) {
        buf_.push_back(ESC);
        orphan_ = true;
    }
    if (!bytes.empty()) escTaken_ = false;
    buf_.append(bytes);
    timedOut_ = false;
}

void KeyDecoder::reset() {
    buf_.clear();
    timedOut_ = false;
    skipping_ = false;
    escTaken_ = false;
    orphan_ = false;
}

bool KeyDecoder::waiting() const {
    if (skipping_) return true;
    return !buf_.empty() && parse(buf_).status == Status::Incomplete;
}

Micros KeyDecoder::patience() const {
    return buf_.size() == 1 && buf_[0] == ESC && !skipping_ ? ESC_TIMEOUT : SEQUENCE_TIMEOUT;
}

// The rest of an over-long sequence: its parameter and intermediate bytes, then
// its final byte. A control byte (the next Esc) ends it without being dropped.
void KeyDecoder::skipRest() {
    std::size_t i = 0;
    while (i < buf_.size()) {
        const auto c = static_cast<unsigned char>(buf_[i]);
        if (c >= 0x20 && c <= 0x3F && c != '$') {
            ++i;
            continue;
        }
        if (isFinal(c) || c == '$') ++i;  // '$' ends rxvt's modified keys
        skipping_ = false;
        break;
    }
    buf_.erase(0, i);
}

std::optional<Decoded> KeyDecoder::next() {
    if (skipping_ && timedOut_) skipping_ = false;  // its rest never came
    while (!buf_.empty()) {
        if (skipping_) {
            skipRest();
            continue;
        }
        Parsed p = parse(buf_);
        if (p.status == Status::Incomplete) {
            if (!timedOut_) return std::nullopt;
            // Waited long enough: an Esc stands alone; anything longer that began
            // and never ended is dropped whole, so none of it becomes keys.
            if (buf_ == std::string(1, ESC) && !orphan_) {
                p = {Status::Key, 1, Key::character(27)};
                escTaken_ = true;
            } else {
                p = {Status::Swallowed, buf_.size(), {}};
            }
        }
        if (orphan_) {
            orphan_ = false;
            if (p.status == Status::Key) p.status = Status::Swallowed;
        }
        if (p.status == Status::Overlong) skipping_ = true;
        buf_.erase(0, p.length);
        if (p.status == Status::Key) return p.input;
    }
    timedOut_ = false;
    return std::nullopt;
}

KeyDecoder::Parsed KeyDecoder::parse(std::string_view b) const {
    if (b[0] == ESC) return parseTerminfo(b);
    const auto c = static_cast<unsigned char>(b[0]);
    if (c >= 0x80) return parseUtf8(b);
    switch (c) {
        case '\r':
        case '\n':
            return {Status::Key, 1, Key::character(13)};
        case 0x7F:
            return {Status::Key, 1, Key::character(8)};
        case 0:
            return {Status::Swallowed, 1, {}};  // Ctrl+Space has no PC character
        default:
            return {Status::Key, 1, Key::character(c)};
    }
}

// The longest terminfo key string the bytes start with; while the bytes are the
// start of a longer one, wait for it (until timed out); otherwise the built-in sequences.
KeyDecoder::Parsed KeyDecoder::parseTerminfo(std::string_view b) const {
    const std::pair<std::string, Key>* best = nullptr;
    bool longerPossible = false;
    for (const auto& k : keys_) {
        const std::string_view s = k.first;
        if (b.starts_with(s)) {
            if (!best || s.size() > best->first.size()) best = &k;
        } else if (s.starts_with(b)) {
            longerPossible = true;
        }
    }
    if (longerPossible && !timedOut_) return {Status::Incomplete};
    if (best) return {Status::Key, best->first.size(), best->second};
    return parseEscape(b);
}

KeyDecoder::Parsed KeyDecoder::parseEscape(std::string_view b) {
    if (b.size() < 2) return {Status::Incomplete};
    const char c = b[1];
    if (c == '[') return parseCsi(b);
    if (c == 'O') return parseSs3(b);
    if (c >= '1' && c <= '9') return {Status::Key, 2, fn(c - '0')};  // Alt+1..Alt+9
    if (c == '0') return {Status::Key, 2, fn(10)};                   // Alt+0
    // Esc followed by anything else (another Esc, or Alt with a letter): the Esc
    // key on its own; what follows is read as the next key.
    return {Status::Key, 1, Key::character(27)};
}

KeyDecoder::Parsed KeyDecoder::parseCsi(std::string_view b) {
    if (b.size() < 3) return {Status::Incomplete};
    if (b[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. E
        if (b.size() < 4) return {Status::Incomplete};
        if (b[3] >= 'A' && b[3] <= 'E') return {Status::Key, 4, fn(b[3] - 'A' + 1)};
        return {Status::Swallowed, 4};
    }
    if (b[2] == 'M') return parseX10Mouse(b);
    std::size_t i = 2;
    const bool privateMarker = b[i] == '<' || b[i] == '=' || b[i] == '>' || b[i] == '?';
    const std::size_t end = std::min(b.size(), LONGEST_SEQUENCE + 1);
    while (i < end && static_cast<unsigned char>(b[i]) >= 0x30 && static_cast<unsigned char>(b[i]) <= 0x3F)
        ++i;
    // rxvt ends its modified keys with '$', which is otherwise an intermediate byte.
    while (i < end && b[i] != '$' && static_cast<unsigned char>(b[i]) >= 0x20 &&
           static_cast<unsigned char>(b[i]) <= 0x2F)
        ++i;
    if (i > LONGEST_SEQUENCE) return {Status::Overlong, i};
    if (i >= b.size()) return {Status::Incomplete};
    const char final = b[i];
    if (!isFinal(static_cast<unsigned char>(final)) && final != '$')
        return {Status::Swallowed, i};  // broken off by a control byte: drop what came before it
    const std::size_t length = i + 1;
    if (b[2] == '<' && (final == 'M' || final == 'm')) return parseSgrMouse(b, length);
    if (privateMarker) return {Status::Swallowed, length};

    // The first parameter (a missing one counts as 1); the modifier that may follow is ignored.
    int first = 0;
    bool any = false;
    for (std::size_t j = 2; j < i && std::isdigit(static_cast<unsigned char>(b[j])); ++j) {
        first = first * 10 + (b[j] - '0');
        any = true;
        if (first > 1000) break;
    }
    if (!any) first = 1;

    if (auto k = arrow(final)) return {Status::Key, length, *k};
    if (final >= 'P' && final <= 'S') return {Status::Key, length, fn(final - 'P' + 1)};
    if (final == 'Z') return {Status::Key, length, Key::scan(SCAN_BACKTAB)};
    if (final == '~' || final == '^' || final == '@' || final == '$')
        if (auto k = tildeKey(first)) return {Status::Key, length, *k};
    return {Status::Swallowed, length};
}

namespace {

// The button byte of a mouse report: the button in bits 0-1 (3: released), Shift,
// Alt and Ctrl in bits 2-4, motion in bit 5, the wheel and further buttons in 6-7.
// Only a press of the first button counts, with whatever modifiers.
bool firstButtonPressed(int button) {
    return (button & ~(4 | 8 | 16)) == 0;
}

}  // namespace

// ESC [ < b ; x ; y M (a press) or m (a release).
KeyDecoder::Parsed KeyDecoder::parseSgrMouse(std::string_view b, std::size_t length) {
    int values[3] = {0, 0, 0};
    int n = 0;
    for (std::size_t j = 3; j + 1 < length; ++j) {
        if (b[j] == ';') {
            if (++n > 2) return {Status::Swallowed, length};
        } else if (std::isdigit(static_cast<unsigned char>(b[j]))) {
            if (values[n] < 100000) values[n] = values[n] * 10 + (b[j] - '0');
        } else {
            return {Status::Swallowed, length};
        }
    }
    if (n != 2 || b[length - 1] != 'M' || !firstButtonPressed(values[0]) || values[1] < 1 || values[2] < 1)
        return {Status::Swallowed, length};
    return {Status::Key, length, MousePress{values[2], values[1]}};
}

// ESC [ M and three bytes, each a value plus 32: the button, the column, the row.
KeyDecoder::Parsed KeyDecoder::parseX10Mouse(std::string_view b) {
    if (b.size() < 6) return {Status::Incomplete};
    const int button = static_cast<unsigned char>(b[3]) - 32;
    const int col = static_cast<unsigned char>(b[4]) - 32;
    const int row = static_cast<unsigned char>(b[5]) - 32;
    if (button < 0 || !firstButtonPressed(button) || col < 1 || row < 1) return {Status::Swallowed, 6};
    return {Status::Key, 6, MousePress{row, col}};
}

KeyDecoder::Parsed KeyDecoder::parseSs3(std::string_view b) {
    std::size_t i = 2;
    // Some terminals put a modifier between SS3 and the final byte (ESC O 5 A).
    const std::size_t end = std::min(b.size(), LONGEST_SEQUENCE + 1);
    while (i < end && (std::isdigit(static_cast<unsigned char>(b[i])) || b[i] == ';')) ++i;
    if (i > LONGEST_SEQUENCE) return {Status::Overlong, i};
    if (i >= b.size()) return {Status::Incomplete};
    const char final = b[i];
    const std::size_t length = i + 1;
    if (!isFinal(static_cast<unsigned char>(final))) return {Status::Swallowed, i};
    if (auto k = arrow(final)) return {Status::Key, length, *k};
    if (final >= 'P' && final <= 'S') return {Status::Key, length, fn(final - 'P' + 1)};
    if (final >= 'p' && final <= 'y')
        return {Status::Key, length, Key::character(static_cast<std::uint8_t>('0' + final - 'p'))};
    switch (final) {
        case 'M':
            return {Status::Key, length, Key::character(13)};
        case 'k':
            return {Status::Key, length, Key::character('+')};
        case 'm':
            return {Status::Key, length, Key::character('-')};
        case 'j':
            return {Status::Key, length, Key::character('*')};
        case 'n':
            return {Status::Key, length, Key::character('.')};
        case 'o':
            return {Status::Key, length, Key::character('/')};
        case 'l':
            return {Status::Key, length, Key::character(',')};
        case 'X':
            return {Status::Key, length, Key::character('=')};
        case 'E':
            return {Status::Key, length, Key::scan(SCAN_KEYPAD5)};
        default:
            return {Status::Swallowed, length};
    }
}

KeyDecoder::Parsed KeyDecoder::parseUtf8(std::string_view b) {
    const auto lead = static_cast<unsigned char>(b[0]);
    std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (n == 0) return {Status::Swallowed, 1};
    for (std::size_t j = 1; j < n; ++j) {
        if (j >= b.size()) return {Status::Incomplete};
        if ((static_cast<unsigned char>(b[j]) & 0xC0) != 0x80) return {Status::Swallowed, j};
    }
    const std::string code = cp437(b.substr(0, n));
    if (code.size() != 1 || code == "?") return {Status::Swallowed, n};  // not in code page 437
    return {Status::Key, n, Key::character(static_cast<std::uint8_t>(code[0]))};
}

}  // namespace con
