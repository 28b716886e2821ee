#include "engine/audio/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace vt;

// SDL's silent driver consumes queued sound at the pace of a card, so the device can be exercised
// without one. Nothing here depends on how fast it plays.
TEST(SdlAudioDevice, QueuesAheadAndCountsPlayedSoundOnly) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dev = SdlAudioDevice::open(48000, 0.05);
    if (!dev) GTEST_SKIP() << "SDL cannot open its silent audio driver here";
    EXPECT_GT(dev->sample_rate(), 0);
    const std::int64_t wanted = dev->frames_wanted();
    EXPECT_GE(wanted, dev->sample_rate() / 20 - 1);
    std::vector<float> block(static_cast<size_t>(wanted) * 2, 0.0f);
    dev->submit(block.data(), static_cast<int>(wanted));
    EXPECT_LE(dev->frames_wanted(), wanted);
    double last = 0;
    for (int i = 0; i < 5; ++i) {
        dev->advance(0);
        EXPECT_GE(dev->clock(), last);
        EXPECT_LE(dev->clock(), static_cast<double>(wanted) / dev->sample_rate() + 1e-9);
        last = dev->clock();
    }
    dev.reset();
    unsetenv("SDL_AUDIODRIVER");
}
