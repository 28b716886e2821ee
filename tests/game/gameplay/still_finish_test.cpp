// A still mission on its own map, played through the player's gun: the targets fall to aimed shots,
// the last one is finished by the slow-motion shot (the camera bullet from its pool flies to it in
// bullet time), the mission completes, time runs normally again and the player has the look back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "ai/ai_ragdoll.h"
#include "engine/animation/skinned_pose.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/reflect/build_list.h"
#include "engine/render/model_data.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "framework/input_state.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "game/environment/lerp_cam.h"
#include "game/gameplay/enemy_count_manager.h"
#include "game/gameplay/freeze_scene.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/mission_hud.h"
#include "game/gameplay/play_action_cam.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

class StillFinishTest : public vt::test::EngineTest {
protected:
    void SetUp() override {
        set_store(Store::open_in_memory());
        dt = 1.0 / 30.0;
        engine.set_build_list(scene_build_list(find_content_dir()));
    }
    static AiHitBox* head_of(GameObject& target) {
        std::vector<AiHitBox*> boxes;
        target.get_components_in_children(boxes);
        for (AiHitBox* b : boxes)
            if (b->isHeadBox) return b;
        return boxes.empty() ? nullptr : boxes.front();
    }
    // Turns the view onto a point and taps fire every other frame until `done` or the frames run out.
    // Turns the view onto a point like a careful player: waits until the view has settled on it
    // (the last shot's kick spent) and taps fire, until `done` or the frames run out.
    template <class Done>
    bool shoot_at(const Transform& aim, Done done, int most_frames) {
        auto* look = engine.find_object_of_type<LookController>();
        auto* input = engine.find_object_of_type<InputState>();
        int steady = 0;
        for (int i = 0; i < most_frames; ++i) {
            if (done()) return true;
            const Camera* cam = Camera::main();
            if (!cam) return false;
            const Vec3 to = aim.position() - cam->transform().position();
            if (!look || !look->enabled()) {  // the finish has the view: watch
                frames(1);
                continue;
            }
            look->SetLook(glm::degrees(std::atan2(to.x, to.z)),
                          glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z))));
            const float off = glm::dot(cam->transform().forward(), glm::normalize(to));
            steady = off > 0.999999f ? steady + 1 : 0;
            if (steady >= 3) {
                input->hold_touch(PlayerAction::fire);
                steady = 0;
            }
            frames(1);
        }
        return done();
    }
};

