// The enemy prefabs' deaths as bodies, headless at a fixed frame time: a killed figure falls as a
// ragdoll that comes to rest on the ground within its body time and then lies still, the blow's
// push throws it the way it was hit, the hit boxes ride the ragdoll's bones, the player walks
// through a body without moving it, the pool lends out its ragdolls again without touching the
// heap, and at low quality the death clip plays instead. A blast throws the bodies; a body thuds
// once as it comes down, and a burst of hits does not stack grunts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "alloc_counter.h"
#include "ai/ai_body_sounds.h"
#include "ai/ai_ragdoll.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sound_source.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/skinned_pose.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/ragdoll_pool.h"
#include "engine/reflect/scene_loader.h"
#include "engine/render/model_data.h"
#include "framework/combat/explosion.h"

using namespace vt;

namespace {

std::filesystem::path source() {
    const char* src = std::getenv("VT_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".");
}

constexpr const char* kKinds[] = {"Rifleman", "Sniper", "Zombie", "BossZombie"};

struct Figure {
    GameObject* root = nullptr;
    AiHealth* health = nullptr;
    AiRagdoll* ragdoll = nullptr;
    SkinnedPose* pose = nullptr;
    AiHitBox* head = nullptr;
    AiHitBox* torso = nullptr;
};

class Ragdoll : public test::AiTest {
protected:
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(source() / "content");

    void SetUp() override {
        AiTest::SetUp();
        dt = 1.0 / 30.0;
        ai().hooks.ragdoll_deaths = nullptr;
    }

    // `count` figures of a prefab in a row along x, 3 m apart, facing +z, on a floor.
    std::vector<Figure> make(const char* prefab, int count = 1) {
        std::string text = R"({"name": "Fall", "objects": [{"prefab": "Materials"},
            {"name": "Floor", "position": [0, -0.5, 0], "scale": [80, 1, 80], "components": [{"type": "BoxCollider"}]})";
        for (int i = 0; i < count; ++i)
            text += std::string(R"(, {"prefab": "enemies/)") + prefab + R"(", "name": "Enemy)" + std::to_string(i) +
                    R"(", "position": [)" + std::to_string(3 * i) + ", 0, 0]}";
        text += "]}";
        Problems p;
        auto staged = lib->stage_scene_text(text, "fall.json", p);
        EXPECT_TRUE(staged) << (p.empty() ? "" : p.front().text());
        if (!staged) return {};
        load([lib = lib, staged](Scene&, Engine& e) { staged->build(e); });
        std::vector<Figure> out;
        for (int i = 0; i < count; ++i) {
            Figure f;
            f.root = engine.find(("Enemy" + std::to_string(i)).c_str());
            if (!f.root) return {};
            // The figures stand where they are put: their agents would go looking for a player.
            f.root->get_component<AiBase>()->set_enabled(false);
            f.health = f.root->get_component<AiHealth>();
            f.ragdoll = f.root->get_component<AiRagdoll>();
            f.pose = f.root->transform().find("Body")->game_object().get_component<SkinnedPose>();
            f.head = f.root->transform().find("Head")->game_object().get_component<AiHitBox>();
            f.torso = f.root->transform().find("Torso")->game_object().get_component<AiHitBox>();
            if (!f.health || !f.ragdoll || !f.pose || !f.head || !f.torso) return {};
            out.push_back(f);
        }
        return out;
    }

    // A killing shot on a box from `direction` with a gun's force.
    static void shoot(AiHitBox& box, const Vec3& direction, float force = 200.f) {
        box.PushAt(box.transform().position(), glm::normalize(direction) * force);
        box.DamageByPlayer(1000.f);
    }

    // The world origins of the skin's joints (every bone that bends the drawn body).
    static std::vector<Vec3> joints(const Figure& f) {
        std::vector<Vec3> out;
        const ModelData& m = *f.pose->model_data();
        const glm::mat4& world = f.pose->transform().local_to_world();
        for (const int n : m.skins.at(0).joints) out.push_back(Vec3((world * f.pose->bone_to_model(n))[3]));
        return out;
    }
    static float lowest(const std::vector<Vec3>& points) {
        float low = 1e9f;
        for (const Vec3& p : points) low = std::min(low, p.y);
        return low;
    }
    static float highest(const std::vector<Vec3>& points) {
        float high = -1e9f;
        for (const Vec3& p : points) high = std::max(high, p.y);
        return high;
    }
    Vec3 bone_at(const Figure& f, const char* bone) {
        return Vec3((f.pose->transform().local_to_world() * f.pose->bone_to_model(f.pose->find_bone(bone)))[3]);
    }
};

}  // namespace

