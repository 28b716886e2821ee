// The player's feet as the prefab has them: nothing while standing, the walk or run loop of the
// surface underfoot while moving on the ground, and the jump's one-shot.
#include <gtest/gtest.h>

#include "engine/audio/sound_source.h"
#include "framework/player_footsteps.h"
#include "player_fixture.h"

using namespace vt;
using namespace vt::test;

namespace {

class Footsteps : public PlayerTest {
protected:
    SoundSource* feet() const { return engine.find("Feet")->get_component<SoundSource>(); }
    std::string loop_name() const { return feet()->clip ? feet()->clip->name() : ""; }
};

}  // namespace

TEST_F(Footsteps, TheLoopFollowsTheGaitAndTheSurfaceUnderfoot) {
    ASSERT_NE(body->game_object().get_component<PlayerFootsteps>(), nullptr);
    frames(5);
    EXPECT_FALSE(feet()->is_playing());  // standing still

    look->SetLook(180, 0);  // away from the wall
    keys->hold_key(KeyCode::w);
    frames(20);
    EXPECT_TRUE(feet()->is_playing());
    EXPECT_EQ(loop_name(), "steps_concrete_walk");  // untagged ground
    keys->hold_key(KeyCode::left_shift);
    frames(5);
    EXPECT_EQ(loop_name(), "steps_concrete_run");
    keys->release_key(KeyCode::left_shift);
    keys->release_key(KeyCode::w);
    frames(20);
    EXPECT_FALSE(feet()->is_playing());

    engine.find("Floor")->set_tag("Snow");
    keys->hold_key(KeyCode::w);
    frames(30);  // the surface is looked at a few times a second
    EXPECT_EQ(body->game_object().get_component<PlayerFootsteps>()->surface_tag(), "Snow");
    EXPECT_EQ(loop_name(), "steps_snow_walk");
    EXPECT_TRUE(feet()->is_playing());
    keys->release_key(KeyCode::w);
    frames(20);

    keys->tap_key(KeyCode::space);
    frames(3);
    ASSERT_TRUE(walker->jumping);
    EXPECT_FALSE(feet()->is_playing());  // the loop holds in the air
    EXPECT_TRUE(engine.find("Jumps")->get_component<SoundSource>()->is_playing());
}
