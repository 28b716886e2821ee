// The enemy prefabs' skinned bodies, headless: the hit boxes stay on the bones the player sees
// through every clip (the head box holds the drawn head walking, running, crouching, flinching,
// falling and lying), a shot at the drawn head hits the head box, the dead body comes to rest on
// the ground and stays still, and the planted foot of a walk or run keeps its place on the ground.
// The upper body's aim brings the muzzle onto the target over every clip, the clips' events come
// on their frames, and the agent's shots, reloads, lunges and strikes play their clips in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ai_fixture.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/skinned_pose.h"
#include "engine/core/log.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/scene_loader.h"
#include "engine/render/model_data.h"

using namespace vt;

namespace {

std::filesystem::path source() {
    const char* src = std::getenv("VT_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".");
}

struct Kind {
    const char* prefab;
    const char* model;
};
constexpr Kind kKinds[] = {{"Rifleman", "characters/rifleman"},
                           {"Sniper", "characters/sniper"},
                           {"Zombie", "characters/zombie"},
                           {"BossZombie", "characters/boss_zombie"}};

// The model's vertices weighted to one joint, with that joint's index in the skin.
struct JointVertices {
    int joint = -1;
    std::vector<Vec3> points;
};

JointVertices vertices_of(const ModelData& m, const char* bone) {
    JointVertices out;
    const int node = m.find_node(bone);
    const auto& joints = m.skins.at(0).joints;
    out.joint = static_cast<int>(std::find(joints.begin(), joints.end(), node) - joints.begin());
    for (const ModelMesh& mesh : m.meshes)
        for (const ModelPrimitive& p : mesh.primitives)
            for (std::size_t i = 0; i < p.joints.size(); ++i)
                if (p.joints[i][0] == out.joint && p.weights[i][0] > 0.99f) out.points.push_back(p.vertices[i].position);
    return out;
}

class CharacterPose : public test::AiTest {
protected:
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(source() / "content");
    ModelData model;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    SkinnedPose* pose = nullptr;
    AnimationController* anim = nullptr;

    // The enemy alone, driven by the test; or, `fighting`, facing the player `away` metres off
    // on a walkable floor, its agent at work.
    void make(const Kind& kind, bool fighting = false, float away = 0) {
        std::string error;
        auto m = load_model(source() / "content" / "models" / (std::string(kind.model) + ".glb"), error);
        ASSERT_TRUE(m) << error;
        model = std::move(*m);
        const std::string text =
            std::string(R"({"name": "Pose", "objects": [{"prefab": "Materials"},)") +
            (fighting ? R"({"name": "Floor", "position": [0, -0.5, 0], "components": [
                 {"type": "BoxCollider", "fields": {"size": [60, 1, 60]}},
                 {"type": "NavMeshSource", "fields": {"area": "walkable"}}]},
               {"name": "Player", "tag": "Player", "components": [
                 {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0]}},
                 {"type": "PlayerAgent", "fields": {"hitPoints": 5000}}]},)"
                      : R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60],
                 "components": [{"type": "BoxCollider"}]},)") +
            R"({"prefab": "enemies/)" + kind.prefab + R"(", "name": "Enemy", "position": [0, 0, )" +
            std::to_string(away) + R"(], "rotation": [0, )" + (fighting ? "180" : "0") + ", 0]}]}";
        Problems p;
        auto staged = lib->stage_scene_text(text, "pose.json", p);
        ASSERT_TRUE(staged) << p.front().text();
        load([lib = lib, staged](Scene&, Engine& e) { staged->build(e); });
        root = engine.find("Enemy");
        ASSERT_NE(root, nullptr);
        body = root->transform().find("Body") ? &root->transform().find("Body")->game_object() : nullptr;
        ASSERT_NE(body, nullptr);
        pose = body->get_component<SkinnedPose>();
        anim = body->get_component<AnimationController>();
        ASSERT_TRUE(pose && anim && pose->ready());
        // The test drives the body itself: the agent would set the speed from its (idle) walk.
        if (!fighting) root->get_component<AiBase>()->set_enabled(false);
    }

    // Where the body draws a joint's vertices: their centre and their lowest height (world).
    std::pair<Vec3, float> drawn(const JointVertices& v) const {
        const glm::mat4 to_world = body->transform().local_to_world() * pose->joint_matrices()[static_cast<std::size_t>(v.joint)];
        Vec3 sum(0.f);
        float low = 1e9f;
        for (const Vec3& p : v.points) {
            const Vec3 w = Vec3(to_world * Vec4(p, 1.f));
            sum += w;
            low = std::min(low, w.y);
        }
        return {sum / static_cast<float>(v.points.size()), low};
    }

    float lowest_point() const {
        float low = 1e9f;
        for (std::size_t j = 0; j < pose->joint_matrices().size(); ++j) {
            const glm::mat4 to_world = body->transform().local_to_world() * pose->joint_matrices()[j];
            for (const ModelMesh& mesh : model.meshes)
                for (const ModelPrimitive& p : mesh.primitives)
                    for (std::size_t i = 0; i < p.joints.size(); ++i)
                        if (p.joints[i][0] == j && p.weights[i][0] > 0.99f)
                            low = std::min(low, (to_world * Vec4(p.vertices[i].position, 1.f)).y);
        }
        return low;
    }
};

}  // namespace

