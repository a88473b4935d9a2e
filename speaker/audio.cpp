#include "speaker/audio.h"

#ifdef HAVE_SDL2
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

#include "speaker/squarewave.h"
#endif

namespace con {

namespace {

class SilentAudio final : public Audio {
public:
    bool available() const override { return false; }
    void tone(Micros, Micros, int) override {}
    void cut() override {}
};

#ifdef HAVE_SDL2

// 8 ms at 32 kHz. A whole number of milliseconds keeps the disk driver, which
// paces itself in whole milliseconds, at real time; and a power of two, since
// SDL 2.26 sizes its buffer wrongly (too small) for other counts on some drivers.
constexpr int BUFFER_SAMPLES = 256;
constexpr Micros LEAD_MARGIN = 20'000;  // for the console waking late at a tone's end

// While SDL sets up, stderr goes to /dev/null: the sound libraries report a missing
// device there, and stderr is the terminal the game draws on.
class StderrMuted {
public:
    StderrMuted() {
        std::fflush(stderr);
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~StderrMuted() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    StderrMuted(const StderrMuted&) = delete;
    StderrMuted& operator=(const StderrMuted&) = delete;

private:
    int saved_ = -1;
};

// Threads SDL starts meanwhile inherit a mask that blocks the asynchronous
// signals, so SIGINT, SIGTERM, SIGHUP and SIGWINCH reach the program's own thread.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t set;
        sigfillset(&set);
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t old_;
};

void discardLog(void*, int, SDL_LogPriority, const char*) {}

class SdlAudio final : public Audio {
public:
    // Null when SDL has no audio driver or no device to open.
    static std::unique_ptr<SdlAudio> open() {
        SDL_LogSetOutputFunction(discardLog, nullptr);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        StderrMuted muted;
        SignalsBlocked blocked;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
        std::unique_ptr<SdlAudio> audio(new SdlAudio);
        if (!audio->openDevice()) return nullptr;  // the destructor quits the subsystem
        // The disk driver starts its file afresh on every open: keep one recording.
        const char* driver = SDL_GetCurrentAudioDriver();
        audio->mayClose_ = !(driver && std::string_view(driver) == "disk");
        return audio;
    }

    ~SdlAudio() override {
        closeDevice();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool available() const override { return true; }

    void tone(Micros t0, Micros t1, int hz) override {
        if (device_ == 0) {
            StderrMuted muted;
            SignalsBlocked blocked;
            if (!openDevice()) return;  // the device went away: silent, same timing
        }
        SDL_LockAudioDevice(device_);
        wave_->schedule(t0, t1, hz);
        SDL_UnlockAudioDevice(device_);
        lastEnd_ = t1;
    }

    void cut() override {
        if (device_ == 0) return;
        SDL_LockAudioDevice(device_);
        wave_->clear();
        SDL_UnlockAudioDevice(device_);
    }

    // An open device wakes its thread every buffer even when silent; after a few
    // quiet seconds it is closed, and the next tone opens it again.
    void rest() override {
        if (device_ == 0 || !mayClose_) return;
        const Micros now = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        if (now - lastEnd_ >= REST_AFTER) closeDevice();
    }

private:
    SdlAudio() = default;

    bool openDevice() {
        SDL_AudioSpec want{};
        want.freq = AUDIO_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = BUFFER_SAMPLES;
        want.callback = &SdlAudio::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Any rate the device likes; SDL converts format and channels for us.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device_ == 0) return false;
        // A tone that starts with nothing queued sounds this much later: the device
        // reads up to two buffers ahead, and the console hands over the next tone
        // only once this one has ended, a little late when it wakes late.
        const std::int64_t lead = 2 * std::int64_t{have.samples} + LEAD_MARGIN * have.freq / 1'000'000;
        SDL_LockAudioDevice(device_);
        wave_.emplace(have.freq, lead);
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void closeDevice() {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

    static constexpr Micros REST_AFTER = 3'000'000;
    bool mayClose_ = true;
    Micros lastEnd_ = 0;

    // Runs on SDL's audio thread with the device lock held.
    static void callback(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<SdlAudio*>(self);
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        const auto n = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
        if (audio->wave_) {
            audio->wave_->render(out, n);
        } else {
            std::fill(out, out + n, std::int16_t{0});
        }
    }

    SDL_AudioDeviceID device_ = 0;
    std::optional<SquareWave> wave_;  // set once the device tells its rate
};

#endif  // HAVE_SDL2

}  // namespace

bool audioBuiltIn() {
#ifdef HAVE_SDL2
    return true;
#else
    return false;
#endif
}

std::unique_ptr<Audio> makeAudio() {
#ifdef HAVE_SDL2
    if (auto audio = SdlAudio::open()) return audio;
#endif
    return std::make_unique<SilentAudio>();
}

}  // namespace con
