// The enemy prefabs in scene files: what each kind is made of, refused values, and a whole skirmish
// played headless — the enemies notice the player, chase, shoot and strike, and are shot down by a
// scripted gun, each death event firing once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ai/ai_sound_maker.h"
#include "ai/squad_captain.h"
#include "ai/squad_follower.h"
#include "ai_fixture.h"
#include "engine/animation/animation_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/scene_loader.h"

using namespace vt;

namespace {

// Counts the death events bound to it, by the name they pass.
class DeathTally : public Behaviour {
public:
    std::map<std::string, int> counts;
    // A name not seen before starts at 0, so a death that never came reads as 0 in the checks and
    // a repeated one as 2.
    void Count(std::string who) { ++counts[who]; }
    // Describes Count by name, which lets a scene file bind an event to it. The counts map is left
    // out of the description and is reached from C++ only.
    BOOST_DESCRIBE_CLASS(DeathTally, (), (Count), (), ())
};
VT_COMPONENT(DeathTally, "DeathTally");

std::filesystem::path source() {
    // Without the variable the paths are taken from the current directory, so the tests then have
    // to be started from the source root.
    const char* src = std::getenv("VT_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".");
}

class EnemyPrefabs : public test::AiTest {
protected:
    // Shared, because the build callbacks below keep a copy of it.
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(source() / "content");

    // Stages the text and throws the result away: nothing is built, so a scene with refused values
    // can be tried without touching the running one.
    Problems problems_of(const std::string& text) {
        Problems p;
        (void)lib->stage_scene_text(text, "enemies.json", p);
        return p;
    }
    void load_text(const std::string& text) {
        Problems p;
        auto staged = lib->stage_scene_text(text, "enemies.json", p);
        // The message reads the first problem only when the assertion fails. A failure returns
        // from this helper, not from the test that called it.
        ASSERT_TRUE(staged) << p.front().text();
        // The callback holds copies of both pointers, so the library and the staged scene live for
        // as long as it does.
        load([lib = lib, staged](Scene&, Engine& e) { staged->build(e); });
    }
    void load_file(const std::filesystem::path& file) {
        Problems p;
        auto staged = lib->stage_scene_file(file, p);
        ASSERT_TRUE(staged) << p.front().text();
        load([lib = lib, staged](Scene&, Engine& e) { staged->build(e); });
    }
};

}  // namespace

TEST_F(EnemyPrefabs, EachKindHasItsBodyItsSensesAndItsWayOfFighting) {
    // The floor is 1 thick and centred at -0.5, so its top is at y = 0, where the prefabs are
    // placed. It is also the source of the nav mesh that they must stand on.
    load_text(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}, {"type": "NavMeshSource"}]},
      {"prefab": "enemies/Rifleman", "position": [-6, 0, 0]},
      {"prefab": "enemies/Sniper", "position": [-2, 0, 0]},
      {"prefab": "enemies/Zombie", "position": [2, 0, 0]},
      {"prefab": "enemies/BossZombie", "position": [6, 0, 0]}]})");
    struct Kind {
        const char* name;
        AiAttackKind attack;
        bool holds_post, ranged_parts;
    };
    const Kind kinds[] = {{"Rifleman", AiAttackKind::ranged, false, true},
                          {"Sniper", AiAttackKind::ranged, true, true},
                          {"Zombie", AiAttackKind::melee, false, false},
                          {"BossZombie", AiAttackKind::melee, false, false}};
    std::map<std::string, float> hit_points, speeds;
    for (const Kind& k : kinds) {
        GameObject* root = engine.find(k.name);
        ASSERT_NE(root, nullptr) << k.name;
        auto* ai = root->get_component<AiBase>();
        auto* health = root->get_component<AiHealth>();
        auto* nav = root->get_component<NavAgent>();
        // Ends the test here if a part is missing; everything below uses the three pointers
        // unchecked.
        ASSERT_TRUE(ai && health && nav) << k.name;
        EXPECT_TRUE(nav->is_on_nav_mesh()) << k.name;
        EXPECT_EQ(ai->attackKind, k.attack) << k.name;
        EXPECT_EQ(ai->holdPosition, k.holds_post) << k.name;
        EXPECT_TRUE(ai->animator && ai->attackSound) << k.name;
        EXPECT_EQ(health->animator.get(), ai->animator.get()) << k.name;
        // True only when all three are set, so a ranged kind that lacks one of them is caught.
        EXPECT_EQ(static_cast<bool>(ai->muzzle && ai->muzzleFlash && ai->tracer), k.ranged_parts) << k.name;
        hit_points[k.name] = health->hit_points();
        speeds[k.name] = nav->speed;

        // Boxes on layer 0 tagged "Flesh"; the head box alone is marked and takes the most.
        std::vector<AiHitBox*> boxes;
        root->get_components_in_children(boxes);
        ASSERT_EQ(boxes.size(), 4u) << k.name;
        // The head's own multiplier against the largest of the others: the head must beat even the
        // best of the rest.
        float head = 0, others = 0;
        for (AiHitBox* b : boxes) {
            EXPECT_EQ(b->game_object().layer(), 0);
            EXPECT_EQ(b->game_object().tag(), "Flesh");
            EXPECT_NE(b->game_object().get_component<Collider>(), nullptr);
            EXPECT_EQ(b->enemy_health(), health);
            if (b->isHeadBox)
                head = b->damage_multiplier();
            else
                others = std::max(others, b->damage_multiplier());
        }
        EXPECT_GT(head, others) << k.name;
        // 500 damage by the player anywhere kills an ordinary enemy.
        if (std::string(k.name) != "BossZombie") {
            // Checked for each box, so the weakest one decides. A multiplier of 0.5, say, would
            // allow at most 250 hit points.
            for (AiHitBox* b : boxes) EXPECT_GE(500 * b->damage_multiplier(), health->hit_points()) << k.name;
        }
    }
    EXPECT_GE(hit_points["BossZombie"], 5 * hit_points["Zombie"]);
    EXPECT_LT(speeds["BossZombie"], speeds["Zombie"]);
}

