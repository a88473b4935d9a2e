// The text form of pending keys in the environment: comma-separated tokens, so a
// damaged value loses only the tokens it damages.
#include "terminal/handover.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace con {

namespace {

constexpr char HEX[] = "0123456789abcdef";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendHex(std::string& out, unsigned long value) {
    char buf[2 * sizeof value];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
    if (!out.empty()) out += ':';
    out.append(buf, end);
}

}  // namespace

std::string encodePendingInput(const PendingInput& input) {
    std::string out;
    for (const Key& k : input.keys) {
        if (!out.empty()) out += ',';
        out += k.extended ? 'x' : 'c';
        out += std::to_string(k.code);
    }
    if (!input.bytes.empty()) {
        if (!out.empty()) out += ',';
        out += 'r';
        for (unsigned char b : input.bytes) {
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    return out;
}

PendingInput decodePendingInput(std::string_view text) {
    PendingInput input;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view token = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (token.size() < 2) continue;
        const std::string_view body = token.substr(1);
        if (token[0] == 'c' || token[0] == 'x') {
            unsigned value = 0;
            const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
            if (ec != std::errc{} || end != body.data() + body.size() || value > 255) continue;
            input.keys.push_back({token[0] == 'x', static_cast<std::uint8_t>(value)});
        } else if (token[0] == 'r' && body.size() % 2 == 0) {
            std::string bytes;
            for (std::size_t i = 0; i < body.size(); i += 2) {
                const int hi = hexValue(body[i]), lo = hexValue(body[i + 1]);
                if (hi < 0 || lo < 0) {
                    bytes.clear();
                    break;
                }
                bytes += static_cast<char>(hi * 16 + lo);
            }
            input.bytes += bytes;
        }
    }
    return input;
}

std::string encodeTtyModes(const termios& modes) {
    std::string out;
    for (const tcflag_t flags : {modes.c_iflag, modes.c_oflag, modes.c_cflag, modes.c_lflag})
        appendHex(out, flags);
    appendHex(out, cfgetispeed(&modes));
    appendHex(out, cfgetospeed(&modes));
    for (const cc_t c : modes.c_cc) appendHex(out, c);
    return out;
}

std::optional<termios> decodeTtyModes(std::string_view text, const termios& base) {
    std::vector<unsigned long> fields;
    for (;;) {
        const std::size_t colon = text.find(':');
        const std::string_view field = text.substr(0, colon);
        unsigned long value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
        if (field.empty() || ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
        fields.push_back(value);
        if (colon == std::string_view::npos || fields.size() > 6 + NCCS) break;
        text.remove_prefix(colon + 1);
    }
    if (fields.size() != 6 + NCCS) return std::nullopt;
    termios modes = base;
    tcflag_t* const flags[] = {&modes.c_iflag, &modes.c_oflag, &modes.c_cflag, &modes.c_lflag};
    for (std::size_t i = 0; i < 4; ++i) {
        if (fields[i] != static_cast<tcflag_t>(fields[i])) return std::nullopt;
        *flags[i] = static_cast<tcflag_t>(fields[i]);
    }
    if (cfsetispeed(&modes, static_cast<speed_t>(fields[4])) != 0 ||
        cfsetospeed(&modes, static_cast<speed_t>(fields[5])) != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < NCCS; ++i) {
        if (fields[6 + i] > 255) return std::nullopt;
        modes.c_cc[i] = static_cast<cc_t>(fields[6 + i]);
    }
    return modes;
}

namespace {

std::optional<termios> handedOverModes(const termios& base, const HandOverVariables& vars) {
    const char* handover = vars.marker;
    const char* modes = vars.modes;
    if (handover == nullptr || std::strcmp(handover, "1") != 0 || modes == nullptr) return std::nullopt;
    return decodeTtyModes(modes, base);
}

bool livable(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON) && cfgetospeed(&modes) != B0;
}

// Whether the handed-over modes are what the first program found: the tty is
// now in the raw mode made from them, so every field that raw mode leaves alone
// (the other flags, the speeds, the control characters) must equal the tty's
// own, field by field. Of the bits raw mode clears, the tty cannot vouch for
// any; those that would leave a shell without its Return (carriage return
// ignored, or line feed sent as one) are never taken.
bool foundByTheFirstProgram(const termios& handed, const termios& current) {
    const termios raw = rawModes(handed);
    if (raw.c_iflag != current.c_iflag || raw.c_oflag != current.c_oflag || raw.c_cflag != current.c_cflag ||
        raw.c_lflag != current.c_lflag || cfgetispeed(&raw) != cfgetispeed(&current) ||
        cfgetospeed(&raw) != cfgetospeed(&current))
        return false;
    for (std::size_t i = 0; i < NCCS; ++i)
        if (raw.c_cc[i] != current.c_cc[i]) return false;
    return (handed.c_iflag & (IGNCR | INLCR)) == 0;
}

// Line mode as a shell expects it: canonical input with echo and the signal keys,
// carriage return read as newline, output processed.
termios lineMode(termios modes) {
    modes.c_lflag |= ECHO | ECHOE | ECHOK | ICANON | ISIG | IEXTEN;
    modes.c_iflag |= ICRNL;
    modes.c_oflag |= OPOST | ONLCR;
    return modes;
}

}  // namespace

HandOverVariables HandOverVariables::fromEnvironment() {
    return {std::getenv(HANDOVER_ENV), std::getenv(MODES_ENV)};
}

bool handedOver(const HandOverVariables& vars) {
    return handedOverModes(termios{}, vars).has_value();
}

termios originalModes(const termios& current, const HandOverVariables& vars) {
    const std::optional<termios> handed = handedOverModes(current, vars);
    if (!handed) return current;
    return livable(*handed) && foundByTheFirstProgram(*handed, current) ? *handed : lineMode(current);
}

// Raw input and output, but Ctrl-C, Ctrl-\ and Ctrl-Z still raise their signals.
termios rawModes(const termios& saved) {
    termios t = saved;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;  // read only after poll() says there is input
    t.c_cc[VTIME] = 0;
    return t;
}

}  // namespace con
