#pragma once
// The game's seven scenes in small, around a menu built in code: 0 a loading scene holding the
// persistent flags object, 1 the menu with its thirteen panels, the mission lists (campaign levels
// 2..6, challenges 1..9, still missions 2..8, zombie missions 2..10, each button named by its
// number, with its lock marker or, for challenges, its named children), the briefing, the sound
// toggle, the quality markers and the reward table; 2 to 6 empty maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/device/device_settings.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/rewards.h"
#include "game/menu/daily_reward.h"
#include "game/menu/menu_manager.h"
#include "game/progress/always_active.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

namespace vt::game::test {

// Entry i: coins and experience; campaign entries 0..5 pay 500 + 100 i coins and 10 (i + 1) XP,
// every other family 1000 + i coins and no XP.
inline std::vector<Rewards::Data> reward_table() {
    std::vector<Rewards::Data> table;
    for (int i = 0; i < 34; ++i)
        table.push_back({"Mission " + std::to_string(i), i < 6 ? 500 + 100 * i : 1000 + i, i < 6 ? 10.f * (i + 1) + 0.5f : 0.f});
    return table;
}

class MenuTest : public vt::test::EngineTest {
protected:
    std::vector<std::string> gun_names{"Pistol", "SMG", "Shotgun", "Marksman", "Sniper", "Heavy", "Rifle"};

    void SetUp() override {
        set_store(Store::open_in_memory());
        // A player past the tutorial (without its keys the menu's start-up leads to it).
        store().set_string(keys::Tutorial, keys::Done);
        store().set_string(keys::TutorialDone, keys::Done);
        reset_device_settings();
        DailyReward::set_clock([] { return 20000; });
        dt = 0.05;
        std::vector<SceneDefinition> list;
        list.push_back({"Loading", [](Scene&, Engine& e) { e.create_object("Flags").add_component<AlwaysActive>(); }});
        list.push_back({"Menu", [this](Scene&, Engine& e) { build_menu(e); }});
        for (int i = 2; i < 7; ++i) list.push_back({"Map " + std::to_string(i), nullptr});
        engine.set_build_list(std::move(list));
    }
    void TearDown() override {
        reset_device_settings();
        DailyReward::set_clock({});
        audio::set_paused(false);
    }

    // The loading scene (its flags survive), then the menu, up to its first frame.
    void open_menu() {
        engine.load_scene_now(0);
        engine.load_scene_now(1);
        frames(1);
    }
    MenuManager* menu() const { return MenuManager::Instance(); }
    AlwaysActive* flags() const { return AlwaysActive::Instance(); }

