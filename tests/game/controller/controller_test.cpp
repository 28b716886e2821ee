// The stand-alone walker on a small course: jumps and their cool-down, runs, crouching under a
// ceiling, landings that hurt, hit points and their read-out, ladders and the respawn volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/character_mover.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/controller_kit/body_rotator.h"
#include "framework/controller_kit/camera_recoil.h"
#include "framework/controller_kit/weapon_holder.h"
#include "game/controller/ladder.h"
#include "game/controller/player_controller.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Each test calls `build` first: it loads a small scene made in code and points the members below
// at its parts. Calling it again replaces the scene, so pointers from the earlier one must not be
// kept.
class ControllerTest : public vt::test::EngineTest {
protected:
    ScriptedInput* keys = nullptr;
    playercontroller* pc = nullptr;
    CharacterMover* mover = nullptr;
    CameraRecoil* recoil = nullptr;
    Text* readout = nullptr;
    Image* flash = nullptr;
    GameObject* gun = nullptr;

    // A floor, the player standing at `start`, and whatever `extra` adds.
    void build(Vec3 start, std::function<void(Engine&)> extra = {}) {
        // Fixed steps of 0.02 s, so 50 frames are one second in the waits below.
        dt = 1.0 / 50.0;
        load([&](Scene&, Engine& e) {
            GameObject& floor = e.create_object("Floor");
            floor.transform().set_position({0.f, -0.5f, 0.f});
            // One unit thick and centred at -0.5, which puts the walking surface at y = 0.
            floor.add_component<BoxCollider>()->set_size({200.f, 1.f, 200.f});
            GameObject& p = e.create_object("Player");
            p.set_tag("Player");
            p.transform().set_position(start);
            mover = p.add_component<CharacterMover>();
            // Raises the capsule above the object's origin, so that `position()` gives the feet.
            mover->set_center({0.f, 1.f, 0.f});
            auto* rot = p.add_component<BodyRotator>();
            auto* holder = p.add_component<WeaponHolder>();
            GameObject& cam = e.create_object("Camera", &p.transform());
            cam.set_tag("MainCamera");
            cam.transform().set_local_position({0.f, 1.75f, 0.f});
            cam.add_component<Camera>();
            recoil = cam.add_component<CameraRecoil>();
            rot->view = &cam.transform();
            gun = &e.create_object("Gun", &cam.transform());
            holder->weapons.emplace_back(gun);
            readout = e.create_object("Health").add_component<Text>();
            flash = e.create_object("Pain").add_component<Image>();
            pc = p.add_component<playercontroller>();
            pc->mycamera = &cam.transform();
            pc->recoilCamera = &cam.transform();
            pc->healthtext = readout;
            pc->painflashtexture = flash;
            // Regeneration is off by default, so hit points change only through what a test does.
            pc->regen = 0.f;
            // Runs while the scene is still being built, after the player, so `extra` can use the
            // members set above and its objects are there from the first frame.
            if (extra) extra(e);
        });
        keys = &InputSystem::ensure(engine).use_scripted_source();
        // Tests that build once per case may leave keys held, such as the run button; without the
        // reset they would carry over into the next case.
        keys->reset();
    }
    Vec3 position() const { return pc->transform().position(); }
    // The ladder refers to its ends by transform, not by position. They are objects of their own,
    // so moving or turning the ladder's volume leaves the line between them alone.
    static void set_ends(Engine& e, Ladder2& ladder, Vec3 bottom, Vec3 top) {
        GameObject& b = e.create_object("Bottom");
        b.transform().set_position(bottom);
        GameObject& t = e.create_object("Top");
        t.transform().set_position(top);
        ladder.ladderBottom = &b.transform();
        ladder.ladderTop = &t.transform();
    }
    float now() const { return engine.time().time(); }
};

TEST_F(ControllerTest, HoldingJumpTakesOffOnlyAfterTheCoolDownSinceTheLastAirborneFrame) {
    build({0.f, 0.02f, 0.f});
    keys->hold_button("Jump");
    std::vector<float> take_offs;
    // Far enough back that the first take-off passes the interval check; the check on
    // `take_offs[0]` covers that one.
    float last_airborne = -10.f;
    bool was_grounded = true;
    for (int i = 0; i < 300; ++i) {  // 6 s
        frames(1);
        const bool g = mover->is_grounded();
        if (was_grounded && !g) {
            // The cool-down runs from the last frame in the air, not from the last take-off. The
            // small allowance is for rounding in the clock.
            EXPECT_GE(now() - last_airborne, pc->jumpinterval - 0.001f) << "take-off at " << now();
            take_offs.push_back(now());
        }
        // Updated after the check; done earlier, the take-off frame would be measured against
        // itself and give an interval of zero.
        if (!g) last_airborne = now();
        was_grounded = g;
    }
    // Three take-offs show that holding the button repeats the jump, and the next line needs at
    // least one entry.
    ASSERT_GE(take_offs.size(), 3u);
    EXPECT_GT(take_offs[0], 1.2f);  // nothing before the first nextjump
}

