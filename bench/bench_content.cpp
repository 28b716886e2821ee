// The busiest mission of the shipped content, whole frames of it: campaign level 3 on map 4 (the
// base targets, the level's extras and the alarm squad, every one of them alerted), the player
// holding the trigger of the sub-machine gun with the view kept on the nearest enemy, so that shots, hits,
// impacts, the AI's fire back and the interface all run. One frame is the engine's step (physics,
// navigation, AI, weapons, effects, the UI model; nothing is drawn). Run at the shipped enemy count
// and with every enemy copied up to ten times that count, side by side: the median frame time,
// the time per enemy and the allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_system.h"
#include "alloc_counter.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/navigation_system.h"
#include "engine/reflect/build_list.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "framework/combat/object_pool.h"
#include "framework/input_state.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "game/progress/progress_keys.h"
#include "game/weapons/weapon_behavior.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMap = 4;
constexpr int kLevel = 3;
constexpr int kSmg = 1;  // its place in the player's inventory, counted from 0

class BusiestMap {
public:
    static constexpr float kToughness = 1e5f;

    explicit BusiestMap(int multiple) {
        vt::set_log_to_stderr(false);
        vt::set_store(vt::Store::open_in_memory());
        vt::random::seed(5);
        vt::AudioSystem::ensure(engine_);
        namespace keys = vt::game::keys;
        vt::store().set_string(keys::TutorialDone, keys::Done);
        vt::store().set_int(keys::Mode, 0);
        vt::store().set_int(keys::CurrentLevel, kLevel);
        vt::store().set_int(keys::CurrentSelectedGun, kSmg);  // automatic: the trigger held down fires on
        engine_.set_build_list(vt::scene_build_list(vt::find_content_dir()));
        engine_.load_scene_now(kMap);
        engine_.step(kFrame);
        // The security camera's alarm has gone off: its squad is out too.
        if (vt::GameObject* level = engine_.find("LevelMode", true))
            if (vt::Transform* squad = level->transform().find("Level Group 0/Alarm Squad")) squad->game_object().set_active(true);
        input_ = engine_.find_object_of_type<vt::InputState>();
        look_ = engine_.find_object_of_type<vt::LookController>();
        auto* body = engine_.find_object_of_type<vt::PlayerAgent>();
        if (!input_ || !look_ || !body || vt::ai().agents().empty()) return;
        body->invulnerable = true;  // the enemies fire back; the mission must not fail under the benchmark
        copy_enemies(multiple);
        engine_.step(kFrame);
        for (vt::AiBase* enemy : vt::ai().agents()) {
            if (auto* health = enemy->get_component<vt::AiHealth>()) health->set_hit_points(kToughness);  // shot at, never down
            enemy->Alert();
        }
        enemies_ = static_cast<int>(vt::ai().agents().size());
        // Warm up: paths planned, the gun out and firing, pools, lists and the crowd at their working size.
        for (int i = 0; i < 600; ++i) frame();
        // ... and on until the marks (which stay until the pool takes its oldest for a new one)
        // fill their entry: the pool then says once that it is at its cap and reuses from there.
        for (int i = 0; i < 20'000 && !marks_at_their_cap(); ++i) frame();
        for (int i = 0; i < 60; ++i) frame();
        ready_ = gun() != nullptr;
    }

    bool ready() const { return ready_; }
    int enemies() const { return enemies_; }
    long shots() const { return shots_; }
    // Damage the enemies have taken so far.
    double damage() const {
        double taken = 0;
        for (const vt::AiBase* enemy : vt::ai().agents())
            if (const auto* health = enemy->get_component<vt::AiHealth>()) taken += kToughness - health->hit_points();
        return taken;
    }

    void frame() {
        aim_at_an_enemy();
        input_->hold_touch(vt::PlayerAction::fire);
        vt::game::WeaponBehavior* g = gun();
        if (g) g->bulletsLeft = g->bulletsPerClip;  // never a reload
        engine_.step(kFrame);
        if (g) shots_ += g->bulletsPerClip - g->bulletsLeft;
    }

private:
    // Whether every pool entry whose copies stay out until reused, and that is in use, has all
    // its copies out.
    static bool marks_at_their_cap() {
        const vt::ObjectPool* pool = vt::ObjectPool::Instance();
        if (!pool) return true;
        for (std::size_t i = 0; i < pool->objRegistry.size(); ++i) {
            const vt::ObjectPool::PoolEntry& e = pool->objRegistry[i];
            const int index = static_cast<int>(i);
            if (e.lifetime == 0 && pool->in_use(index) > 0 && pool->in_use(index) < e.maxCount) return false;
        }
        return true;
    }

    // Every live enemy copied `multiple` - 1 times around itself, on the navigation mesh.
    void copy_enemies(int multiple) {
        if (multiple <= 1) return;
        const std::vector<vt::AiBase*> originals = vt::ai().agents();
        vt::Random rng(11);
        for (vt::AiBase* enemy : originals) {
            const vt::GameObject& original = enemy->game_object();
            for (int k = 1; k < multiple; ++k) {
                const float angle = rng.range(0.f, 6.2831853f), radius = rng.range(2.f, 6.f);
                const vt::Vec3 wanted = original.transform().position() + vt::Vec3(radius * std::cos(angle), 0.f, radius * std::sin(angle));
                vt::Vec3 at = original.transform().position();
                if (!vt::navigation().nearest_point(wanted, at, 3.f)) at = original.transform().position();
                engine_.instantiate(original, at, original.transform().rotation(), original.transform().parent());
            }
        }
    }

    vt::game::WeaponBehavior* gun() {
        if (!gun_ || !gun_->game_object().active_in_hierarchy()) gun_ = engine_.find_object_of_type<vt::game::WeaponBehavior>();
        return gun_;
    }

    // Keeps the view on the nearest enemy's chest, as a player steering the automatic fire would.
    void aim_at_an_enemy() {
        const vt::Camera* camera = vt::Camera::main();
        if (!camera) return;
        const vt::Vec3 eye = camera->transform().position();
        const vt::AiBase* nearest = nullptr;
        float best = 0.f;
        for (const vt::AiBase* enemy : vt::ai().agents()) {
            const float d = glm::distance(enemy->transform().position(), eye);
            if (!nearest || d < best) nearest = enemy, best = d;
        }
        if (!nearest) return;
        const vt::Vec3 to = nearest->transform().position() + vt::Vec3(0.f, 1.2f, 0.f) - eye;
        look_->SetLook(glm::degrees(std::atan2(to.x, to.z)), glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z))));
    }

    vt::Engine engine_;
    vt::InputState* input_ = nullptr;
    vt::LookController* look_ = nullptr;
    vt::game::WeaponBehavior* gun_ = nullptr;
    int enemies_ = 0;
    long shots_ = 0;
    bool ready_ = false;
};

