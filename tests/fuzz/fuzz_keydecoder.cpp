// Arbitrary bytes as a terminal's input, keys and mouse reports mixed, fed to the
// key decoder in pieces as reads bring them. Nothing may crash; a mouse press is
// always at a terminal cell (row and column from 1); once the Esc timeout has
// passed every byte is used up; and a run of whole keys and presses sent after
// the noise comes out as sent.
//
// Input: byte 0 chooses the length of the pieces (1 to 8 bytes); the rest is the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "terminal/keydecoder.h"
#include "tests/fuzz/harness.h"

namespace {

std::vector<con::Decoded> drain(con::KeyDecoder& d) {
    std::vector<con::Decoded> out;
    while (auto next = d.next()) {
        if (const auto* m = std::get_if<con::MousePress>(&*next))
            FUZZ_CHECK(m->row >= 1 && m->col >= 1, "a mouse press off the terminal's cells");
        out.push_back(*next);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 8 + 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    con::KeyDecoder d;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        d.feed(input.substr(at, piece));
        drain(d);
    }
    d.timedOut();
    drain(d);
    FUZZ_CHECK(d.held().empty(), "bytes left over after the Esc timeout");

    // After the noise, whatever it left: a key, a press and a key, whole.
    d.feed("x\x1b[<0;7;3Mz");
    const std::vector<con::Decoded> after = drain(d);
    const std::vector<con::Decoded> sent = {con::Key::character('x'), con::MousePress{3, 7},
                                            con::Key::character('z')};
    FUZZ_CHECK(after == sent, "keys and a press after the noise were not decoded as sent");
    return 0;
}
