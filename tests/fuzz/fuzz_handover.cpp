// Arbitrary text as the hand-over variables a program finds in its environment:
// the marker, the pending keys and the tty modes. Nothing may crash; decoded keys
// encode back to text that decodes the same, decoded modes to text that decodes
// again; only the marker together
// with well-formed modes is a hand-over; and the modes to restore at the end are
// the tty's own or ones a shell can live with (echo, line mode, a real speed).
//
// Input: byte 0 bit 0 sets the marker, bit 1 the modes variable; the rest is the
// keys text up to the first NUL byte, then the modes text.
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/handover.h"
#include "tests/fuzz/harness.h"

namespace {

bool sameModes(const termios& a, const termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
        a.c_lflag != b.c_lflag || cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b))
        return false;
    for (std::size_t i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i]) return false;
    return true;
}

// The tty as the previous program leaves it: raw, a real speed.
termios rawTty() {
    termios t{};
    t.c_cflag = CS8 | CREAD;
    t.c_lflag = ISIG;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    t.c_cc[VMIN] = 1;
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool marker = (data[0] & 1) != 0;
    const bool modesSet = (data[0] & 2) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string keysText(rest.substr(0, nul));
    const std::string modesText(nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1));

    const con::PendingInput pending = con::decodePendingInput(keysText);
    FUZZ_CHECK(con::decodePendingInput(con::encodePendingInput(pending)) == pending,
               "pending keys do not survive their own text form");

    const termios current = rawTty();
    const std::optional<termios> decoded = con::decodeTtyModes(modesText, current);
    // What a program hands on must be readable by the next. (Not necessarily the
    // same bits: the C library keeps one speed in the flags for both directions.)
    if (decoded)
        FUZZ_CHECK(con::decodeTtyModes(con::encodeTtyModes(*decoded), termios{}).has_value(),
                   "decoded tty modes encode to a text that cannot be decoded");

    // The variables' values as the environment would hold them, given directly: a
    // new environment value every run would grow the memory without bound (the C
    // library never frees a value it replaces).
    const bool modesInEnvironment = modesSet && modesText.find('\0') == std::string::npos;
    const con::HandOverVariables vars{marker ? "1" : nullptr,
                                      modesInEnvironment ? modesText.c_str() : nullptr};
    const bool expected = marker && modesInEnvironment && decoded.has_value();
    FUZZ_CHECK(con::handedOver(vars) == expected,
               "a hand-over where there is none, or none where there is one");

    const termios restored = con::originalModes(current, vars);
    if (expected) {
        FUZZ_CHECK((restored.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON) && cfgetospeed(&restored) != B0,
                   "handed-over modes a shell cannot live with would be restored");
    } else {
        FUZZ_CHECK(sameModes(restored, current), "modes changed without a hand-over");
    }
    return 0;
}
