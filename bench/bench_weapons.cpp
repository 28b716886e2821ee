#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "alloc_counter.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"
#include "framework/input_state.h"
#include "game/weapons/weapon_behavior.h"

namespace {

// A player with the sub-machine gun (its prefab) in hand, wired in a scene file; the clip is made
// bottomless so that the trigger never lets go.
const char* kScene = R"({"name": "Range", "objects": [
  {"name": "GamePlay", "components": [{"type": "GamePlayManager"}]},
  {"name": "HUD", "children": [
    {"name": "Ammo", "components": [{"type": "Text"}, {"type": "AmmoDisplay"}]},
    {"name": "Shadow", "components": [{"type": "Text"}, {"type": "AmmoDisplay"}]}]},
  {"name": "Player", "tag": "Player", "components": [
    {"type": "PlayerAgent", "fields": {"walker": "Player", "aimSights": "Player", "inventory": "Player/View/Camera/Weapons",
      "input": "Player", "look": "Player", "weaponMount": "Player", "playerCamera": "Player/View/Camera",
      "hudCanvas": "HUD", "ammoText": "HUD/Ammo", "ammoTextShadow": "HUD/Shadow"}},
    {"type": "PlayerWalker"}, {"type": "InputState", "fields": {"useKeyboard": false}},
    {"type": "LookController", "fields": {"pitchNode": "Player/View"}}, {"type": "AimSights"}, {"type": "WeaponMount"}],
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

class Range {
public:
    explicit Range(bool firing) : firing_(firing) {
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
        engine_.set_build_list({{"Range", [staged](vt::Scene&, vt::Engine& e) { staged->build(e); }}});
        engine_.load_scene_now(0);
        input_ = engine_.find_object_of_type<vt::InputState>();
        gun_ = engine_.find_object_of_type<vt::game::WeaponBehavior>();
        for (int i = 0; i < 240; ++i) frame();  // past the load grace, into a steady string of shots
    }
    bool ready() const { return input_ && gun_; }
    void frame() {
        if (firing_) input_->hold_touch(vt::PlayerAction::fire);
        engine_.step(1.0 / 60.0);
    }
    int clip() const { return gun_->bulletsLeft; }

private:
    vt::Engine engine_;
    bool firing_;
    vt::InputState* input_ = nullptr;
    vt::game::WeaponBehavior* gun_ = nullptr;
};

// One frame of the player holding the gun, idle or firing continuously: the ratio of the two is
// what the fire cycle costs a frame; allocations are counted per frame.
void player_frame(benchmark::State& state, bool firing) {
    Range range(firing);
    if (!range.ready()) {
        state.SkipWithError("the range scene did not load");
        return;
    }
    const int clip = range.clip();
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = vt::allocation_count();
        range.frame();
        allocs += vt::allocation_count() - before;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["shots_per_frame"] =
        benchmark::Counter(static_cast<double>(clip - range.clip()) / static_cast<double>(state.iterations()));
}

void BM_PlayerFrame_Idle(benchmark::State& state) { player_frame(state, false); }
void BM_PlayerFrame_AutomaticFiring(benchmark::State& state) { player_frame(state, true); }
BENCHMARK(BM_PlayerFrame_Idle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerFrame_AutomaticFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
