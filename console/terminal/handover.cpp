// The text form of pending keys in the environment: comma-separated tokens, so a
// damaged value loses only the tokens it damages.
#include "console/terminal/handover.h"

#include <charconv>

namespace con {

namespace {

// Carries unread input through a single string and back. The encoder writes one token per key,
// then at most one token holding the bytes as hex; the decoder picks a rule by each token's first
// letter and appends what passes to the matching part. Neither function keeps state between calls.
constexpr char HEX[] = "0123456789abcdef";

// Gives -1 for anything but a hex digit, which the decoder tests before combining two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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
        // Unsigned, because a negative char would index HEX out of range; byte 0x1b becomes "1b".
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
        // Cut off before any check, so that each continue below still moves on.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (token.size() < 2) continue;
        const std::string_view body = token.substr(1);
        if (token[0] == 'c' || token[0] == 'x') {
            unsigned value = 0;
            const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
            // The end test refuses trailing characters: "c65z" and "c256" are both dropped, "c65"
            // is kept.
            if (ec != std::errc{} || end != body.data() + body.size() || value > 255) continue;
            input.keys.push_back({token[0] == 'x', static_cast<std::uint8_t>(value)});
        } else if (token[0] == 'r' && body.size() % 2 == 0) {
            std::string bytes;
            for (std::size_t i = 0; i < body.size(); i += 2) {
                const int hi = hexValue(body[i]), lo = hexValue(body[i + 1]);
                if (hi < 0 || lo < 0) {
                    // One bad pair drops this whole token, but not bytes from earlier ones.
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

}  // namespace con
