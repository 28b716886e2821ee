// Scripted damage receivers, the vehicle breaking in two waves, the player's aim ray with its
// one-shot reactions, and the two health bars.
#include <gtest/gtest.h>

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/physics/box_collider.h"
#include "framework/combat/damage.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "framework/player_agent.h"
#include "game/enemies/being_hit_by_ray.h"
#include "game/enemies/custom_damage_system.h"
#include "game/enemies/health_bar.h"
#include "game/enemies/hit_check.h"
#include "game/enemies/tank_destroyer.h"
#include "game/enemies/zu_health_bar.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

using DamageReceiverTest = vt::test::EngineTest;

// Each row loads a new scene, so points and deaths from one row cannot leak into the next.
TEST_F(DamageReceiverTest, AScriptedTargetDiesOnceByTheHitThatTakesItToZero) {
    // Traced rows: 100 - 40 = 60, then 70 would pass zero, so the value is held at 0 with one
    // death and the later 50 changes neither. In the healing row 50 + 25 = 75, and 75 - 60 = 15.
    // The last row starts at 0 and expects no death, so it is the hit that crosses to zero that
    // raises onDie, not the state of being at zero.
    struct Case {
        float start;
        std::vector<float> hits;
        float left;
        int deaths;
    } cases[] = {
        {100, {40, 60}, 0, 1},        // exactly the remaining points
        {100, {40, 70, 50}, 0, 1},    // past zero, then a hit on the dead target
        {100, {0}, 100, 0},           // no damage changes nothing
        {50, {-25, 60}, 15, 0},       // negative damage heals, as any subtraction does
        {0, {10}, 0, 0},              // already dead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CustomDamageSystem* target = nullptr;
        load([&](Scene&, Engine& e) { target = e.create_object("Crate").add_component<CustomDamageSystem>(); });
        // Set after the load, so the row's start value replaces whatever the component began with.
        // The listener is also added before the first hit, or a row that dies at once would lose
        // its count.
        target->hitPoints = c.start;
        int deaths = 0;
        target->onDie.add_listener([&] { ++deaths; });
        for (float d : c.hits) target->ApplyDamage(d);
        EXPECT_FLOAT_EQ(target->hitPoints, c.left);
        EXPECT_EQ(deaths, c.deaths);
    }
}

// The break is staged: the first list comes loose inside the call, while the second list and the
// first list's drag change later in game time.
TEST_F(DamageReceiverTest, AVehicleBreaksInTwoWavesHalfASecondApart) {
    RigidBody *first = nullptr, *second = nullptr;
    Tank_Destroyer* tank = nullptr;
    load([&](Scene&, Engine& e) {
        // Both bodies start kinematic and with a drag of 2, so a release and a drop to 0 each show
        // up as a change from the authored state.
        auto body = [&](const char* name) {
            GameObject& o = e.create_object(name);
            o.add_component<BoxCollider>();
            auto* b = o.add_component<RigidBody>();
            b->set_kinematic(true);
            b->set_drag(2.f);
            return b;
        };
        first = body("Turret");
        second = body("Hull");
        tank = e.create_object("Tank").add_component<Tank_Destroyer>();
        tank->Part.emplace_back(&first->game_object());
        tank->Part2.emplace_back(&second->game_object());
        tank->Part.emplace_back(&e.create_object("No body"));  // skipped
    });
    // The first wave runs inside the call: with no frame stepped, the turret is already free while
    // the hull is still held.
    tank->DestroyObject();
    EXPECT_FALSE(first->is_kinematic());
    EXPECT_TRUE(second->is_kinematic());
    // At 60 frames a second, 26 frames are 0.433 s and 28 are 0.467 s. The turret's drag must
    // still be 2 at the first moment and 0 at the second, so a change to the delay has to keep
    // this window in mind. The hull is checked at the later moment.
    frames(26);  // 0.43 s
    EXPECT_FLOAT_EQ(first->drag(), 2.f);
    frames(2);
    EXPECT_FLOAT_EQ(first->drag(), 0.f);
    EXPECT_FALSE(second->is_kinematic());
}