TEST_F(EnemyPrefabs, HitPointsAndMultipliersThatAreNotFiniteOrNegativeAreRefusedAtLoad) {
    struct Case {
        const char* overrides;
        const char* place;
    };
    // -0.5 is listed next to -5 so that a small negative value is refused too.
    const Case cases[] = {
        {R"("components": [{"type": "AiHealth", "index": 0, "fields": {"hitPoints": -5}}])", "hitPoints"},
        {R"("components": [{"type": "AiHealth", "index": 0, "fields": {"hitPoints": -0.5}}])", "hitPoints"},
        {R"("overrides": {"Head": {"components": [{"type": "AiHitBox", "index": 0, "fields": {"damageMultiplier": -2}}]}})",
         "damageMultiplier"},
    };
    for (const Case& c : cases) {
        // The override is joined into the prefab's own object in the text, so each row must be a
        // complete member with its key.
        const Problems p = problems_of(std::string(R"({"objects": [{"prefab": "enemies/Zombie", )") + c.overrides + "}]}");
        ASSERT_FALSE(p.empty()) << c.overrides;
        // The message must name the field as well as the refusal, so that the author of a scene
        // can find the value.
        EXPECT_NE(p.front().text().find(c.place), std::string::npos) << p.front().text();
        EXPECT_NE(p.front().text().find("refused"), std::string::npos) << p.front().text();
    }
    // Zero is the limit and is allowed, as it is in the setter.
    EXPECT_TRUE(problems_of(R"({"objects": [{"prefab": "enemies/Zombie", "components": [
        {"type": "AiHealth", "index": 0, "fields": {"hitPoints": 0}}]}]})").empty());
}