TEST_F(StillFinishTest, TheLastTargetFallsToTheSlowMotionShotAndTheMissionCompletes) {
    store().set_string(keys::TutorialDone, keys::Done);
    store().set_int(keys::Mode, static_cast<int>(Mode::Still));
    store().set_int(keys::CurrentStillLevel, 1);
    store().set_int(keys::Coins, 0);
    store().set_int(keys::CurrentSelectedGun, 4);  // the sniper rifle: the targets stand far below the tower
    store().set_int(keys::Quality, static_cast<int>(QualityCode::High));  // the bodies fall as ragdolls
    engine.load_scene_now(6);
    frames(30);  // the gun's ready time
    auto* counter = vt::test::object_at(engine, "Still Missions/Still 1/Counter")->get_component<EnemyCountManager>();
    ASSERT_NE(counter, nullptr);
    std::vector<GameObject*> targets;
    for (const Ref<GameObject>& t : counter->AllEnemy) targets.push_back(t.get());
    ASSERT_GE(targets.size(), 2u);
    auto* flags = PlayActionCam::Instance();
    auto* agent = engine.find_object_of_type<PlayerAgent>();
    ASSERT_TRUE(flags && agent);

    for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]->name());
        AiHitBox* head = head_of(*targets[i]);
        ASSERT_NE(head, nullptr);
        EXPECT_TRUE(shoot_at(head->transform(), [&] { return head->enemy_health()->dead(); }, 900));
        EXPECT_FALSE(flags->ActionCam);  // not before the last one stands alone
    }
    frames(45);  // one and a half seconds: the finish is armed a second after the last kill but one
    ASSERT_TRUE(flags->ActionCam);

    GameObject* last = targets.back();
    AiHitBox* head = head_of(*last);
    ASSERT_NE(head, nullptr);
    bool slowed = false;
    LogCapture log;
    EXPECT_TRUE(shoot_at(head->transform(),
                         [&] {
                             slowed = slowed || agent->bulletTime;
                             return head->enemy_health()->dead();
                         },
                         900));
    EXPECT_TRUE(slowed);                // the last target fell in bullet time
    EXPECT_FALSE(flags->FirstBullet);  // to the camera bullet launched from its pool
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("No Bullet is Shoot"), std::string::npos);
    // From the launch to the last frame of the shot (and on under the completion), nothing of the
    // player's HUD, controls, the mission's HUD or the gun's camera is drawn.
    GameObject* player_hud = agent->hudCanvas.get();
    GameObject* controls = agent->transform().find("Controls") ? &agent->transform().find("Controls")->game_object() : nullptr;
    auto* mission_hud = engine.find_object_of_type<MissionHud>(true);
    Transform* gun_cam = agent->transform().find("View/Main Camera/Weapon Camera");
    ASSERT_TRUE(player_hud && controls && mission_hud && gun_cam && gun_cam->game_object().get_component<Camera>());
    ASSERT_TRUE(FreezeScene::Instance() && FreezeScene::Instance()->shot_shown());
    const auto shown = [&] {
        std::string out;
        if (player_hud->active_in_hierarchy()) out += " player HUD";
        if (controls->active_in_hierarchy()) out += " controls";
        if (mission_hud->game_object().active_in_hierarchy()) out += " mission HUD";
        if (gun_cam->game_object().get_component<Camera>()->is_active_and_enabled()) out += " gun";
        return out;
    };
    int frame = 0;
    for (; frame < 600 && !GamePlayManager::Instance()->IsCompleted; ++frame) {
        frames(1);
        ASSERT_EQ(shown(), "") << "frame " << frame << " of the shot";
    }
    frames(30);
    EXPECT_EQ(shown(), "") << "under the completion";
    EXPECT_TRUE(GamePlayManager::Instance()->IsCompleted);
    EXPECT_EQ(counter->CurrentlyKilled, counter->TotalEnemyToKill);
    EXPECT_FALSE(agent->bulletTime);
    EXPECT_FLOAT_EQ(engine.time().time_scale(), 1.0f);
    auto* look = engine.find_object_of_type<LookController>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->enabled());
    EXPECT_EQ(store().get_string("StillLevel2"), "Done");

    // The shot ends on the fallen body, not inside it: the bullet's follow camera keeps its distance
    // from every bone of the body and looks at it.
    auto* body_fell = last->get_component<AiRagdoll>();
    ASSERT_NE(body_fell, nullptr);
    EXPECT_TRUE(body_fell->fallen());
    LerpCam* follow = FreezeScene::Instance() ? FreezeScene::Instance()->LerpCameraScript.get() : nullptr;
    ASSERT_NE(follow, nullptr);
    auto* pose = last->get_component_in_children<SkinnedPose>();
    ASSERT_TRUE(pose && pose->model_data());
    const Vec3 eye = follow->transform().position();
    const glm::mat4& world = pose->transform().local_to_world();
    float nearest = 1e9f;
    for (std::size_t n = 0; n < pose->model_data()->nodes.size(); ++n)
        nearest = std::min(nearest, glm::distance(eye, Vec3((world * pose->bone_to_model(static_cast<int>(n)))[3])));
    EXPECT_GT(nearest, 0.6f) << "the camera ended inside the body";
    EXPECT_LT(nearest, 6.f) << "the camera ended far from the body";
    const Vec3 chest = Vec3((world * pose->bone_to_model(pose->find_bone("Chest")))[3]);
    EXPECT_GT(glm::dot(follow->transform().forward(), glm::normalize(chest - eye)), 0.95f) << "the camera looks at the body";
    // The chest and the head are in the picture, clear of its edges, on a wide and a phone screen.
    const Camera* lens = follow->game_object().get_component<Camera>();
    ASSERT_NE(lens, nullptr);
    const Vec3 face = Vec3((world * pose->bone_to_model(pose->find_bone("Head")))[3]);
    const Transform& view = follow->transform();
    const float tan_half = std::tan(glm::radians(lens->field_of_view) * 0.5f);
    for (const float aspect : {1280.f / 720.f, 844.f / 390.f})
        for (const Vec3& part : {chest, face}) {
            const Vec3 rel = glm::inverse(view.rotation()) * (part - eye);
            ASSERT_GT(rel.z, 0.f) << "behind the camera";
            const float x = 0.5f + 0.5f * rel.x / (rel.z * tan_half * aspect);
            const float y = 0.5f + 0.5f * rel.y / (rel.z * tan_half);
            EXPECT_TRUE(x > 0.1f && x < 0.9f && y > 0.15f && y < 0.85f)
                << "at aspect " << aspect << " a body part is at (" << x << ", " << y << ") of the picture";
        }
}

}  // namespace