    // The indices of the panels shown, in order ("" for none).
    std::string panels() const {
        std::string out;
        const auto& list = menu()->Refrences;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->active_self()) out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }
    // An object by name, or by a path from a named object ("Panel 2/3").
    GameObject* object(const std::string& name) const {
        const auto slash = name.find('/');
        GameObject* root = engine.find(name.substr(0, slash), true);
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().find(name.substr(slash + 1));
        return t ? &t->game_object() : nullptr;
    }
    template <class T>
    T* get(const std::string& name) const {
        GameObject* o = object(name);
        return o ? o->get_component<T>() : nullptr;
    }
    bool shown(const std::string& name) const { return object(name) && object(name)->active_self(); }
    std::string text(const std::string& name) const { return get<Text>(name)->text(); }
    // Opens the panel a button is on (when it is not showing) and presses the button as a tap
    // does: the pressed button becomes the selected object.
    void press(const std::string& button) {
        Button* b = get<Button>(button);
        ASSERT_NE(b, nullptr) << button;
        for (Transform* t = &b->transform(); t && menu(); t = t->parent())
            for (std::size_t i = 0; i < menu()->Refrences.size(); ++i)
                if (menu()->Refrences[i].get() == &t->game_object() && !t->game_object().active_self())
                    menu()->EnablePanel(static_cast<int>(i));
        EXPECT_TRUE(b->press()) << button << " did not take the press";
    }
    // Every mission of the menu's lists unlocked.
    static void unlock_all() {
        Store& s = store();
        for (int n = 1; n <= 10; ++n) {
            s.set_string(keys::numbered(keys::LevelPrefix, n), keys::Done);
            s.set_string(keys::numbered(keys::ChallengePrefix, n), keys::Done);
            s.set_string(keys::numbered(keys::StillLevelPrefix, n), keys::Done);
            s.set_string(keys::numbered(keys::ZombieLevelPrefix, n), keys::Done);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }

private:
    static GameObject& child(Engine& e, GameObject& parent, const std::string& name, bool active = true) {
        GameObject& o = e.create_object(name, &parent.transform());
        o.set_active(active);
        return o;
    }
    // A list of mission buttons named first..last under a panel, bound to `op`, with lock markers.
    static void mission_list(Engine& e, GameObject& panel, int first, int last, const char* prefix, const char* op,
                             std::vector<Ref<Button>>& buttons, std::vector<Ref<GameObject>>* markers) {
        for (int n = first; n <= last; ++n) {
            GameObject& b = child(e, panel, std::to_string(n));
            b.set_name(std::to_string(n));
            auto* button = b.add_component<Button>();
            if (op) button->on_click.add([op] { MenuManager::Instance()->game_object().send_message(op); });
            if (n > 1) buttons.emplace_back(button);
            if (markers && n > 1) markers->emplace_back(&child(e, b, std::string(prefix) + " Lock " + std::to_string(n)));
        }
    }

    void build_menu(Engine& e) {
        GameObject& canvas = e.create_object("Canvas");
        GameObject& managers = e.create_object("Managers");
        auto* m = managers.add_component<MenuManager>();
        m->LockLevel = true;
        m->moreGameUrl = "https://example.com/more";
        std::vector<GameObject*> panel;
        for (int i = 0; i < 13; ++i) {
            panel.push_back(&child(e, canvas, "Panel " + std::to_string(i), false));
            m->Refrences.emplace_back(panel.back());
        }
        m->Weapons = &child(e, canvas, "Weapons", false);
        m->XPBar = child(e, *panel[0], "XP Bar").add_component<Image>();
        auto* rewards = e.create_object("Rewards").add_component<Rewards>();
        rewards->RewardsList = reward_table();
        m->RewardData = rewards;
        m->_RamData = child(e, *panel[6], "Ram").add_component<Text>();
        GameObject& sound = child(e, *panel[6], "Sound");
        sound.add_component<Image>();
        child(e, sound, "Sound Label").add_component<Text>();
        m->Sound = &sound;
        m->SoundOn = assets().sprite("sound-on");
        m->SoundOff = assets().sprite("sound-off");
        for (int q = 0; q < 2; ++q) m->CurrentQualityActive.emplace_back(&child(e, *panel[6], "Quality Marker " + std::to_string(q)));
        m->QualitySwitchInProgress = &child(e, *panel[6], "Quality Notice", false);
        m->VideoNotAvailable = &child(e, canvas, "No Video", false);
        for (int p = 0; p < 2; ++p) m->Particles.emplace_back(&child(e, canvas, "Particles " + std::to_string(p), false));

        mission_list(e, *panel[2], 1, 6, "Level", "SetLevelInfo", m->Levels, &m->LevelsArrow);
        mission_list(e, *panel[11], 1, 8, "Still", "SelectStillLevel", m->StillLevels, &m->LevelsArrowStillLevels);
        mission_list(e, *panel[12], 1, 10, "Zombie", "SelectZombieLevel", m->ZombieLevels, &m->LevelsArrowZombie);
        for (int c = 0; c < 10; ++c) {
            GameObject& b = child(e, *panel[4], "Challenge " + std::to_string(c));
            auto* button = b.add_component<Button>();
            button->on_click.add([c] { MenuManager::Instance()->SaveChallengeMode(c); });
            for (const char* part : {"Highlight", "Lock", "Detail", "Event Name"}) child(e, b, part);
            if (c > 0) m->Challenges.emplace_back(button);
        }
        for (int l = 1; l <= 6; ++l) m->Objectives.push_back("Campaign objective " + std::to_string(l));
        for (int c = 0; c < 10; ++c) m->ChallengeObjectives.push_back("Challenge objective " + std::to_string(c));
        for (int s = 1; s <= 8; ++s) m->StillObjectives.push_back("Still objective " + std::to_string(s));
        for (int z = 1; z <= 10; ++z) m->ZombieObjectives.push_back("Zombie objective " + std::to_string(z));
        for (const std::string& g : gun_names) m->Guns.push_back(assets().sprite("gun " + g));
        m->CurrentGunName = gun_names;

        GameObject& briefing = *panel[3];
        m->ObjectiveTarget = child(e, briefing, "Objective").add_component<Text>();
        m->CurrentGunImg = child(e, briefing, "Gun Picture").add_component<Image>();
        m->CurrentGunText = child(e, briefing, "Gun Name").add_component<Text>();
        m->LevelReward = child(e, briefing, "Reward").add_component<Text>();
        m->Xp = child(e, briefing, "XP").add_component<Text>();
        m->ChallengeReward = child(e, *panel[4], "Challenge Reward").add_component<Text>();
        m->ChallengeXp = child(e, *panel[4], "Challenge XP").add_component<Text>();
        m->LevelStartButton = &child(e, briefing, "Start Level", false);
        m->ChallengeStartButton = &child(e, briefing, "Start Challenge", false);
        m->StillMissionsStartButton = &child(e, briefing, "Start Still", false);
        m->ZombieStartButton = &child(e, briefing, "Start Zombie", false);
    }
};

}  // namespace vt::game::test