TEST_F(CharacterPose, TheHeadBoxHoldsTheDrawnHeadThroughEveryClipAndAShotThereIsAHeadShot) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.prefab);
        make(kind);
        if (HasFatalFailure()) return;
        const JointVertices head = vertices_of(model, "Head");
        ASSERT_GT(head.points.size(), 8u);
        GameObject* head_box = &root->transform().find("Head")->game_object();
        const float radius = 0.15f * (kind.model == std::string("characters/boss_zombie") ? 1.44f : 1.f);
        float seen_lowest_head = 10;
        int head_shots = 0;
        const auto check = [&](const char* phase) {
            const auto [centre, low] = drawn(head);
            (void)low;
            seen_lowest_head = std::min(seen_lowest_head, centre.y);
            EXPECT_LT(glm::distance(centre, head_box->transform().position()), radius)
                << phase << ": the head box at " << head_box->transform().position().y << ", the drawn head at "
                << centre.y;
            // A shot from 8 m to the side, a little above, at the drawn head (from the front, a
            // body lying on its back hides its head behind its chest).
            physics_world().sync_transforms();
            const Vec3 from = centre + Vec3(8.f, 0.5f, 1.f);
            RaycastHit hit;
            if (physics_queries().raycast(from, centre - from, hit)) {
                if (hit.collider && hit.collider->game_object().name() == "Head") ++head_shots;
                else ADD_FAILURE() << phase << ": the shot at the drawn head hit "
                                   << (hit.collider ? hit.collider->game_object().name() : "nothing");
            }
        };
        const auto run = [&](const char* phase, int n) {
            for (int i = 0; i < n; ++i) {
                frames(1);
                check(phase);
            }
        };
        run("idle", 30);
        anim->set_float("Speed", pose->walkSpeed);
        run("walk", 60);
        anim->set_float("Speed", pose->runSpeed);
        run("run", 40);
        anim->set_float("Speed", 0);
        anim->set_bool("Cover", true);
        run("crouch", 40);
        anim->set_bool("Cover", false);
        anim->set_trigger("Fire");
        anim->set_trigger("Attack");
        run("fire", 20);
        anim->set_trigger("Hit");
        run("hit", 30);
        anim->set_trigger("Die");
        run("dying", 60);
        run("dead", 60);
        EXPECT_LT(seen_lowest_head, 0.6f) << "the head box went down with the body";
        EXPECT_EQ(head_shots, 340) << "every shot at the drawn head meets the head box first";
    }
}

TEST_F(CharacterPose, TheDeadBodyComesToRestOnTheGroundAndStaysStill) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.prefab);
        make(kind);
        if (HasFatalFailure()) return;
        anim->set_float("Speed", pose->walkSpeed);
        frames(40);
        anim->set_trigger("Die");
        // At rest within the body time (the prefabs keep bodies for 10 s): well before.
        frames(120);
        const std::vector<glm::mat4> rest(pose->joint_matrices().begin(), pose->joint_matrices().end());
        const float low = lowest_point();
        EXPECT_GT(low, -0.03f) << "nothing sinks into the ground";
        EXPECT_LT(low, 0.08f) << "the body lies on the ground";
        frames(300);
        for (std::size_t j = 0; j < rest.size(); ++j)
            for (int c = 0; c < 4; ++c)
                EXPECT_LT(glm::distance(rest[j][c], pose->joint_matrices()[j][c]), 1e-5f) << "joint " << j << " moved";
        EXPECT_EQ(pose->current_clip(), "death");
    }
}