TEST_F(ControllerTest, RunningNeedsTheRunButtonForwardMotionAndStanding) {
    // The run button is held in all four cases, yet just the first gets the running speed:
    // strafing and walking backwards stay at 4, and crouching brings forward motion down to 1.
    struct Case {
        const char* what;
        KeyCode key;
        bool crouch;
        float speed;
    } cases[] = {
        {"forward", KeyCode::w, false, 8.f},
        {"strafe", KeyCode::d, false, 4.f},
        {"backwards", KeyCode::s, false, 4.f},
        {"crouched forward", KeyCode::w, true, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build({0.f, 0.02f, 0.f});
        frames(2);
        if (c.crouch) {
            keys->tap_button("Crouch");
            frames(2);
            ASSERT_TRUE(pc->crouching);
        }
        keys->hold_button("Fire2");
        keys->hold_key(c.key);
        frames(30);
        EXPECT_FLOAT_EQ(pc->speed, c.speed);
        // `speed` is what the walker aims for; the mover's velocity shows it was reached, to
        // within 5 per cent, or 0.4 at a speed of 8.
        EXPECT_NEAR(glm::length(mover->velocity()), c.speed, 0.05f * c.speed);
    }
}

TEST_F(ControllerTest, ALowCeilingBlocksCrouchingAndStandingUp) {
    build({0.f, 0.02f, 0.f}, [](Engine& e) {
        GameObject& roof = e.create_object("Low roof");
        roof.transform().set_position({0.f, 2.1f, 10.f});
        roof.add_component<BoxCollider>()->set_size({4.f, 0.2f, 4.f});
    });
    frames(2);
    keys->tap_button("Crouch");  // open sky: crouches
    // Long enough for the camera to sink to its crouching height, which it reaches over several
    // frames.
    frames(60);
    ASSERT_TRUE(pc->crouching);
    EXPECT_FLOAT_EQ(mover->height(), 1.f);
    EXPECT_NEAR(Camera::main()->transform().local_position().y, 0.9f, 0.05f);

    keys->hold_key(KeyCode::w);  // crouch-walk under the roof (its underside at 2.0)
    // Ten seconds at the crouching speed of 1 cover about 10 units. The roof spans z from 8 to 12,
    // so the tolerance of 1.5 checked below keeps the player beneath it.
    frames(500);
    keys->release_key(KeyCode::w);
    ASSERT_NEAR(position().z, 10.f, 1.5f);
    keys->tap_button("Crouch");
    frames(2);
    EXPECT_TRUE(pc->crouching) << "stood up under the roof";
    keys->hold_button("Jump");
    // Held for 2.4 s, longer than the cool-down, so a jump is really attempted and has to be
    // refused.
    frames(120);
    keys->release_button("Jump");
    EXPECT_TRUE(pc->crouching) << "a jump stood the player up under the roof";

    // Set directly, because the walker itself refuses to stand up here.
    pc->crouching = false;  // standing under the roof: crouching down is refused as well
    frames(2);
    keys->tap_button("Crouch");
    frames(2);
    EXPECT_FALSE(pc->crouching);
}

TEST_F(ControllerTest, LandingHurtsByAirTimeAboveTheThreshold) {
    struct Case {
        float fall_seconds, falldamage, lost;
    } cases[] = {{2.5f, 10.f, 50.f}, {2.5f, 0.f, 0.f}, {1.5f, 10.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fall_seconds << " s at factor " << c.falldamage);
        // The distance fallen in t seconds at a gravity of 20: 2.5 s need 62.5 units, 1.5 s need
        // 22.5.
        const float height = 0.5f * 20.f * c.fall_seconds * c.fall_seconds;
        build({0.f, height, 0.f});
        pc->falldamage = c.falldamage;
        // The fall itself, 125 frames for 2.5 s, and 20 more to be sure of the landing.
        frames(static_cast<int>(c.fall_seconds * 50) + 20);
        ASSERT_TRUE(mover->is_grounded());
        // The player starts with 1000 points and regeneration is off, so the difference is the
        // damage of the landing. A factor of zero turns it off even for the long fall.
        EXPECT_NEAR(1000.f - pc->hitpoints, c.lost, 1.f);
        if (c.lost > 0.f) {
            EXPECT_GT(recoil->kick, 0.f) << "no view kick";
        }
    }
}

TEST_F(ControllerTest, HitPointsRegenerateToTheMaximumAndShowInTheReadoutAndPainFlash) {
    build({0.f, 0.02f, 0.f});
    // 100 points a second are 2 a frame: the first frame brings 950 to 952, which still reads
    // "95".
    pc->regen = 100.f;
    pc->hitpoints = 950.f;
    frames(1);
    EXPECT_EQ(readout->text(), "95");
    const float first = flash->color.a;
    EXPECT_GT(first, 0.f);
    frames(15);
    // The flash fades in over several frames instead of jumping to its value. Its limit of 0.05
    // equals the share missing at the start, 50 of 1000.
    EXPECT_GT(flash->color.a, first);
    EXPECT_LE(flash->color.a, 0.05f);
    frames(60);  // full again: regeneration stops at the maximum
    const float full = pc->hitpoints;
    EXPECT_GE(full, 1000.f);
    // Regeneration is added in whole steps, so the last one may pass the maximum by up to 2
    // points. After that the value has to stand still.
    EXPECT_LT(full, 1000.f + 100.f / 50.f + 0.001f);
    frames(20);
    EXPECT_EQ(pc->hitpoints, full);
    EXPECT_EQ(readout->text(), "100");
}

TEST_F(ControllerTest, TheHealthReadOutRoundsToTensAndNeverGoesBelowZero) {
    // A tenth of the points, rounded: 954 gives 95.4 and shows 95. 25 gives 2.5 and 35 gives 3.5,
    // which go to the even numbers 2 and 4.
    const struct {
        float hit_points;
        const char* shown;
    } cases[] = {
        {1000.f, "100"}, {954.f, "95"}, {25.f, "2"}, {35.f, "4"},  // halves to the even neighbour
        {4.f, "0"},      {-3.f, "0"},   {-250.f, "0"},              // the frame of death
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit_points);
        build({0.f, 0.02f, 0.f});
        frames(1);
        pc->hitpoints = c.hit_points;
        frames(1);
        // The read-out is an object of its own, so it can still be read in the rows where the
        // walker has died.
        EXPECT_EQ(readout->text(), c.shown);
    }
}