TEST_F(EnemyPrefabs, ASkirmishPlaysOutHeadless) {
    load_file(source() / "tests/ai/skirmish.json");
    auto* tally = engine.find("Tally")->get_component<DeathTally>();
    auto* gun = engine.find("Player")->get_component<AiSoundMaker>();
    player = engine.find("Player")->get_component<PlayerAgent>();
    // The order is also the gun's order of targets, and the names must match both the scene's
    // objects and what their death events pass to the tally.
    const std::vector<std::string> names = {"Captain", "Follower A", "Follower B", "Sniper", "Zombie", "Boss"};
    std::map<std::string, Ref<AiBase>> enemy;  // bodies are removed 10 s after death
    for (const std::string& n : names) enemy[n] = engine.find(n)->get_component<AiBase>();
    // No frame has run since the load, so the follower has not joined its captain yet; the same
    // field is read again three seconds later.
    EXPECT_EQ(engine.find("Follower A")->get_component<SquadFollower>()->captain.get(), nullptr);

    seconds(3);
    // The squad saw the player (or was told by its captain), and so did the sniper from its post; the
    // zombies neither saw nor heard anything yet.
    for (const char* n : {"Captain", "Follower A", "Follower B", "Sniper"}) EXPECT_TRUE(enemy[n]->alerted()) << n;
    for (const char* n : {"Zombie", "Boss"}) EXPECT_FALSE(enemy[n]->alerted()) << n;
    EXPECT_EQ(engine.find("Follower A")->get_component<SquadFollower>()->captain.get(),
              engine.find("Captain")->get_component<SquadCaptain>());

    // The scripted gun: a shot every 0.3 s at the torso of the first enemy of the list still
    // alive, from the chest; the zombies only once they have come and struck. Every shot is heard.
    std::map<std::string, bool> alerted_before_death, attacked;
    std::map<std::string, int> hits_taken;
    const float health_at_start = player->hitPoints;
    double next_shot = 0;
    int shots = 0;
    // A removed enemy has an empty reference and is passed over like a dead one. The zombies wait
    // for their first attack, otherwise the gun could kill them before they had fought, and the
    // check on that would fail.
    auto target = [&]() -> AiBase* {
        for (const std::string& n : names) {
            AiBase* a = enemy[n].get();
            if (!a || a->dead()) continue;
            const bool zombie = n == "Zombie" || n == "Boss";
            if (zombie && a->attacks() == 0) continue;
            return a;
        }
        return nullptr;
    };
    // The predicate plays the scene as well: each poll notes what the enemies have done, fires if
    // it is time, then looks for survivors. Firing before looking lets the poll with the last kill
    // end the run.
    const bool all_dead = run_until(
        [&] {
            for (const std::string& n : names) {
                // The results are copied out while the enemy exists. Its body may be gone before
                // the others are dead, and the maps then keep the last values.
                AiBase* a = enemy[n].get();
                if (!a) continue;
                if (a->alerted()) alerted_before_death[n] = true;
                if (a->attacks() > 0) attacked[n] = true;
                hits_taken[n] = a->hits();
            }
            if (engine.time().time() >= next_shot) {
                // Moved on even when there is no target, so the gun looks again 0.3 s later. With
                // next_shot at 0 to begin with, the first poll fires at once if it can.
                next_shot = engine.time().time() + 0.3;
                if (AiBase* a = target()) {
                    const Vec3 from = player->chest_point();
                    const Vec3 at = a->game_object().transform().find("Torso")->position();
                    RaycastHit hit;
                    ++shots;
                    // Sounded before the ray and whatever it hits, so a shot into a wall still
                    // draws the zombies.
                    gun->MakeSound(from);
                    // The ray takes the nearest thing on layer 0, where the hit boxes are. An
                    // obstacle or another enemy in the way stops the shot, and damage is dealt
                    // only if what was struck carries a hit box.
                    if (physics_queries().raycast(from, at - from, hit,
                                                  {.max_distance = 200, .layers = 1u, .triggers = QueryTriggers::ignore}))
                        if (auto* box = hit.game_object()->get_component<AiHitBox>()) box->DamageByPlayer(34);
                }
            }
            for (const std::string& n : names)
                if (enemy[n] && !enemy[n]->dead()) return false;
            return true;
        },
        90);
    // Says who is left, in what state and where, before the assertion below ends the test.
    if (!all_dead)
        for (const std::string& n : names)
            if (AiBase* a = enemy[n].get())
                ADD_FAILURE() << n << " " << ai_state_name(a->state()) << " at " << a->transform().position().x << ", "
                              << a->transform().position().z << " hp " << a->get_component<AiHealth>()->hit_points();
    ASSERT_TRUE(all_dead) << shots << " shots";
    for (const std::string& n : names) {
        EXPECT_TRUE(alerted_before_death[n]) << n << " noticed the player";
        EXPECT_TRUE(attacked[n]) << n << " fought";
        EXPECT_EQ(tally->counts[n], 1) << n << "'s death event";
    }
    // Added up over both, since either may be shot down before its strike lands; each must have
    // attacked, but one hit between them is enough.
    EXPECT_GT(hits_taken["Zombie"] + hits_taken["Boss"], 0) << "a zombie's strike landed";
    EXPECT_GT(hits_taken["Captain"] + hits_taken["Follower A"] + hits_taken["Follower B"] + hits_taken["Sniper"], 0);
    EXPECT_LT(player->hitPoints, health_at_start);
    EXPECT_GT(player->TotalHealthLost, 0);

    // The bodies are removed after their delay; the events stay at one each.
    seconds(11);
    for (const std::string& n : names) EXPECT_EQ(engine.find(n), nullptr) << n;
    for (const std::string& n : names) EXPECT_EQ(tally->counts[n], 1) << n;
    // Removed enemies must also leave the system's own list and not only the scene.
    EXPECT_TRUE(ai().agents().empty());
}
