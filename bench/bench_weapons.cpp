#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "alloc_counter.h"
#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "framework/combat/object_pool.h"
#include "framework/input_state.h"
#include "framework/look_controller.h"
#include "game/weapons/weapon_behavior.h"

namespace {

// A player with the sub-machine gun (its prefab) in hand, wired in a scene file; the clip is made
// bottomless so that the trigger never lets go. The player carries both automatic fire aids, and
// the scene the maps' object pool and impact effects.
const char* kScene = R"({"name": "Range", "objects": [
  {"name": "GamePlay", "components": [{"type": "GamePlayManager"}]},
  {"prefab": "combat/ObjectPool", "name": "ObjectPool"},
  {"prefab": "combat/ImpactEffects", "name": "ImpactEffects"},
  {"name": "HUD", "children": [
    {"name": "Ammo", "components": [{"type": "Text"}, {"type": "AmmoDisplay"}]},
    {"name": "Shadow", "components": [{"type": "Text"}, {"type": "AmmoDisplay"}]}]},
  {"name": "Player", "tag": "Player", "components": [
    {"type": "PlayerAgent", "fields": {"walker": "Player", "aimSights": "Player", "inventory": "Player/View/Camera/Weapons",
      "input": "Player", "look": "Player", "weaponMount": "Player", "playerCamera": "Player/View/Camera",
      "hudCanvas": "HUD", "ammoText": "HUD/Ammo", "ammoTextShadow": "HUD/Shadow"}},
    {"type": "PlayerWalker"}, {"type": "InputState", "fields": {"useKeyboard": false}},
    {"type": "LookController", "fields": {"pitchNode": "Player/View"}}, {"type": "AimSights"}, {"type": "WeaponMount"},
    {"type": "AutoShoot"}, {"type": "ColorCrosshairByTarget"}],
   "children": [{"name": "View", "children": [
     {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"},
        {"type": "PlayerCamera", "fields": {"playerObj": "Player", "weaponObj": "Player/View/Camera/Weapons"}}],
      "children": [{"name": "Weapons", "components": [
          {"type": "SoundSource", "fields": {"play_on_awake": false}},
          {"type": "SoundSource", "fields": {"play_on_awake": false}},
          {"type": "SoundSource", "fields": {"play_on_awake": false}},
          {"type": "WeaponInventory", "fields": {"weaponOrder": ["Player/View/Camera/Weapons/SMG"], "firstWeaponSlot": 2}}],
        "children": [{"prefab": "guns/smg", "components": [{"type": "WeaponBehavior", "index": 0,
          "fields": {"bulletsPerClip": 1000000000, "bulletsLeft": 1000000000}}]}]}]}]}]}
]})";

// How a frame of the range runs: the player idle or holding fire, facing an empty range; or, with
// a field of 100 enemies ahead, looking away from it or at it with the aids firing by themselves.
enum class Play { idle, held_fire, field_looking_away, field_aids_firing };

class Range {
public:
    static constexpr int kFieldSide = 10;  // 10 x 10 enemies
    static constexpr float kFieldStart = 8, kFieldSpacing = 1.5f, kHeadHeight = 1.6f;