TEST_F(CharacterPose, ThePlantedFootKeepsItsPlaceAtWalkAndRunPace) {
    for (const Kind& kind : kKinds) {
        make(kind);
        if (HasFatalFailure()) return;
        const JointVertices feet[2] = {vertices_of(model, "Foot.L"), vertices_of(model, "Foot.R")};
        for (const float speed : {pose->walkSpeed, pose->runSpeed}) {
            SCOPED_TRACE(std::string(kind.prefab) + " at " + std::to_string(speed) + " m/s");
            anim->set_float("Speed", speed);
            Vec3 at = root->transform().position();
            frames(30);  // past the cross-fade
            // A foot bears the body while its lowest point is within 1 cm of the ground and not
            // above the other foot's (2 mm either way is a tie: both down as the weight passes);
            // how far it moves along the ground meanwhile is its slide. Every step's counts.
            bool down[2] = {false, false};
            Vec3 start[2] = {Vec3(0.f), Vec3(0.f)};
            float worst = 0;
            int steps = 0;
            for (int i = 0; i < 240; ++i) {
                at.z += speed * static_cast<float>(dt);
                root->transform().set_position(at);
                frames(1);
                const std::pair<Vec3, float> foot[2] = {drawn(feet[0]), drawn(feet[1])};
                for (int f = 0; f < 2; ++f) {
                    const auto [p, low] = foot[f];
                    if (low > 0.01f || low > foot[1 - f].second + 0.002f) {
                        down[f] = false;
                    } else if (!down[f]) {
                        down[f] = true;
                        start[f] = p;
                        ++steps;
                    } else {
                        worst = std::max(worst, std::hypot(p.x - start[f].x, p.z - start[f].z));
                    }
                }
            }
            EXPECT_GT(steps, 3);
            EXPECT_LT(worst, 0.04f) << "the planted foot slid";
        }
    }
}

TEST_F(CharacterPose, AMissingBoneObjectOrModelIsOneLineAndTheRestStillFollows) {
    LogCapture log;
    GameObject* box = nullptr;
    SkinnedPose* lost = nullptr;
    scene([&](Engine& e) {
        GameObject& figure = e.create_object("Figure");
        GameObject& b = e.create_object("Body", &figure.transform());
        b.add_component<AnimationController>();
        pose = b.add_component<SkinnedPose>();
        pose->model = "characters/rifleman";
        pose->attachments = {{"Box", "Tail"}, {"Nobody", "Head"}, {"Box", "Head"}};
        box = &e.create_object("Box", &figure.transform());
        box->transform().set_local_position({0, 1.602f, 0});
        GameObject& other = e.create_object("Other");
        other.add_component<AnimationController>();
        lost = other.add_component<SkinnedPose>();
        lost->model = "characters/no_such_figure";
    });
    frames(30);
    EXPECT_EQ(log.count("on bone 'Tail' skipped: the model has no such bone"), 1);
    EXPECT_EQ(log.count("'Nobody' on bone 'Head' skipped: no such object"), 1);
    EXPECT_EQ(log.count("no_such_figure"), 1);
    EXPECT_FALSE(lost->ready());
    EXPECT_TRUE(lost->joint_matrices().empty());
    // The box that names a real bone rides it: the idle clip's breathing moves the head.
    const Vec3 before = box->transform().position();
    frames(30);
    EXPECT_GT(glm::distance(before, box->transform().position()), 1e-4f);
    EXPECT_NEAR(box->transform().position().y, 1.602f, 0.05f);
}

namespace {

// Degrees between where the muzzle points and the line from it to `target`.
float aim_error(const SkinnedPose& pose, const Vec3& target) {
    const Vec3 to = glm::normalize(target - pose.aim_origin());
    return std::acos(std::clamp(glm::dot(to, pose.aim_direction()), -1.f, 1.f)) * kRad2Deg;
}

}  // namespace

