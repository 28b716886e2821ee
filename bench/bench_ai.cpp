// Enemies on a 200 m map: the whole frame with 10, 100 and 1,000 enemies of the AI kit, half of
// them alerted and chasing the player (melee, so they keep walking), half idle and looking, beside
// the same number of bare navigation agents, half of them heading for the player in the same way
// (the crowd's and the engine's own share).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "ai/ai_system.h"
#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "framework/player_agent.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void block(vt::Engine& e, const vt::Vec3& center, const vt::Vec3& size, vt::NavArea area, float yaw = 0) {
    vt::GameObject& o = e.create_object("block");
    o.transform().set_position(center);
    o.transform().set_euler_angles({0, yaw, 0});
    o.add_component<vt::BoxCollider>()->set_size(size);
    o.add_component<vt::NavMeshSource>()->area = area;
}

// The floor, long walls and crates, as colliders that are also navigation geometry.
void battlefield(vt::Engine& e) {
    block(e, {0, -0.5f, 0}, {200, 1, 200}, vt::NavArea::walkable);
    vt::Random rng(17);
    for (int i = 0; i < 24; ++i) {
        const bool along_x = i % 2 == 0;
        const vt::Vec3 c(rng.range(-85.0f, 85.0f), 1.5f, rng.range(-85.0f, 85.0f));
        const float len = rng.range(16.0f, 50.0f);
        block(e, c, along_x ? vt::Vec3(len, 3, 1) : vt::Vec3(1, 3, len), vt::NavArea::obstacle, rng.range(0.0f, 30.0f));
    }
    for (int i = 0; i < 150; ++i) {
        const float h = rng.range(0.5f, 2.5f);
        block(e, {rng.range(-95.0f, 95.0f), h, rng.range(-95.0f, 95.0f)},
              {rng.range(1.0f, 4.0f), 2 * h, rng.range(1.0f, 4.0f)}, vt::NavArea::obstacle, rng.range(0.0f, 90.0f));
    }
}

// Walks the player round a circle so that the chasers keep planning.
class Circler : public vt::Behaviour {
public:
    float angle = 0;
    void update() override {
        angle += 0.1f * vt::time().delta_time();
        transform().set_position({30 * std::cos(angle), 0, 30 * std::sin(angle)});
    }
};

// The crowd's share of the same load: a bare navigation agent that, like a chasing enemy, heads
// for the player four times a second, or stands.
class BareChaser : public vt::Behaviour {
public:
    vt::Transform* player = nullptr;
    vt::NavAgent* agent = nullptr;
    float next = 0;
    void start() override { agent = get_component<vt::NavAgent>(); }
    void update() override {
        if (vt::time().time() < next) return;
        next = vt::time().time() + 0.25f;
        agent->set_destination(player->position());
    }
};

void enemy(vt::Engine& e, const vt::Vec3& at, float yaw, bool chasing) {
    vt::GameObject& root = e.create_object("enemy");
    root.transform().set_position(at);
    root.transform().set_euler_angles({0, yaw, 0});
    root.add_component<vt::NavAgent>();
    root.add_component<vt::AiHealth>();
    auto* ai = root.add_component<vt::AiBase>();
    ai->attackKind = chasing ? vt::AiAttackKind::melee : vt::AiAttackKind::ranged;
    if (chasing) ai->attackRange = 1.6f;
    const struct {
        float y, multiplier;
        bool head;
    } parts[] = {{1.6f, 2, true}, {1.15f, 1, false}, {0.45f, 0.5f, false}};
    for (const auto& p : parts) {
        vt::GameObject& o = e.create_object("box", &root.transform());
        o.set_tag("Flesh");
        o.transform().set_local_position({0, p.y, 0});
        if (p.head)
            o.add_component<vt::SphereCollider>()->set_radius(0.15f);
        else
            o.add_component<vt::BoxCollider>()->set_size({0.4f, 0.5f, 0.3f});
        auto* box = o.add_component<vt::AiHitBox>();
        box->set_damage_multiplier(p.multiplier);
        box->isHeadBox = p.head;
    }
}

enum class Population { enemies, bare_agents };

void run(benchmark::State& state, Population who) {
    vt::set_log_to_stderr(false);
    const int count = static_cast<int>(state.range(0));
    vt::Engine engine;
    vt::NavMeshSettings settings;
    settings.max_agents = count + 16;
    engine.add_system<vt::NavigationSystem>(settings);
    vt::Random rng(3);
    std::vector<vt::AiBase*> chasers;
    engine.set_build_list({vt::SceneDefinition{"field", [&](vt::Scene&, vt::Engine& e) {
                                                   battlefield(e);
                                                   vt::GameObject& p = e.create_object("Player");
                                                   p.add_component<vt::PlayerAgent>()->invulnerable = true;
                                                   p.add_component<Circler>();
                                               }}});
    engine.load_scene_now(0);
    vt::NavigationSystem& nav = vt::navigation();
    int placed = 0;
    for (int i = 0; placed < count && i < count * 20; ++i) {
        vt::Vec3 at;
        if (!nav.nearest_point({rng.range(-95.0f, 95.0f), 0, rng.range(-95.0f, 95.0f)}, at, 2.0f)) continue;
        if (who == Population::enemies) {
            enemy(engine, at, rng.range(0.0f, 360.0f), placed % 2 == 0);
        } else {
            vt::GameObject& o = engine.create_object("walker");
            o.transform().set_position(at);
            o.add_component<vt::NavAgent>();
            if (placed % 2 == 0) o.add_component<BareChaser>()->player = &engine.find("Player")->transform();
        }
        ++placed;
    }
    engine.step(kFrame);
    if (who == Population::enemies) {
        int k = 0;
        for (vt::AiBase* a : vt::ai().agents())
            if (a->attackKind == vt::AiAttackKind::melee && k++ < count / 2) a->Alert();
    }
    // Warm up: paths planned, the chasers on their way, every list at its working size.
    for (int i = 0; i < 300; ++i) engine.step(kFrame);
    const std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.step(kFrame);
        ++frames;
    }
    const std::uint64_t allocs = vt::allocation_count() - before;
    int alerted = 0;
    if (who == Population::enemies)
        for (vt::AiBase* a : vt::ai().agents()) alerted += a->alerted() ? 1 : 0;
    state.counters["agents"] = nav.agent_count();
    state.counters["alerted"] = alerted;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    // Time of one frame divided by the number of agents.
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(frames) * placed,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    vt::set_log_to_stderr(true);
}

void BM_AiEnemies(benchmark::State& state) { run(state, Population::enemies); }
void BM_AiBareAgents(benchmark::State& state) { run(state, Population::bare_agents); }

BENCHMARK(BM_AiEnemies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AiBareAgents)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
