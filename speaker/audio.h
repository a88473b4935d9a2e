// The speaker on Linux: SDL2 audio playing square waves, or a silent stand-in when
// the build has no SDL2 or the machine has no sound device. SDL's environment
// variables apply (SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE records the output).
#pragma once

#include <memory>

#include "console/platform.h"

namespace con {

inline constexpr int AUDIO_RATE = 32'000;  // samples per second asked of the device

// True when this build can sound through SDL2.
bool audioBuiltIn();

// The audio device, or a silent Audio whose available() is false.
std::unique_ptr<Audio> makeAudio();

}  // namespace con
