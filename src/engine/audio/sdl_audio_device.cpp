/*
 * Plays sound through SDL by queueing it, with no callback. The queue length drives everything:
 * frames_wanted compares it with the target lead, and advance subtracts it from the frames
 * submitted to get the clock. The audio subsystem started in open is shut down on its failure path
 * or by the destructor of the device it returns.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace vt {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card the ALSA library (which SDL loads when it tries ALSA) prints its own
// errors to standard error, line after line; the game says once that there is no sound instead.
// The library stays loaded so that its handler is still set when SDL opens it.
void quiet_alsa() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The static initialiser runs the lookup once per process, however often a device is opened. A
    // missing library or symbol just leaves the handler unset.
    static const bool done = [] {
        void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
        if (!lib) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto* set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&ignore_alsa_message);
        return true;
    }();
    (void)done;
#endif
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(int sample_rate, double ahead_seconds) {
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf("no sound: audio cannot start ({})", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = sample_rate > 0 ? sample_rate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts format and channels itself, so
    // submit can rely on stereo float. From here on have.freq counts, not want.freq.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        logf("no sound: the audio device cannot be opened ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const double ahead = std::isfinite(ahead_seconds) && ahead_seconds > 0 ? ahead_seconds : 0.06;
    // The lead in frames, at least one device buffer: 0.06 s at 48000 Hz is 2880.
    std::unique_ptr<SdlAudioDevice> dev(
        new SdlAudioDevice(id, have.freq, std::max<std::int64_t>(have.samples, std::llround(ahead * have.freq))));
    // SDL opens a device paused, so without this the queue would never drain and the clock would
    // stand still.
    SDL_PauseAudioDevice(id, 0);
    logf("sound: {} Hz on '{}'", have.freq, SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return dev;
}

SdlAudioDevice::SdlAudioDevice(std::uint32_t id, int rate, std::int64_t ahead_frames)
    : id_(id), rate_(rate), ahead_(ahead_frames) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::int64_t SdlAudioDevice::queued_frames() const {
    return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(id_) / (sizeof(float) * 2));
}

void SdlAudioDevice::advance(double) {
    // With 4800 frames submitted and 2400 still queued at 48000 Hz the clock reads 0.05 s. The min
    // keeps the count from going negative, and the max below keeps the clock from running
    // backwards.
    const std::int64_t played = submitted_ - std::min(submitted_, queued_frames());
    clock_ = std::max(clock_, static_cast<double>(played) / rate_);
}

std::int64_t SdlAudioDevice::frames_wanted() const { return std::max<std::int64_t>(0, ahead_ - queued_frames()); }

void SdlAudioDevice::submit(const float* stereo, int frames) {
    if (frames <= 0) return;
    if (SDL_QueueAudio(id_, stereo, static_cast<Uint32>(frames) * sizeof(float) * 2) != 0) {
        logf("sound: queueing failed ({})", SDL_GetError());
        return;
    }
    // Counted only after queueing succeeds, since frames that never reached the queue would
    // otherwise look played and push the clock ahead.
    submitted_ += frames;
}

}  // namespace vt