TEST_F(Ragdoll, EveryFigureFallsAndComesToRestOnTheGroundWithinItsBodyTimeThenLiesStill) {
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        std::vector<Figure> fig = make(kind);
        ASSERT_EQ(fig.size(), 1u);
        Figure& f = fig[0];
        f.pose->game_object().get_component<AnimationController>()->set_float("Speed", 1.5f);
        frames(20);  // walking on the spot: the bones move as it dies
        const Vec3 head_offset = f.head->transform().position() - bone_at(f, "Head");
        shoot(*f.torso, {0.3f, 0, -1});
        ASSERT_TRUE(f.ragdoll->fallen());
        const int lent = f.ragdoll->ragdoll();
        const RagdollPool& pool = physics_world().ragdolls();
        float low = 1e9f;
        bool rested = false;
        int frame = 0;
        const int body_frames = static_cast<int>(f.health->bodyRemovalDelay / dt) - 30;
        for (; frame < body_frames && !rested; ++frame) {
            frames(1);
            low = std::min(low, lowest(joints(f)));
            rested = pool.asleep(lent);
        }
        EXPECT_TRUE(rested) << "still moving after " << frame * dt << " s";
        // A fast swinging limb or gun tip may dip a little into the ground at the one step it lands.
        EXPECT_GT(low, -0.03f) << "a bone sank into the ground on the way down";
        const std::vector<Vec3> at_rest = joints(f);
        EXPECT_LT(highest(at_rest), 0.6f) << "the body lies down";
        EXPECT_GT(lowest(at_rest), -0.02f) << "nothing sinks into the ground";
        EXPECT_LT(lowest(at_rest), 0.2f) << "the body lies on the ground, it does not float";
        // The head box rides the head bone as it did standing (the offset turns with the bone).
        EXPECT_NEAR(glm::distance(f.head->transform().position(), bone_at(f, "Head")), glm::length(head_offset), 0.01f);
        frames(30);
        const std::vector<Vec3> later = joints(f);
        for (std::size_t j = 0; j < later.size(); ++j)
            EXPECT_LT(glm::distance(later[j], at_rest[j]), 1e-4f) << "joint " << j << " moved after rest";
    }
}

