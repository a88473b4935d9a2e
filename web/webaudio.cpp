/*
 * Forwards the game's sounds to the page, turning microsecond times into the milliseconds tm_tone
 * takes.
 */
#include "web/webaudio.h"

#include "web/glue.h"

namespace web {

bool WebAudio::available() const {
    return tm_audio_available() != 0;
}

void WebAudio::tone(con::Micros t0, con::Micros t1, int hz) {
    tm_tone(static_cast<double>(t0) / 1000.0, static_cast<double>(t1) / 1000.0, hz);
}

void WebAudio::cut() {
    tm_cut();
}

}  // namespace web