// The reaction belongs to the sign and the ray to the player. The sign remembers that it has
// fired, and the ray decides from frame to frame whether the marker is shown.
TEST_F(DamageReceiverTest, TheAimRayFiresAReactionOnceAndHidesItsObjectsWhenItHitsNothing) {
    HitCheck* aim = nullptr;
    BeingHitByRay* sign = nullptr;
    GameObject *marker = nullptr, *sign_object = nullptr;
    Transform* cam = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& player = e.create_object("Player");
        player.add_component<PlayerAgent>();
        GameObject& camera = e.create_object("Main Camera", &player.transform());
        camera.set_tag("MainCamera");
        camera.add_component<Camera>();
        // The camera is at the same height as the sign's centre, so a level ray along +z meets it.
        // The sign is 10 away and its box is 2 deep, which puts the near face at 9, well inside
        // the range of 50.
        camera.transform().set_local_position(Vec3(0.f, 1.6f, 0.f));
        cam = &camera.transform();
        sign_object = &e.create_object("Sign");
        sign_object->transform().set_position(Vec3(0.f, 1.6f, 10.f));
        sign_object->add_component<BoxCollider>()->set_size(Vec3(2.f));
        sign = sign_object->add_component<BeingHitByRay>();
        marker = &e.create_object("Marker");
        aim = player.add_component<HitCheck>();
        aim->Range = 50.f;
        aim->AllObjects.emplace_back(marker);
    });
    int fired = 0;
    sign->Action.add_listener([&] { ++fired; });
    // Several frames on the same sign must still give one call. A single frame would not tell a
    // one-shot reaction from one that fires on every hit.
    frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(aim->CurrentHitObject, "Sign");
    EXPECT_TRUE(marker->active_self());

    // A half turn points the ray along -z, where the scene has nothing. One frame is enough for
    // the miss to hide the listed objects.
    cam->set_rotation(euler(0.f, 180.f, 0.f));  // looking away: nothing hit
    frames(1);
    EXPECT_FALSE(marker->active_self());

    // Both switches happen while the camera still looks away, so re-arming by itself fires
    // nothing. The second call comes from the ray landing again after the camera turns back.
    sign->set_enabled(false);  // re-armed by being disabled
    sign->set_enabled(true);
    cam->set_rotation(kIdentity);
    frames(1);
    EXPECT_EQ(fired, 2);
}

// The bar reads the player's points as frames pass, so every change to them needs a frame before
// the fill can be checked.
TEST_F(DamageReceiverTest, TheHealthBarFillsByHitPoints) {
    PlayerAgent* player = nullptr;
    Image* bar = nullptr;
    load([&](Scene&, Engine& e) {
        player = e.create_object("Player").add_component<PlayerAgent>();
        // A value other than full, so the 120 found after the first frame shows that the points
        // were filled up at the start and not just left alone.
        player->hitPoints = 30.f;
        GameObject& o = e.create_object("Health");
        bar = o.add_component<Image>();
        o.add_component<HealthBar>();
    });
    frames(1);
    EXPECT_FLOAT_EQ(player->hitPoints, 120.f);  // full at the start
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.92f);
    // The expected fills follow points / 120 - 0.08, held at zero: 60 / 120 - 0.08 = 0.42 and 120
    // / 120 - 0.08 = 0.92. At 9.6 points the share is exactly 0.08, so the bar is already empty
    // while some points are left. Negative points stay at 0 too.
    struct Case {
        float hp, fill;
    } cases[] = {{60.f, 0.42f}, {9.6f, 0.f}, {0.f, 0.f}, {-30.f, 0.f}, {120.f, 0.92f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        player->hitPoints = c.hp;
        frames(1);
        EXPECT_NEAR(bar->fill_amount(), c.fill, 1e-5f);
    }
}

