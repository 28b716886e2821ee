/*
 * Renders sources through a mixer at 48 kHz, mostly with clips whose samples give the answer away:
 * a constant clip shows the gain, a ramp shows the playback position. The tests set up sources,
 * render one or more blocks and check the stereo output or the state of the voices. The mixer's
 * frame clock runs on from one render call to the next and start frames are given on that clock,
 * so the order and length of the calls decide what a check sees.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"

using namespace vt;

namespace {

constexpr int kRate = 48000;

std::shared_ptr<const SoundClip> constant(float value, int frames, int rate = kRate) {
    return std::make_shared<const SoundClip>("const", rate, 1, std::vector<float>(static_cast<size_t>(frames), value));
}

// Sample i holds i / 1000: the position of playback can be read off the output.
std::shared_ptr<const SoundClip> ramp(int frames, int rate = kRate) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / 1000.0f;
    return std::make_shared<const SoundClip>("ramp", rate, 1, std::move(s));
}

// Interleaved stereo, left before right: frame 188 has its left sample at index 376 and its right
// at 377.
struct Rendered {
    std::vector<float> data;
    float left(int frame) const { return data[static_cast<size_t>(frame) * 2]; }
    float right(int frame) const { return data[static_cast<size_t>(frame) * 2 + 1]; }
};

Rendered render(Mixer& m, std::vector<MixSource*> sources, int frames) {
    Rendered r;
    r.data.assign(static_cast<size_t>(frames) * 2, -99.0f);  // every sample must be written
    m.render(sources, r.data.data(), frames);
    return r;
}

}  // namespace

TEST(Mixer, ScheduledVoiceStartsOnItsFrameAcrossBlocks) {
    Mixer m(kRate);
    MixSource s;
    s.play(constant(1.0f, 4000), 700);
    Rendered a = render(m, {&s}, 512);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(a.left(i), 0.0f) << i;
    EXPECT_TRUE(s.sounding());  // waiting counts as playing
    Rendered b = render(m, {&s}, 512);
    // The second block begins at frame 512, so the start at 700 falls on its index 188.
    EXPECT_EQ(b.left(187), 0.0f);
    EXPECT_EQ(b.left(188), 1.0f);
    EXPECT_EQ(b.right(511), 1.0f);
    EXPECT_EQ(m.frame(), 1024);
    EXPECT_DOUBLE_EQ(s.main.position, 1024 - 700);
}

TEST(Mixer, PitchAndClipRateSetThePlaybackSpeed) {
    struct Case {
        int clip_rate;
        float pitch;
        int frames_to_end;  // output frames until a 1000-frame clip has finished
    };
    // The clip ends after 1000 / step output frames: a 24 kHz clip at pitch 1 steps half a sample
    // a frame and takes 2000, a 96 kHz clip at pitch 0.5 steps one and takes 1000.
    for (Case c : {Case{kRate, 1.0f, 1000}, Case{kRate, 2.0f, 500}, Case{kRate, 0.5f, 2000}, Case{kRate / 2, 1.0f, 2000},
                   Case{kRate * 2, 0.5f, 1000}}) {
        Mixer m(kRate);
        MixSource s;
        s.pitch = c.pitch;
        s.play(ramp(1000, c.clip_rate), 0);
        Rendered r = render(m, {&s}, 3000);
        // At a step of 0.5 the odd frame 101 falls at position 50.5, so 0.0505 comes out only if
        // two samples are blended.
        const double step = static_cast<double>(c.pitch) * c.clip_rate / kRate;
        // Linear interpolation between neighbouring samples.
        EXPECT_NEAR(r.left(101), 101 * step / 1000.0, 1e-5) << c.clip_rate << " " << c.pitch;
        EXPECT_NE(r.left(c.frames_to_end - 1), 0.0f) << c.clip_rate << " " << c.pitch;
        EXPECT_EQ(r.left(c.frames_to_end), 0.0f) << c.clip_rate << " " << c.pitch;
        EXPECT_FALSE(s.sounding());
    }
}

TEST(Mixer, VolumeOneShotScaleAndPanMultiply) {
    Mixer m(kRate);
    MixSource s;
    s.volume = 0.8f;
    s.play(constant(0.5f, 1000), 0);                  // 0.8 × 0.5
    s.play_one_shot(constant(1.0f, 100), 0.5f, 10);   // 0.8 × 0.5 × 1, from frame 10
    Rendered r = render(m, {&s}, 200);
    EXPECT_FLOAT_EQ(r.left(0), 0.4f);
    EXPECT_FLOAT_EQ(r.left(10), 0.8f);
    EXPECT_FLOAT_EQ(r.left(109), 0.8f);
    EXPECT_FLOAT_EQ(r.left(110), 0.4f);  // the one-shot is over, the clip plays on

    s.pan = -0.5f;  // to the left: the right side is turned down, gliding over a few milliseconds
    // One frame more than the glide, so that index kRampFrames can be read at the final gain: 0.4
    // × (1 - 0.5) = 0.2 on the right.
    Rendered p = render(m, {&s}, Mixer::kRampFrames + 1);
    EXPECT_FLOAT_EQ(p.left(0), 0.4f);
    EXPECT_GT(p.right(1), 0.2f);
    EXPECT_LT(p.right(1), 0.4f);
    EXPECT_FLOAT_EQ(p.left(Mixer::kRampFrames), 0.4f);
    EXPECT_FLOAT_EQ(p.right(Mixer::kRampFrames), 0.2f);
}

TEST(Mixer, GlobalPauseHoldsAllButExemptSources) {
    Mixer m(kRate);
    MixSource held, exempt;
    held.volume = 0.25f;
    exempt.volume = 0.5f;
    exempt.ignore_global_pause = true;
    held.play(ramp(5000), 0);
    exempt.play(constant(1.0f, 5000), 0);
    render(m, {&held, &exempt}, 100);
    m.set_paused(true);
    Rendered during = render(m, {&held, &exempt}, 100);
    // Only the exempt source is heard; the held one would add 0.25 × 0.15 here had it moved on.
    EXPECT_FLOAT_EQ(during.left(50), 0.5f);
    EXPECT_DOUBLE_EQ(held.main.position, 100);
    EXPECT_DOUBLE_EQ(exempt.main.position, 200);
    m.set_paused(false);
    Rendered after = render(m, {&held, &exempt}, 1);
    // Had the held source run on through the pause, it would be at sample 200 and the sum 0.55,
    // not 0.525.
    EXPECT_FLOAT_EQ(after.left(0), 0.5f + 0.25f * 0.1f);  // the held source resumes at frame 100
}

TEST(Mixer, LoopWrapsMuteAdvancesSilentlyAndZeroPitchHolds) {
    Mixer m(kRate);
    MixSource looped, muted, stalled, broken;
    looped.loop = true;
    looped.play(ramp(100), 0);
    muted.mute = true;
    muted.play(ramp(1000), 0);
    // The stalled and the NaN-pitched source hold on sample 0 of the ramp, which is 0, so only
    // their positions can show that they did not move.
    stalled.pitch = 0;
    stalled.play(ramp(1000), 0);
    broken.pitch = std::nanf("");
    broken.play(ramp(1000), 0);
    Rendered r = render(m, {&looped, &muted, &stalled, &broken}, 250);
    EXPECT_FLOAT_EQ(r.left(250 - 1), 0.049f);  // frame 249 of a 100-frame loop is sample 49
    EXPECT_TRUE(looped.sounding());
    // Muting does not stop the voice; its 0.249 would otherwise show in the sum checked above.
    EXPECT_DOUBLE_EQ(muted.main.position, 250);
    EXPECT_DOUBLE_EQ(stalled.main.position, 0);
    EXPECT_DOUBLE_EQ(broken.main.position, 0);
}

TEST(Mixer, ClipWithoutSamplesTakesItsLengthInSilence) {
    Mixer m(kRate);
    MixSource s;
    s.play(std::make_shared<const SoundClip>("unloaded", 0.01), 0);  // 480 frames
    Rendered r = render(m, {&s}, 479);
    EXPECT_EQ(r.left(0), 0.0f);
    EXPECT_TRUE(s.sounding());
    render(m, {&s}, 1);
    EXPECT_FALSE(s.sounding());
}

TEST(Mixer, FullOneShotSlotsGiveWayOldestFirst) {
    Mixer m(kRate);
    MixSource s;
    auto longest = constant(1.0f, 10000);
    s.play_one_shot(longest, 1.0f, 0);
    // Moves the clock to frame 10, so that the first one-shot is older than the rest.
    render(m, {&s}, 10);
    // Counting from 1 fills exactly the slots that are left, so the one-shot after the loop finds
    // none free.
    for (int i = 1; i < MixSource::kMaxOneShots; ++i) s.play_one_shot(constant(1.0f, 10000), 1.0f, m.frame());
    s.play_one_shot(constant(0.5f, 10000), 1.0f, m.frame());  // takes the slot of the first
    for (const Voice& v : s.shots) {
        EXPECT_TRUE(v.active);
        EXPECT_NE(v.clip, longest);
    }
    s.stop();
    EXPECT_FALSE(s.sounding());
    EXPECT_EQ(longest.use_count(), 1);  // stop lets go of the clips
}

TEST(Mixer, RenderingDoesNotAllocate) {
    Mixer m(kRate);
    std::vector<MixSource> sources(32);
    std::vector<MixSource*> list;
    auto clip = ramp(48000);
    for (auto& s : sources) {
        s.pitch = 0.9f;
        s.loop = true;
        s.play(clip, 0);
        s.play_one_shot(clip, 0.5f, 100);
        list.push_back(&s);
    }
    std::vector<float> out(2048 * 2);
    // Clips, sources and buffers are built before the count is read. The 50 blocks make 102400
    // frames, or 92160 clip samples at pitch 0.9, so the 48000-sample loops wrap while allocations
    // are counted.
    const std::uint64_t before = vt::allocation_count();
    for (int i = 0; i < 50; ++i) m.render(list, out.data(), 2048);
    EXPECT_EQ(vt::allocation_count(), before);
}