void BM_BusiestMap(benchmark::State& state) {
    BusiestMap map(static_cast<int>(state.range(0)));
    if (!map.ready()) {
        state.SkipWithError("campaign level 3 on map 4 did not come up with its player, gun and enemies");
        return;
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    std::uint64_t allocs = 0;
    const long shots = map.shots();
    const double damage = map.damage();
    vt::trace_allocations(vt::allocation_trace_wanted());
    for (auto _ : state) {
        const std::uint64_t before = vt::allocation_count();
        const auto start = std::chrono::steady_clock::now();
        map.frame();
        const auto end = std::chrono::steady_clock::now();
        allocs += vt::allocation_count() - before;
        if (times.size() < times.capacity()) times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    vt::trace_allocations(false);
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    const double median = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["enemies"] = map.enemies();
    state.counters["median_us"] = median;
    state.counters["us_per_enemy"] = median / std::max(1, map.enemies());
    const double frames = static_cast<double>(state.iterations());
    state.counters["shots_per_frame"] = static_cast<double>(map.shots() - shots) / frames;
    state.counters["damage_per_frame"] = (map.damage() - damage) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}
BENCHMARK(BM_BusiestMap)->Arg(1)->Arg(10)->ArgName("times")->Unit(benchmark::kMicrosecond);

}  // namespace