TEST_F(Ragdoll, TheBlowThrowsTheBodyTheWayItWasHit) {
    // Where the struck part is 3 frames after the blow and the chest 2 s after, from where they stood.
    const auto fall = [&](bool head_shot, const Vec3& direction, float force) {
        std::vector<Figure> fig = make("Rifleman");
        EXPECT_EQ(fig.size(), 1u);
        if (fig.empty()) return std::pair{Vec3(0.f), Vec3(0.f)};
        Figure& f = fig[0];
        frames(5);
        const char* part = head_shot ? "Head" : "Chest";
        const Vec3 struck = bone_at(f, part), chest = bone_at(f, "Chest");
        shoot(head_shot ? *f.head : *f.torso, direction, force);
        frames(3);
        const Vec3 at_once = bone_at(f, part) - struck;
        frames(60);
        return std::pair{at_once, bone_at(f, "Chest") - chest};
    };
    struct Case {
        const char* what;
        bool head;
        Vec3 direction;
        float force;
    };
    const Case cases[] = {
        {"a rifle shot in the chest from the front", false, {0, 0, -1}, 200.f},
        {"a shotgun blast from the left", false, {1, 0, 0}, 480.f},
        {"a head shot from the front", true, {0, 0, -1}, 200.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The figure's stance tips it one way whatever strikes it: the blow from the other side
        // tells what the blow does.
        const auto [once, fallen] = fall(c.head, c.direction, c.force);
        const auto [once_back, fallen_back] = fall(c.head, -c.direction, c.force);
        EXPECT_GT(glm::dot(once, c.direction), 0.03f) << "the struck part moves with the blow at once";
        EXPECT_GT(glm::dot(once_back, -c.direction), 0.03f);
        const Vec3 d = fallen - fallen_back;
        EXPECT_GT(glm::dot(d, c.direction), 0.4f) << "the body fell " << d.x << ", " << d.z << " further with the blow";
    }
}

TEST_F(Ragdoll, ABlastThrowsTheBodyItKillsAndTheBodiesLyingAwayFromItsCentre) {
    // A grenade's blast 1.5 m to the figure's left (x), low on the ground; where the chest is 1 s on.
    ExplosionFields grenade;
    grenade.explosionDamage = 1000;
    grenade.explosionRadius = 6;
    const Vec3 centre(-1.5f, 0.2f, 0.f);
    const auto thrown = [&](float speed, bool lying) {
        std::vector<Figure> fig = make("Rifleman");
        EXPECT_EQ(fig.size(), 1u);
        if (fig.empty()) return Vec3(0.f);
        Figure& f = fig[0];
        frames(5);
        if (lying) {
            f.health->Damage(1000.f);  // falls where it stands, no push
            frames(90);
        }
        const Vec3 chest = bone_at(f, "Chest");
        grenade.bodyThrow = speed;
        EXPECT_EQ(combat::explode(grenade, centre, nullptr, true).damaged, 1);
        EXPECT_TRUE(f.ragdoll->fallen());
        frames(30);
        return bone_at(f, "Chest") - chest;
    };
    for (const bool lying : {false, true}) {
        SCOPED_TRACE(lying ? "a body lying" : "a standing figure killed");
        const Vec3 still = thrown(0.f, lying);
        const Vec3 moved = thrown(9.f, lying);
        EXPECT_GT(moved.x - still.x, 1.0f) << "thrown " << moved.x << " m along the blast (" << still.x << " without)";
        EXPECT_LT(std::abs(moved.z - still.z), 0.5f * (moved.x - still.x)) << "away from the centre, not sideways";
    }
    // The throw needs a fallen body:
    // at low quality (the death clip) the blast kills without a throw and nothing breaks.
    ai().hooks.ragdoll_deaths = [] { return false; };
    std::vector<Figure> fig = make("Rifleman");
    ASSERT_EQ(fig.size(), 1u);
    frames(5);
    combat::explode(grenade, centre, nullptr, true);
    EXPECT_TRUE(fig[0].health->dead());
    EXPECT_FALSE(fig[0].ragdoll->fallen());
}

TEST_F(Ragdoll, TheBodyThudsOnceAsItComesDownAsARagdollOrByItsDeathClip) {
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "death clip" : "ragdoll");
        ai().hooks.ragdoll_deaths = [clip] { return !clip; };
        std::vector<Figure> fig = make("Rifleman");
        ASSERT_EQ(fig.size(), 1u);
        Figure& f = fig[0];
        auto* sounds = f.root->get_component<AiBodySounds>();
        ASSERT_NE(sounds, nullptr);
        frames(5);
        const float standing = bone_at(f, "Hips").y;
        f.health->Damage(1000.f);
        EXPECT_EQ(f.ragdoll->fallen(), !clip);
        int at = -1;
        for (int i = 0; i < 150; ++i) {
            frames(1);
            if (at < 0 && sounds->thuds() > 0) {
                at = i;
                // It sounds as the body reaches the ground, not as it starts to fall.
                EXPECT_LT(bone_at(f, "Hips").y, 0.6f * standing) << "thud at frame " << i;
                EXPECT_GT(i, 5);
            }
        }
        EXPECT_EQ(sounds->thuds(), 1) << "once, however the body rolls and settles";
        // A blast on the body lying does not thud it again.
        ExplosionFields grenade;
        combat::explode(grenade, bone_at(f, "Hips") + Vec3(-1.f, 0.1f, 0.f), nullptr, true);
        frames(60);
        EXPECT_EQ(sounds->thuds(), 1);
    }
}

TEST_F(Ragdoll, ABurstOfHitsGruntsOnceWithinTheGap) {
    auto device = std::make_unique<NullAudioDevice>(48000);
    engine.add_system<AudioSystem>(std::move(device), &engine);
    std::vector<Figure> fig = make("Rifleman");
    ASSERT_EQ(fig.size(), 1u);
    Figure& f = fig[0];
    auto* sounds = f.root->get_component<AiBodySounds>();
    ASSERT_TRUE(sounds && sounds->source && sounds->flinchClip);
    f.health->set_hit_points(1e6f);
    frames(5);
    // A hit every 0.2 s for 3 s: each flinches (a faster burst restarts the flinch before its
    // event); the grunt starts once per gap at most.
    int starts = 0;
    bool was = false;
    for (int i = 0; i < 90; ++i) {
        if (i % 6 == 0) f.health->Damage(1.f);
        frames(1);
        const bool now = sounds->source->is_playing();
        if (now && !was) ++starts;
        was = now;
    }
    EXPECT_GE(starts, 1) << "the hits are heard";
    EXPECT_LE(starts, static_cast<int>(3.f / sounds->flinchGap) + 1) << "a burst does not stack grunts";
}