// The target is straight ahead of the camera, so its screen point is the centre and the bar's
// offset must be (0, 0). An offset measured from a corner of the 400 by 200 panel would give 200
// and 100 instead.
TEST_F(DamageReceiverTest, AFloatingBarSitsOverItsObjectRelativeToThePanelCentre) {
    ZU::ZU_HealthBar* floating = nullptr;
    RectLayout* panel = nullptr;
    Transform* target = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& camera = e.create_object("Main Camera");
        camera.set_tag("MainCamera");
        camera.add_component<Camera>();
        target = &e.create_object("Enemy").transform();
        target->set_position(Vec3(0.f, 0.f, 10.f));  // straight ahead: the screen's centre
        GameObject& p = e.create_object("Panel");
        panel = p.add_component<RectLayout>();
        panel->set_size(Vec2(400.f, 200.f));
        GameObject& b = e.create_object("Bar", &p.transform());
        b.add_component<RectLayout>();
        b.add_component<Image>();
        // The bar is inactive before its component is added, so SetHealthBarData has to turn the
        // object on itself and also have its healthBar layout ready for placing.
        b.set_active(false);
        floating = b.add_component<ZU::ZU_HealthBar>();
    });
    floating->SetHealthBarData(*target, *panel);
    EXPECT_TRUE(floating->game_object().active_self());
    EXPECT_NEAR(floating->healthBar->anchored_position().x, 0.f, 1e-3f);
    EXPECT_NEAR(floating->healthBar->anchored_position().y, 0.f, 1e-3f);
    // The value is a share from 0 to 1 and goes straight into the fill, without the 0.08 offset of
    // the player's own bar.
    floating->OnHealthChanged(0.25f);
    EXPECT_FLOAT_EQ(floating->game_object().get_component<Image>()->fill_amount(), 0.25f);
}

}  // namespace

namespace {

// Scripted targets and enemies take damage by different routes: a helper that reports whether it
// found a scripted target, and hit boxes that pass the blow on to one shared health.
TEST_F(DamageReceiverTest, ArrowsAndBlastsReachScriptedTargetsAndEnemiesOnce) {
    CustomDamageSystem* crate = nullptr;
    AiHitBox *head = nullptr, *torso = nullptr;
    load([&](Scene&, Engine& e) {
        crate = e.create_object("Crate").add_component<CustomDamageSystem>();
        GameObject& enemy = e.create_object("Enemy");
        enemy.add_component<AiHealth>()->set_hit_points(100.f);
        head = e.create_object("Head", &enemy.transform()).add_component<AiHitBox>();
        torso = e.create_object("Torso", &enemy.transform()).add_component<AiHitBox>();
    });
    // The crate keeps its default points, which must be 100 for 30 damage to leave 70. The head
    // has no CustomDamageSystem, so the helper returns false and the caller can try another route.
    // The enemy loses nothing by that attempt, as the later 100 - 40 = 60 shows.
    EXPECT_TRUE(combat::damage_scripted_target(crate->game_object(), 30.f));
    EXPECT_FLOAT_EQ(crate->hitPoints, 70.f);
    EXPECT_FALSE(combat::damage_scripted_target(head->game_object(), 30.f));

    // Both boxes of one enemy name its health as the receiver of an area's blow.
    EXPECT_EQ(&head->area_receiver(), &torso->area_receiver());
    DamageInfo blow;
    blow.amount = 40.f;
    // The blow goes through the head's receiver but lands on the enemy's health: 100 - 40 = 60. A
    // caller that meets several boxes of one enemy can compare receivers by address and strike
    // once.
    head->area_receiver().TakeDamage(blow);
    EXPECT_FLOAT_EQ(head->enemy_health()->hit_points(), 60.f);
    blow.by_player = true;
    // A direct hit on the torso lowers the same health that is read through the head: 60 - 40 =
    // 20. Marking the blow as the player's leaves the amount unchanged.
    torso->TakeDamage(blow);
    EXPECT_FLOAT_EQ(head->enemy_health()->hit_points(), 20.f);
}

}  // namespace
