#pragma once
// The game's seven scenes in small: 0 a loading scene holding the persistent flags object and
// selection marker, 1 an empty menu, 2 to 6 gameplay maps with a GamePlayManager wired to four
// panels, a crosshair group, a reward table, a results panel with its sound, and the player body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/device/device_settings.h"
#include "engine/storage/store.h"
#include "engine/ui/ui_group.h"
#include "framework/player_agent.h"
#include "game/gameplay/game_play_manager.h"
#include "game/progress/always_active.h"
#include "game/progress/load_level_selection.h"
#include "game/progress/progress_keys.h"
#include "game/progress/progress_ranges.h"
#include "support/engine_fixture.h"

namespace vt::game::test {

// Entry i: coins and experience of campaign level i + 1.
inline const std::vector<Rewards::Data> kRewardTable = {
    {"Level 1", 500, 100.f},  {"Level 2", 750, 150.f},  {"Level 3", 1000, 200.5f},
    {"Level 4", 1250, 250.f}, {"Level 5", 1500, 300.f}, {"Level 6", 2000, 400.f},
};

class GameplayTest : public vt::test::EngineTest {
protected:
    // What the next gameplay scene is built with.
    int panel_count = 4;
    bool with_rewards = true;
    bool flags_in_loading_scene = true;

    void SetUp() override {
        set_store(Store::open_in_memory());
        guard_progress_reads(store());
        reset_device_settings();
        dt = 0.05;
        std::vector<SceneDefinition> list;
        list.push_back({"Loading", [this](Scene&, Engine& e) {
                            if (!flags_in_loading_scene) return;
                            e.create_object("Flags").add_component<AlwaysActive>();
                            e.create_object("Selection").add_component<LoadLevelSelection>();
                        }});
        list.push_back({"Menu", nullptr});
        for (int i = 2; i < 7; ++i)
            list.push_back({"Map " + std::to_string(i), [this](Scene&, Engine& e) { build_map(e); }});
        engine.set_build_list(std::move(list));
    }
    void TearDown() override { reset_device_settings(); }

    // The loading scene first (its flags survive), then the map; up to its first frame.
    void play(int map) {
        engine.load_scene_now(0);
        engine.load_scene_now(map);
        frames(1);
    }

    GamePlayManager* gm() const { return GamePlayManager::Instance(); }
    PlayerAgent* body() const { return engine.find_object_of_type<PlayerAgent>(); }
    GameObject* stats_panel() const { return engine.find("StatsPanel", true); }
    SoundSource* stats_sound() const { return engine.find("StatsSound", true)->get_component<SoundSource>(); }

    // The indices of the panels showing, in order ("" for none).
    std::string panels() const {
        std::string out;
        for (const Ref<GameObject>& p : gm()->Panel_Refrences)
            if (p && p->active_self()) out += std::to_string(&p - gm()->Panel_Refrences.data());
        return out;
    }
    bool cross_hair_shown() const {
        auto* g = engine.find("CrossHair")->get_component<UiGroup>();
        return !g || (g->alpha() == 1.f && g->interactable && g->blocks_raycasts);
    }
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }

private:
    void build_map(Engine& e) {
        GameObject& ui = e.create_object("Canvas");
        auto* manager = e.create_object("GamePlay").add_component<GamePlayManager>();
        for (int i = 0; i < panel_count; ++i) {
            GameObject& p = e.create_object("Panel " + std::to_string(i), &ui.transform());
            p.set_active(false);
            manager->Panel_Refrences.emplace_back(&p);
        }
        manager->CrossHair = e.create_object("CrossHair", &ui.transform()).add_component<CanvasGroupManager>();
        if (with_rewards) {
            auto* table = e.create_object("Rewards").add_component<Rewards>();
            table->RewardsList = kRewardTable;
            manager->RewardData = table;
        }
        GameObject& stats = e.create_object("StatsPanel", &ui.transform());
        stats.set_active(false);
        e.create_object("StatsSound", &stats.transform()).add_component<SoundSource>();
        manager->StatsPanel = &stats;
        e.create_object("Player").add_component<PlayerAgent>();
    }
};

}  // namespace vt::game::test