TEST_F(Ragdoll, ThePoolLendsTheOldestBodyAgainWithoutTouchingTheHeapAndTheOldBodyStaysWhereItLies) {
    const int n = RagdollPool::kDefaultCount + 1;
    std::vector<Figure> fig = make("Rifleman", n);
    ASSERT_EQ(static_cast<int>(fig.size()), n);
    RagdollPool& pool = physics_world().ragdolls();
    EXPECT_EQ(pool.capacity(), RagdollPool::kDefaultCount);
    for (Figure& f : fig) f.health->bodyRemovalDelay = 100.f;
    // The engine's list of timed removals grows to a working size first (as it does in a long
    // scene): its growth is no part of a fall.
    for (int i = 0; i < 32; ++i) engine.destroy(&engine.create_object("Spent"), 0.05f);
    frames(3);
    for (int i = 0; i + 1 < n; ++i) {
        shoot(*fig[static_cast<std::size_t>(i)].torso, {0, 0, -1});
        frames(20);
    }
    EXPECT_EQ(pool.lent(), RagdollPool::kDefaultCount);
    frames(120);  // the first ones are asleep by now
    const std::vector<Vec3> first = joints(fig[0]);
    const std::uint64_t before = allocation_count();
    shoot(*fig.back().torso, {0, 0, -1});
    frames(30);
    EXPECT_EQ(allocation_count(), before) << "a fall in play took from the heap";
    EXPECT_TRUE(fig.back().ragdoll->fallen());
    EXPECT_FALSE(fig[0].ragdoll->fallen()) << "the oldest body gave its ragdoll";
    EXPECT_TRUE(fig[1].ragdoll->fallen());
    const std::vector<Vec3> later = joints(fig[0]);
    for (std::size_t j = 0; j < later.size(); ++j) EXPECT_LT(glm::distance(later[j], first[j]), 1e-4f);
    // The body that goes gives its ragdoll back.
    engine.destroy(fig[1].root);
    frames(1);
    EXPECT_EQ(pool.lent(), RagdollPool::kDefaultCount - 1);
}

TEST_F(Ragdoll, ThePlayerWalksThroughABodyWithoutShovingItAndShotsMeetItsHitBoxes) {
    std::vector<Figure> fig = make("Rifleman");
    ASSERT_EQ(fig.size(), 1u);
    Figure& f = fig[0];
    frames(3);
    shoot(*f.torso, {0, 0, -1});
    frames(150);
    ASSERT_TRUE(physics_world().ragdolls().asleep(f.ragdoll->ragdoll()));
    const std::vector<Vec3> lying = joints(f);
    const Vec3 chest = bone_at(f, "Chest");
    GameObject& walker = engine.create_object("Walker");
    walker.transform().set_position({chest.x - 2.f, 0.05f, chest.z});
    auto* mover = walker.add_component<CharacterMover>();
    mover->set_height(1.8f);
    mover->set_radius(0.35f);
    mover->set_center({0, 0.9f, 0});
    for (int i = 0; i < 40; ++i) {
        mover->move({0.1f, -0.05f, 0});
        frames(1);
    }
    EXPECT_NEAR(walker.transform().position().x, chest.x + 2.f, 0.05f) << "the body stopped the walker";
    const std::vector<Vec3> after = joints(f);
    for (std::size_t j = 0; j < after.size(); ++j) EXPECT_LT(glm::distance(after[j], lying[j]), 1e-4f) << "joint " << j;
    // A shot from above at the chest meets the torso box riding the chest, not a capsule.
    physics_world().sync_transforms();
    RaycastHit hit;
    ASSERT_TRUE(physics_queries().raycast(chest + Vec3(0, 3, 0), Vec3(0, -1, 0), hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->game_object().tag(), "Flesh");
}

TEST_F(Ragdoll, AtLowQualityTheDeathClipPlaysAndNoRagdollIsLent) {
    ai().hooks.ragdoll_deaths = [] { return false; };
    std::vector<Figure> fig = make("Zombie");
    ASSERT_EQ(fig.size(), 1u);
    frames(3);
    shoot(*fig[0].head, {0, 0, -1});
    frames(10);
    EXPECT_FALSE(fig[0].ragdoll->fallen());
    EXPECT_EQ(physics_world().ragdolls().lent(), 0);
    EXPECT_EQ(fig[0].pose->current_clip(), "death");
}
