/*
 * Plays a yaw sweep on a camera object in fixed steps of 0.125 s and reads the object's local yaw
 * back after a counted number of frames. The fixture sets the step, camera() builds a player that
 * is already running, and yaw() samples the pose it has written. Keys are joined linearly, so the
 * expected angles follow from the frame count: 4 frames are 0.5 s, half way to the 60 degree key.
 */
#include "engine/animation/clip_player.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace vt;

namespace {

// A camera's sweep: yaw 0 → 60 → 0 over two seconds.
std::shared_ptr<AnimationClip> sweep(bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "Sweep";
    c->length = 2;
    c->loop = loop;
    c->curves.push_back({"", AnimatedProperty::local_euler_angles, {{0, {0, 0, 0}}, {1, {0, 60, 0}}, {2, {0, 0, 0}}}});
    return c;
}

class ClipPlayerTest : public test::EngineTest {
protected:
    // An eighth of a second is exact in binary, so 8 frames land on the key at 1 s and 16 on the
    // end at 2 s.
    ClipPlayerTest() { dt = 0.125; }
    ClipPlayer* camera(std::shared_ptr<AnimationClip> clip) {
        GameObject& o = engine.create_object("camera");
        // The object stays inactive until the clip is set, so that the first enabling, which
        // starts automatic playback, finds it there.
        o.set_active(false);
        auto* p = o.add_component<ClipPlayer>();
        p->clip = std::move(clip);
        o.set_active(true);
        return p;
    }
    float yaw(ClipPlayer* p) const { return p->transform().local_euler_angles().y; }
};

}  // namespace

TEST_F(ClipPlayerTest, SweepPlaysFreezesWhenDisabledAndStopsBackAtTheStart) {
    ClipPlayer* p = camera(sweep(true));
    EXPECT_TRUE(p->is_playing());  // plays automatically
    frames(4);
    EXPECT_NEAR(yaw(p), 30, 1e-3);
    p->set_enabled(false);
    frames(4);
    EXPECT_NEAR(yaw(p), 30, 1e-3);
    EXPECT_TRUE(p->is_playing());
    p->set_enabled(true);
    // The four disabled frames add nothing: 4 + 12 frames of 0.125 s make the 2 s.
    frames(12);  // 2 s in: wraps to 0.0 of the next loop
    EXPECT_NEAR(yaw(p), 0, 1e-3);
    frames(2);
    EXPECT_NEAR(yaw(p), 15, 1e-3);

    p->stop();
    EXPECT_FALSE(p->is_playing());
    frames(2);
    EXPECT_NEAR(yaw(p), 15, 1e-3);  // the pose stays
    EXPECT_EQ(p->time(), 0);
    p->play();
    frames(8);
    EXPECT_NEAR(yaw(p), 60, 1e-3);
    // 1.25 s in, the yaw is 60 - 0.25 × 60 = 45; a restart would show 15 instead.
    p->play();  // already playing: goes on
    frames(2);
    EXPECT_NEAR(yaw(p), 45, 1e-3);
}

TEST_F(ClipPlayerTest, ClipThatDoesNotLoopStopsAtItsEndAndReplaysFromTheStart) {
    auto clip = sweep(false);
    // The sweep ends where it begins, so the last key is moved to 90 to tell a player held at the
    // end from one back at the start.
    clip->curves[0].keys.back().value = {0, 90, 0};
    ClipPlayer* p = camera(clip);
    frames(20);
    EXPECT_FALSE(p->is_playing());
    EXPECT_NEAR(yaw(p), 90, 1e-3);
    EXPECT_EQ(p->time(), 2);
    p->play();
    frames(4);
    EXPECT_NEAR(yaw(p), 30, 1e-3);

    ClipPlayer* manual = camera(clip);
    manual->play_automatically = false;
    manual->set_enabled(false);
    manual->set_enabled(true);  // only the first enabling plays automatically
    EXPECT_TRUE(manual->is_playing());
    manual->stop();
    manual->set_enabled(false);
    manual->set_enabled(true);
    EXPECT_FALSE(manual->is_playing());
}