TEST_F(ControllerTest, DeathLeavesTheCorpseInThePlayersPlace) {
    GameObject* corpse_template = nullptr;
    build({3.f, 0.02f, 4.f}, [&](Engine& e) {
        corpse_template = &e.create_object("Corpse");
        corpse_template->add_component<Image>();  // marks the corpse and its copies
        // Inactive, so the template does not appear in the level itself and serves only to be
        // copied.
        corpse_template->set_active(false);
    });
    pc->Deadplayer = corpse_template;
    // Lets the player settle from 0.02 onto the floor, the height the corpse is compared with
    // below.
    frames(5);
    pc->hitpoints = 0.f;
    frames(2);
    // The walker is gone from here on, so `pc` must no longer be used.
    EXPECT_EQ(engine.find_object_of_type<playercontroller>(), nullptr);
    std::vector<Image*> images;
    // Inactive objects are searched too, so a copy that failed to wake would still be counted. The
    // template and the pain flash also carry an Image and are filtered out.
    engine.find_objects_of_type(images, true);
    std::vector<GameObject*> corpses;
    for (Image* i : images)
        if (i != flash && &i->game_object() != corpse_template) corpses.push_back(&i->game_object());
    // One corpse after two frames at zero points: death must not spawn another each frame.
    ASSERT_EQ(corpses.size(), 1u);
    EXPECT_NEAR(glm::distance(corpses[0]->transform().position(), Vec3(3.f, 0.f, 4.f)), 0.f, 0.05f);
}