    explicit Range(Play play) : play_(play) {
        vt::set_store(vt::Store::open_in_memory());
        vt::random::seed(3);
        vt::AudioSystem::ensure(engine_);
        auto lib = std::make_shared<vt::ContentLibrary>(vt::find_content_dir());
        vt::Problems problems;
        auto staged = lib->stage_scene_text(kScene, "range.json", problems);
        if (!staged) {
            vt::log(vt::refusal_line("range.json", problems));
            return;
        }
        const bool field = play == Play::field_looking_away || play == Play::field_aids_firing;
        engine_.set_build_list({{"Range", [this, staged, field](vt::Scene&, vt::Engine& e) {
                                     staged->build(e);
                                     if (field) build_field(e);
                                 }}});
        engine_.load_scene_now(0);
        for (int i = 0; i < 2; ++i) engine_.step(1.0 / 60.0);  // the walker sets the view's height
        if (const vt::Camera* view = vt::Camera::main())
            for (vt::GameObject* enemy : field_) {
                vt::Vec3 at = enemy->transform().position();
                at.y = view->transform().position().y - kHeadHeight;
                enemy->transform().set_position(at);
            }
        input_ = engine_.find_object_of_type<vt::InputState>();
        gun_ = engine_.find_object_of_type<vt::game::WeaponBehavior>();
        if (auto* look = engine_.find_object_of_type<vt::LookController>(); look && play == Play::field_looking_away)
            look->SetLook(180, 0);
        // Past the load grace, into a steady string of shots, with every pool warm.
        for (int i = 0; i < 600; ++i) frame();
    }
    bool ready() const { return input_ && gun_; }
    void frame() {
        if (play_ == Play::held_fire) input_->hold_touch(vt::PlayerAction::fire);
        engine_.step(1.0 / 60.0);
    }
    int clip() const { return gun_->bulletsLeft; }

private:
    // Enemies of the AI kit standing still (their agents off), each with a head and a torso box on
    // the shots' layer; their health never runs out, so the aids keep finding one.
    void build_field(vt::Engine& e) {
        for (int row = 0; row < kFieldSide; ++row)
            for (int col = 0; col < kFieldSide; ++col) {
                vt::GameObject& enemy = e.create_object("Enemy");
                field_.push_back(&enemy);
                // Rows staggered by half a place, so that every other row has an enemy on the view's axis.
                const float x = (static_cast<float>(col) - (kFieldSide - 1) * 0.5f + 0.5f * static_cast<float>(row % 2)) * kFieldSpacing;
                enemy.transform().set_position(vt::Vec3(x, -1.6f, kFieldStart + static_cast<float>(row) * kFieldSpacing));
                enemy.add_component<vt::AiHealth>()->set_hit_points(1e9f);
                enemy.add_component<vt::AiBase>()->set_enabled(false);
                for (const auto& [part, y, size, head] :
                     {std::tuple{"Head", kHeadHeight, 0.3f, true}, {"Torso", kHeadHeight - 0.55f, 0.6f, false}}) {
                    vt::GameObject& box = e.create_object(part, &enemy.transform());
                    box.set_tag("Flesh");
                    box.transform().set_local_position(vt::Vec3(0, y, 0));
                    box.add_component<vt::BoxCollider>()->set_size(vt::Vec3(size));
                    vt::AiHitBox* hb = box.add_component<vt::AiHitBox>();
                    hb->isHeadBox = head;
                    hb->set_damage_multiplier(head ? 2.f : 1.f);
                }
            }
    }

    vt::Engine engine_;
    Play play_;
    std::vector<vt::GameObject*> field_;
    vt::InputState* input_ = nullptr;
    vt::game::WeaponBehavior* gun_ = nullptr;
};

// One frame of the player holding the gun: idle against firing continuously is what the fire
// cycle costs a frame; looking away from the field against the aids firing into it is what hits,
// their effects and the aids' rays cost. Allocations are counted per frame.
void player_frame(benchmark::State& state, Play play) {
    Range range(play);
    if (!range.ready()) {
        state.SkipWithError("the range scene did not load");
        return;
    }
    const int clip = range.clip();
    std::uint64_t allocs = 0;
    vt::trace_allocations(vt::allocation_trace_wanted());
    for (auto _ : state) {
        const std::uint64_t before = vt::allocation_count();
        range.frame();
        allocs += vt::allocation_count() - before;
    }
    vt::trace_allocations(false);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["shots_per_frame"] =
        benchmark::Counter(static_cast<double>(clip - range.clip()) / static_cast<double>(state.iterations()));
}

void BM_PlayerFrame_Idle(benchmark::State& state) { player_frame(state, Play::idle); }
void BM_PlayerFrame_AutomaticFiring(benchmark::State& state) { player_frame(state, Play::held_fire); }
void BM_FieldOf100_LookingAway(benchmark::State& state) { player_frame(state, Play::field_looking_away); }
void BM_FieldOf100_AidsFiring(benchmark::State& state) { player_frame(state, Play::field_aids_firing); }
BENCHMARK(BM_PlayerFrame_Idle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerFrame_AutomaticFiring)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldOf100_LookingAway)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldOf100_AidsFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
