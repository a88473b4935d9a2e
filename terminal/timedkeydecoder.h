// The key decoder with its waits: each read's bytes come with the time they came,
// and bytes that could still begin a longer sequence are given up on once they
// have waited their patience (a lone Esc briefly, a begun sequence long enough for
// a slow link) since the last byte arrived. The terminal's poll sleeps until
// giveUpAt(); tests drive it on a virtual clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/keydecoder.h"

namespace con {

class TimedKeyDecoder {
public:
    explicit TimedKeyDecoder(KeyDecoder::KeyStrings terminfoKeys = {}) : decoder_(std::move(terminfoKeys)) {}

    void feed(std::string_view bytes, Micros now);
    // The next key or press; bytes held past their patience at `now` are given up first.
    std::optional<Decoded> next(Micros now);
    // When the bytes held will be given up if nothing more comes; none if nothing waits.
    std::optional<Micros> giveUpAt() const;
    void reset() { decoder_.reset(); }
    const std::string& held() const { return decoder_.held(); }

private:
    KeyDecoder decoder_;
    Micros lastArrival_ = 0;
};

}  // namespace con