// Ladder volumes fed the player's collider directly: where the walker is pulled to.
TEST_F(ControllerTest, ALadderPullsToItsLineAtThePlayersHeight) {
    struct Case {
        const char* what;
        Vec3 bottom, top;
        float player_y;
        Vec3 wanted;
    } cases[] = {
        {"slanted, level with the bottom", {0, 0, 0}, {0, 4, 4}, 0.f, {0, 0, 0}},
        {"slanted, half-way", {0, 0, 0}, {0, 4, 4}, 2.f, {0, 2, 2}},
        {"slanted sideways, a quarter up", {2, 1, 0}, {6, 5, 0}, 2.f, {3, 2, 0}},
        {"vertical, high up", {1, 0, 1}, {1, 4, 1}, 3.f, {1, 3, 1}},
        {"level ends", {0, 1, 0}, {0, 1, 4}, 3.f, {0, 3, 0}},
    };
    // The wanted point lies on the line between the ends at the player's height. For a quarter up,
    // (2 - 1) / (5 - 1) = 0.25 of the way from {2, 1, 0} to {6, 5, 0} is {3, 2, 0}. With level
    // ends that division has no answer, so the bottom's x and z are used with the player's own
    // height.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ladder2* ladder = nullptr;
        build({5.f, c.player_y, 5.f}, [&](Engine& e) {
            GameObject& l = e.create_object("Ladder");
            ladder = l.add_component<Ladder2>();
            set_ends(e, *ladder, c.bottom, c.top);
        });
        frames(1);
        // The player may have fallen during the frame; the height has to be exact for the
        // comparison.
        pc->game_object().transform().set_position({5.f, c.player_y, 5.f});
        ladder->on_trigger_stay(*mover);
        EXPECT_TRUE(ladder->test);
        EXPECT_TRUE(pc->climbladder);
        EXPECT_NEAR(glm::distance(pc->ladderposition, c.wanted), 0.f, 1e-4f);
        EXPECT_NEAR(glm::length(pc->climbdirection), glm::distance(c.top, c.bottom) > 0 ? 1.f : 0.f, 1e-4f);
        // The ladder is not turned, so its forward is +z and the direction handed to the walker
        // points the opposite way.
        EXPECT_NEAR(glm::distance(pc->ladderforward, Vec3(0, 0, -1)), 0.f, 1e-4f);
        ladder->on_trigger_exit(*mover);
        EXPECT_FALSE(pc->climbladder);
        EXPECT_FALSE(ladder->test);
    }
}

TEST_F(ControllerTest, ALadderIgnoresWhatIsNotThePlayer) {
    Ladder2* ladder = nullptr;
    BoxCollider* crate = nullptr;
    build({0.f, 0.02f, 0.f}, [&](Engine& e) {
        ladder = e.create_object("Ladder").add_component<Ladder2>();
        crate = e.create_object("Crate").add_component<BoxCollider>();
    });
    // Both flags are set beforehand, so it shows which of them a strange collider clears: the
    // ladder's own `test` flag, but not the player's climb.
    pc->climbladder = true;
    ladder->test = true;
    ladder->on_trigger_stay(*crate);
    EXPECT_FALSE(ladder->test);
    ladder->test = true;
    ladder->on_trigger_exit(*crate);
    EXPECT_FALSE(ladder->test);
    EXPECT_TRUE(pc->climbladder);  // only the player's own exit ends its climb
    // The player is known by its tag: without it, even the walker's own collider is ignored.
    pc->game_object().set_tag("Untagged");
    pc->climbladder = false;
    ladder->on_trigger_stay(*mover);
    EXPECT_FALSE(pc->climbladder);
}

