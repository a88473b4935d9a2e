// The speaker through the page's WebAudio: each tone one square-wave oscillator
// placed on the audio timeline by the page.
#pragma once

#include "console/platform.h"

namespace web {

class WebAudio : public con::Audio {
public:
    bool available() const override;
    void tone(con::Micros t0, con::Micros t1, int hz) override;
    void cut() override;
};

}  // namespace web
