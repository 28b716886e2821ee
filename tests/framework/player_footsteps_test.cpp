// The player's feet as the prefab has them: nothing while standing, the walk or run loop of the
// surface underfoot while moving on the ground, the jump's one-shot, and the landing of the
// surface landed on.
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

TEST_F(Footsteps, AFallLandsWithTheSoundOfTheSurfaceLandedOn) {
    const auto* steps = body->game_object().get_component<PlayerFootsteps>();
    const struct {
        const char* floor_tag;
        const char* landing;
    } cases[] = {{"Metal", "land_metal"}, {"Snow", "land_snow"}, {"Untagged", "land"}, {"Glass", "land"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor_tag);
        engine.find("Floor")->set_tag(c.floor_tag);
        frames(20);  // the last surface was looked at in the air or on another floor
        body->transform().set_position(Vec3(0.f, 3.f, 5.f));
        bool landed = false;
        for (int i = 0; i < 120 && !landed; ++i) {
            frames(1);
            landed = walker->landed();
        }
        ASSERT_TRUE(landed);
        frames(1);
        ASSERT_NE(steps->last_one_shot(), nullptr);
        EXPECT_EQ(steps->last_one_shot()->name(), c.landing);
        EXPECT_TRUE(engine.find("Jumps")->get_component<SoundSource>()->is_playing());
    }
}