TEST_F(CharacterPose, TheUpperBodyAimsTheMuzzleAtTheTargetOverEveryClipWithTheBoxesOnIt) {
    // Targets beside, above and below the way the body faces (+z).
    const Vec3 targets[] = {{-4.f, 1.2f, 12.f}, {3.f, -0.4f, 8.f}, {1.f, 5.f, 14.f}, {-6.f, 3.f, 20.f}};
    for (const Kind& kind : {kKinds[0], kKinds[1]}) {
        SCOPED_TRACE(kind.prefab);
        make(kind);
        if (HasFatalFailure()) return;
        const JointVertices head = vertices_of(model, "Head");
        GameObject* head_box = &root->transform().find("Head")->game_object();
        struct Phase {
            const char* name;
            std::function<void()> set;
        } phases[] = {
            {"standing", [&] { anim->set_float("Speed", 0); }},
            {"walking", [&] { anim->set_float("Speed", pose->walkSpeed); }},
            {"running", [&] { anim->set_float("Speed", pose->runSpeed); }},
            {"crouched", [&] { anim->set_float("Speed", 0), anim->set_bool("Cover", true); }},
            {"firing", [&] { anim->set_bool("Cover", false), anim->set_trigger("Fire"); }},
        };
        for (const Phase& phase : phases) {
            phase.set();
            for (const Vec3& offset : targets) {
                SCOPED_TRACE(std::string(phase.name) + " at " + std::to_string(offset.x) + ", " +
                             std::to_string(offset.y) + ", " + std::to_string(offset.z));
                const Vec3 target = root->transform().position() + offset;
                pose->aim_at(target);
                frames(15);  // eased onto it
                float worst = 0;
                for (int i = 0; i < 30; ++i) {
                    frames(1);
                    worst = std::max(worst, aim_error(*pose, target));
                    EXPECT_LT(glm::distance(drawn(head).first, head_box->transform().position()), 0.15f)
                        << "the head box stays on the turned head";
                }
                EXPECT_LT(worst, 3.f) << "the muzzle points at the target";
                if (phase.name == std::string("firing")) anim->set_trigger("Fire");
            }
        }
        // Behind it: the turn stops at its limit, and it eases back when the aim ends.
        pose->aim_at(root->transform().position() + Vec3(0.5f, 1.f, -10.f));
        frames(30);
        EXPECT_NEAR(std::abs(pose->aim_turn().x), pose->aimYawLimit, 0.5f);
        pose->stop_aiming();
        frames(30);
        EXPECT_LT(glm::length(pose->aim_turn()), 0.1f);
    }
}

TEST_F(CharacterPose, ClipEventsComeOnTheirFramesAndOverlaysAreTimedToTheirParameters) {
    struct Case {
        Kind kind;
        const char* trigger;
        const char* parameter;  // a float set before the trigger
        float value;
        const char* event;
        float after;  // seconds from the trigger to the event
    } cases[] = {
        {kKinds[0], "Fire", "", 0.f, "Shot", 0.f},
        {kKinds[0], "Hit", "", 0.f, "Flinch", 0.08f},
        {kKinds[1], "HitBack", "", 0.f, "Flinch", 0.08f},
        {kKinds[0], "Die", "", 0.f, "BodyDown", 0.9f},
        {kKinds[2], "Attack", "WindUp", 0.6f, "Strike", 0.6f},
        {kKinds[3], "Attack", "WindUp", 1.0f, "Strike", 1.0f},
        {kKinds[2], "Attack", "WindUp", 0.2f, "Strike", 0.2f},  // a wind-up shorter than the swing
        {kKinds[2], "Lunge", "", 0.f, "Leap", 0.25f},
        {kKinds[3], "Die", "", 0.f, "BodyDown", 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.prefab) + " " + c.trigger);
        make(c.kind);
        if (HasFatalFailure()) return;
        frames(10);
        if (*c.parameter) anim->set_float(c.parameter, c.value);
        anim->set_trigger(c.trigger);
        std::vector<int> at;
        for (int i = 0; i < 100; ++i) {
            frames(1);
            if (pose->raised(c.event)) at.push_back(i);
        }
        ASSERT_EQ(at.size(), 1u) << "raised once";
        // The trigger's step is frame 0; the event on the frame its time falls in.
        EXPECT_NEAR(static_cast<float>(at[0]) * static_cast<float>(dt), c.after, static_cast<float>(dt) + 1e-4f);
    }
    // A reload played for the reload's time, however long its clip.
    make(kKinds[0]);
    frames(10);
    for (const float seconds : {1.f, 3.f}) {
        anim->set_float("ReloadTime", seconds);
        anim->set_trigger("Reload");
        frames(1);
        int playing = 0;
        while (pose->current_overlay() == "reload" && playing < 500) {
            frames(1);
            ++playing;
        }
        // Its clip through, then the short fade out.
        EXPECT_NEAR(static_cast<float>(playing) * static_cast<float>(dt), seconds + 0.2f, 0.05f);
    }
}

