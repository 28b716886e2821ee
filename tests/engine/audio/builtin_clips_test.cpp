/*
 * Takes the built-in sounds by name and measures their samples directly, with no engine or device.
 * One test goes through the whole list of names for level, length and identity, one asks for a
 * name that does not exist, and one checks that the ambient clips can loop.
 */
#include "engine/audio/builtin_clips.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"

using namespace vt;

TEST(BuiltinClips, EverySoundIsMadeOnceAudibleAndWithinRange) {
    ASSERT_EQ(audio::builtin_clip_names().size(), 16u);
    for (std::string_view name : audio::builtin_clip_names()) {
        auto clip = audio::builtin_clip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_TRUE(clip->loaded()) << name;
        EXPECT_GT(clip->length(), 0.02) << name;
        float peak = 0;
        double energy = 0;
        for (float v : clip->samples()) {
            // Checked first because std::max(peak, NaN) returns peak, so a NaN would slip past the
            // peak limit.
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::fabs(v));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, 0.8f + 1e-6f) << name;
        // The mean square must exceed 1e-4, a root mean square of 0.01, so a clip that is silent
        // but for a click does not pass on its peak.
        EXPECT_GT(energy / static_cast<double>(clip->frames()), 1e-4) << name;
        // Compares pointers: a second request must return the same clip object.
        EXPECT_EQ(audio::builtin_clip(name), clip) << name;  // synthesised once
    }
}

TEST(BuiltinClips, UnknownNameIsAbsentWithALogLine) {
    LogCapture cap;
    EXPECT_EQ(audio::builtin_clip("laser"), nullptr);
    EXPECT_TRUE(cap.contains("there is no built-in sound 'laser'"));
}

// An ambient loop runs on from its end into its start: the step across the loop point is no
// bigger than the steps inside the clip.
TEST(BuiltinClips, AmbientLoopsJoinWithoutASeam) {
    for (std::string_view name : {"ambient_wind", "ambient_forest", "ambient_night"}) {
        auto clip = audio::builtin_clip(name);
        ASSERT_TRUE(clip) << name;
        const auto samples = clip->samples();
        ASSERT_GT(samples.size(), 1u);
        float largest_step = 0;
        for (size_t i = 1; i < samples.size(); ++i) largest_step = std::max(largest_step, std::fabs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::fabs(samples.front() - samples.back()), largest_step) << name;
        EXPECT_NEAR(clip->length(), 8.0, 0.01) << name;
    }
}