// Stepped through the physics: jump onto the ladder, hold forward, and end up near the top.
TEST_F(ControllerTest, HoldingForwardClimbsSlantedAndVerticalLaddersWithoutFalling) {
    struct Case {
        const char* what;
        Vec3 bottom, top;
    } cases[] = {{"slanted", {0, 0, 3}, {0, 6, 6}}, {"vertical", {0, 0, 3}, {0, 6, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build({0.f, 0.02f, 1.5f}, [&](Engine& e) {
            GameObject& l = e.create_object("Ladder");
            const Vec3 mid = (c.bottom + c.top) * 0.5f;
            l.transform().set_position(mid);
            l.transform().set_rotation(euler(0.f, 180.f, 0.f));  // its back to the player: forward is -z
            auto* volume = l.add_component<BoxCollider>();
            // Deep enough to hold the whole ladder with room to spare: 3 + 3 = 6 for the slanted
            // one, 3 for the vertical.
            volume->set_size({2.f, 7.f, std::abs(c.top.z - c.bottom.z) + 3.f});
            volume->set_trigger(true);
            auto* ladder = l.add_component<Ladder2>();
            set_ends(e, *ladder, c.bottom, c.top);
        });
        frames(100);  // past the cool-down of the first airborne frames
        keys->hold_button("Jump");
        frames(2);
        keys->release_button("Jump");
        keys->hold_key(KeyCode::w);
        float lowest_climbing = 100.f;
        for (int i = 0; i < 100; ++i) {
            frames(1);
            // Frames on the ground are left out, so this is the lowest point reached while really
            // hanging on the ladder.
            if (pc->climbladder && !mover->is_grounded()) lowest_climbing = std::min(lowest_climbing, position().y);
        }
        EXPECT_GT(position().y, 3.f);
        // How far up the ladder the player is, used to find the z of the line at that height. This
        // holds for both ladders, as they differ in height between their ends.
        const float f = (position().y - c.bottom.y) / (c.top.y - c.bottom.y);
        const Vec3 line = c.bottom + (c.top - c.bottom) * f;
        EXPECT_NEAR(position().z, line.z, 0.3f);
        EXPECT_NEAR(position().x, 0.f, 0.1f);
        EXPECT_GT(lowest_climbing, 0.f);
        EXPECT_FALSE(gun->active_self()) << "weapon shown on the ladder";
        keys->release_key(KeyCode::w);
        const float held = position().y;
        // Half a second without a key: a free fall at a gravity of 20 would drop 2.5 units, so a
        // drift below 0.2 shows that the ladder holds the player.
        frames(25);
        EXPECT_NEAR(position().y, held, 0.2f) << "slid down the ladder";
    }
}

// The pit spans y from -25 to -15, so the crate at -18 starts inside it. Its z of 9 does not
// matter to a 2D overlap, but the respawn has to set all three coordinates.
TEST_F(ControllerTest, TheRespawnVolumePutsAnyTwoDimensionalBodyAtItsNode) {
    GameObject* crate = nullptr;
    build({0.f, 0.02f, 0.f}, [&](Engine& e) {
        GameObject& node = e.create_object("Node");
        node.transform().set_position({1.f, 2.f, 3.f});
        GameObject& pit = e.create_object("Pit");
        pit.transform().set_position({0.f, -20.f, 0.f});
        auto* box = pit.add_component<BoxCollider2D>();
        box->set_size({100.f, 10.f});
        box->set_trigger(true);
        pit.add_component<Respawn>()->RespawnNode = &node.transform();
        crate = &e.create_object("Untagged crate");
        crate->transform().set_position({7.f, -18.f, 9.f});
        crate->add_component<BoxCollider2D>();
    });
    frames(3);
    EXPECT_NEAR(glm::distance(crate->transform().position(), Vec3(1, 2, 3)), 0.f, 1e-4f);
}

}  // namespace

namespace {

// The demo course loads, its vertical ladder is climbed and its pit floor sends the player back.
TEST(ControllerDemo, TheCourseIsClimbedAndItsPitRespawns) {
    // Runs without the fixture, on an engine of its own, so the demo goes through the build list
    // and `load_scene_now`.
    Engine engine;
    auto lib = std::make_shared<ContentLibrary>(find_content_dir());
    Problems p;
    auto staged = lib->stage_scene_file(find_content_dir() / "scenes" / "controller_demo.json", p);
    ASSERT_TRUE(staged) << p.front().text();
    // The staged scene is captured by value, which keeps it alive for as long as the build list
    // may call the function.
    engine.set_build_list({SceneDefinition{"Demo", [staged](Scene&, Engine& e) { staged->build(e); }}});
    engine.load_scene_now(0);
    ScriptedInput& keys = InputSystem::ensure(engine).use_scripted_source();
    auto* pc = engine.find_object_of_type<playercontroller>();
    ASSERT_NE(pc, nullptr);
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) engine.step(0.02);
    };
    // Two seconds to get past the jump's first cool-down, as a jump is what takes the player onto
    // the ladder.
    run(100);
    pc->transform().set_position({-8.f, 0.05f, 9.5f});  // at the foot of the vertical ladder
    run(5);
    keys.hold_button("Jump");
    run(2);
    keys.release_button("Jump");
    keys.hold_key(KeyCode::w);
    auto* mover = pc->game_object().get_component<CharacterMover>();
    float stood_at = 0.f;  // the highest ground walked on: the ledge on top of the wall
    for (int i = 0; i < 250; ++i) {
        run(1);
        // Counts ground contact alone, so hanging high on the ladder or jumping beside the wall
        // does not pass for having reached the ledge.
        if (mover->is_grounded()) stood_at = std::max(stood_at, pc->transform().position().y);
    }
    keys.release_key(KeyCode::w);
    EXPECT_GT(stood_at, 5.9f) << "not up the wall";

    pc->transform().set_position({0.f, -30.f, 30.f});  // beyond the ground's edge, falling
    // Two seconds to fall into the pit and be sent back. The tolerance of 1 leaves room for
    // settling at the respawn point.
    run(100);
    EXPECT_NEAR(glm::distance(pc->transform().position(), Vec3(0.f, 0.05f, -2.f)), 0.f, 1.f);
}

}  // namespace