TEST_F(CharacterPose, TheAgentsShotIsOnTheFireClipsShotFrameWithTheMuzzleOnTheChestAndItReloads) {
    make(kKinds[0], true, 15.f);
    if (HasFatalFailure()) return;
    AiBase* ai = root->get_component<AiBase>();
    ai->magazine = 4;
    ai->reloadTime = 1.5f;
    ai->takesCover = false;
    ai->Alert();
    GameObject* flash = ai->muzzleFlash.get();
    ASSERT_NE(flash, nullptr);
    player = engine.find("Player")->get_component<PlayerAgent>();
    const Vec3 chest = vt::ai().player_chest();
    int shots = 0, reloads = 0;
    float reload_started = -1, reloaded_after = -1;
    bool was_reloading = false;
    for (int i = 0; i < 600 && shots < 9; ++i) {
        const int before = ai->attacks();
        frames(1);
        const bool shot = ai->attacks() > before;
        if (shot) {
            ++shots;
            EXPECT_TRUE(flash->active_self()) << "the flash is on at the shot";
            EXPECT_TRUE(pose->raised("Shot")) << "on the fire clip's shot frame";
            EXPECT_EQ(pose->current_overlay(), "fire");
            if (shots > 1) {
                EXPECT_LT(aim_error(*pose, chest), 3.f) << "the muzzle on the player's chest, shot " << shots;
            }
        } else {
            EXPECT_FALSE(pose->raised("Shot"));
        }
        if (ai->reloading() && !was_reloading) {
            ++reloads;
            reload_started = static_cast<float>(i) * static_cast<float>(dt);
            EXPECT_EQ(shots % 4, 0) << "a reload after each magazine";
            EXPECT_FALSE(pose->aiming()) << "the rifle comes down to reload";
        }
        // The reload clip plays until the rifle comes up for the reload's last 0.3 s.
        if (ai->reloading() && static_cast<float>(i) * static_cast<float>(dt) - reload_started < 1.5f - 0.3f) {
            EXPECT_EQ(pose->current_overlay(), "reload");
        }
        if (!ai->reloading() && was_reloading) reloaded_after = static_cast<float>(i) * static_cast<float>(dt) - reload_started;
        was_reloading = ai->reloading();
    }
    EXPECT_EQ(shots, 9);
    EXPECT_EQ(reloads, 2);
    EXPECT_NEAR(reloaded_after, 1.5f, 2.f * static_cast<float>(dt));
}

TEST_F(CharacterPose, AZombieClosingOnThePlayerLungesBeforeItsStrikeWhichLandsOnTheClipsStrikeFrame) {
    for (const Kind& kind : {kKinds[2], kKinds[3]}) {
        SCOPED_TRACE(kind.prefab);
        make(kind, true, 14.f);
        if (HasFatalFailure()) return;
        player = engine.find("Player")->get_component<PlayerAgent>();
        AiBase* ai = root->get_component<AiBase>();
        ai->Alert();
        bool lunged = false;
        int strikes = 0, event_frame = -100;
        for (int i = 0; i < 800 && strikes < 2; ++i) {
            const int lunges = ai->lunges(), before = ai->attacks();
            frames(1);
            if (ai->lunges() > lunges) {
                lunged = true;
                EXPECT_EQ(ai->attacks(), 0) << "the lunge comes before the first strike";
                EXPECT_GT(glm::distance(root->transform().position(), player->transform().position()), ai->attackRange);
                frames(1);
                EXPECT_EQ(pose->current_overlay(), "lunge");
            }
            if (pose->raised("Strike")) event_frame = i;
            if (ai->attacks() > before) {
                ++strikes;
                // The blow lands in the agent's update, the pose is drawn after it.
                frames(1);
                if (pose->raised("Strike")) event_frame = i + 1;
                EXPECT_LE(std::abs(event_frame - i), 1) << "the swing's strike frame is the blow's";
                ++i;
            }
        }
        EXPECT_TRUE(lunged);
        EXPECT_EQ(ai->lunges(), 1) << "once an approach";
        EXPECT_EQ(strikes, 2);
    }
}
