// The enemy prefabs' skinned bodies, headless: the hit boxes stay on the bones the player sees
// through every clip (the head box holds the drawn head walking, running, crouching, flinching,
// falling and lying), a shot at the drawn head hits the head box, the dead body comes to rest on
// the ground and stays still, and the planted foot of a walk or run keeps its place on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

    void make(const Kind& kind) {
        std::string error;
        auto m = load_model(source() / "content" / "models" / (std::string(kind.model) + ".glb"), error);
        ASSERT_TRUE(m) << error;
        model = std::move(*m);
        const std::string text = std::string(R"({"name": "Pose", "objects": [{"prefab": "Materials"},
            {"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
            {"prefab": "enemies/)") + kind.prefab + R"(", "name": "Enemy"}]})";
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
        root->get_component<AiBase>()->set_enabled(false);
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
