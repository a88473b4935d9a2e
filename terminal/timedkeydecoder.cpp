#include "terminal/timedkeydecoder.h"

namespace con {

void TimedKeyDecoder::feed(std::string_view bytes, Micros now) {
    if (bytes.empty()) return;
    // The rest of a sequence whose Esc was taken alone is still recognised as
    // such for as long as a begun sequence is waited for.
    if (now - lastArrival_ > SEQUENCE_TIMEOUT) decoder_.forgetLoneEsc();
    decoder_.feed(bytes);
    lastArrival_ = now;
}

std::optional<Micros> TimedKeyDecoder::giveUpAt() const {
    if (!decoder_.waiting()) return std::nullopt;
    return lastArrival_ + decoder_.patience();
}

std::optional<Decoded> TimedKeyDecoder::next(Micros now) {
    for (;;) {
        if (auto d = decoder_.next()) return d;
        const auto at = giveUpAt();
        if (!at || now < *at) return std::nullopt;
        decoder_.timedOut();
    }
}

}  // namespace con
