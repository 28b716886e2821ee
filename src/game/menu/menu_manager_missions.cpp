// The mission half of the menu: lock displays, mode entries, briefings and launches.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "engine/tween/text_typewriter.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "game/menu/menu_manager.h"
#include "game/menu/shown.h"
#include "game/menu/trainer_main_menu.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

namespace {

// Map and weather of each challenge.
struct ChallengeLaunch {
    // Scene number handed to load_scene; show_map also looks the briefing's picture up by it.
    int scene;
    // Written to the store as the current weather when the challenge launches, and used with the
    // scene to find the map's picture.
    WeatherCode weather;
};
// Indexed directly by the 0-based challenge index, so the order of the rows matters: index 7 plays
// scene 2 in the forest, index 8 scene 3 in the snow. SaveChallengeMode and LateStartChallenge
// both check the index before they read a row.
constexpr std::array<ChallengeLaunch, MenuManager::kChallengeCount> kChallengeLaunches{{
    {2, WeatherCode::Snow},   {3, WeatherCode::Forest}, {4, WeatherCode::Forest}, {3, WeatherCode::Snow},
    {2, WeatherCode::Snow},   {4, WeatherCode::Snow},   {4, WeatherCode::Forest}, {2, WeatherCode::Forest},
    {3, WeatherCode::Snow},   {2, WeatherCode::Snow},
}};

// Campaign levels 3 to 5 share map 4, level 6 is on map 3; any other level L is on map L + 1.
int campaign_scene(std::int32_t level) {
    // The special cases come before the general rule: level 1 gives scene 2 and level 2 gives 3,
    // but 4 and 5 stay on 4, and 6 goes back to 3. From level 7 the rule holds again, giving 8.
    // There is no upper limit here.
    if (level >= 3 && level <= 5) return 4;
    if (level == 6) return 3;
    return level + 1;
}

// Levels 2 and 6 are in the snow, the others in the forest.
WeatherCode campaign_weather(std::int32_t level) {
    return level == 2 || level == 6 ? WeatherCode::Snow : WeatherCode::Forest;
}

// Missions 1 to 10 go round the scenes 2, 3 and 4 in turn. Missions 3, 6 and 9 reach 4 through the
// default, as does a number outside the list, such as 11.
int zombie_scene(std::int32_t mission) {
    switch (mission) {
        case 1: case 4: case 7: case 10:
            return 2;
        case 2: case 5: case 8:
            return 3;
        default:
            return 4;
    }
}

// Odd missions from 1 to 15 play on scene 6, the rest on 5: mission 3 gives 6, while 4 and 17 give
// 5.
int still_scene(std::int32_t mission) { return mission >= 1 && mission <= 15 && mission % 2 == 1 ? 6 : 5; }


// Called once a mission is picked or launched, so that the menu's start-up no longer takes this
// player to the tutorial. Both keys are written together because start_tutorial relies on the two
// agreeing.
void write_tutorial_done() {
    Store& s = store();
    s.set_string(keys::Tutorial, keys::Done);
    s.set_string(keys::TutorialDone, keys::Done);
}

// Button j of a list unlocks with the family's key j + first; its lock marker shows the opposite.
void apply_locks(const std::vector<Ref<Button>>& buttons, const std::vector<Ref<GameObject>>& markers,
                 std::string_view prefix) {
    Store& s = store();
    for (std::size_t j = 0; j < buttons.size(); ++j) {
        // The list starts at mission 2, as mission 1 has no entry and needs no key, so button 0
        // looks for key number 2 and button 3 for number 5. Only the key's presence counts, not
        // its value.
        const bool open = s.has_key(keys::numbered(prefix, static_cast<std::int32_t>(j + 2)));
        if (Button* b = buttons[j].get()) b->interactable = open;
        // The marker list may be shorter than the button list; buttons past its end are still
        // locked or opened, just without a marker.
        if (j < markers.size()) set_shown(markers[j], !open);
    }
}

// A child that is not found is skipped, so a button may lack some of the named parts.
void set_child_shown(GameObject& parent, std::string_view name, bool shown) {
    if (Transform* child = parent.transform().find(name)) child->game_object().set_active(shown);
}

}  // namespace

// ----- locks -------------------------------------------------------------------------------------

void MenuManager::LevelStatus() { apply_locks(Levels, LevelsArrow, keys::LevelPrefix); }
void MenuManager::StillLevelStatus() { apply_locks(StillLevels, LevelsArrowStillLevels, keys::StillLevelPrefix); }
void MenuManager::ZombieLevelStatus() { apply_locks(ZombieLevels, LevelsArrowZombie, keys::ZombieLevelPrefix); }

void MenuManager::ChallengeStatus() {
    Store& s = store();
    for (std::size_t j = 0; j < Challenges.size(); ++j) {
        Button* b = Challenges[j].get();
        if (!b) continue;
        // Challenges count from 0 and the list leaves out challenge 0, hence j + 1 here where
        // apply_locks uses j + 2: entry 0 looks for key number 1.
        const bool open = s.has_key(keys::numbered(keys::ChallengePrefix, static_cast<std::int32_t>(j + 1)));
        b->interactable = open;
        GameObject& o = b->game_object();
        set_child_shown(o, "Highlight", open);
        set_child_shown(o, "Detail", open);
        set_child_shown(o, "Event Name", open);
        // The lock is shown exactly when the other three parts are hidden, so every refresh must
        // set all four.
        set_child_shown(o, "Lock", !open);
    }
}

// ----- mode entries ------------------------------------------------------------------------------

void MenuManager::SetMode(int mode) {
    if (mode < static_cast<int>(Mode::Campaign) || mode > static_cast<int>(Mode::Zombie)) {
        logf("'{}': SetMode({}) names no mode (0 campaign .. 3 zombie); \"Mode\" stays", game_object().name(), mode);
        return;
    }
    store().set_int(keys::Mode, mode);
}

void MenuManager::StillMissionMode() {
    store().set_int(keys::Mode, static_cast<std::int32_t>(Mode::Still));
    EnablePanel(kStillPanel);
    // Used here as a counter value, not as a panel to open: 2 is kModePanel + 1, so back leads to
    // the mode selection.
    CurrentActivePanel = kCampaignPanel;
}

// Only opens the list. The zombie mode itself is stored by SelectZombieLevel, once a mission is
// picked.
void MenuManager::EnableSurvivalMode() {
    EnablePanel(kZombiePanel);
    CurrentActivePanel = kCampaignPanel;
}

// ----- briefings ---------------------------------------------------------------------------------

std::int32_t MenuManager::pressed_mission_number(const char* family) const {
    // The number is read from the event system's selected object, so this must run while the
    // pressed button is still the selected one.
    GameObject* pressed = event_system().selected();
    if (!pressed) {
        logf("'{}': no {} button was pressed; no briefing", game_object().name(), family);
        return 0;
    }
    const std::string& name = pressed->name();
    std::int32_t n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole name has to be the number: "12" gives 12, while "12a" stops early, "+3" does not
    // parse, a number too large for 32 bits reports an error and "0" is below 1. All of these
    // return 0, which callers take as no pick.
    if (ec != std::errc() || end != name.data() + name.size() || n < 1) {
        logf("'{}': the {} button '{}' carries no mission number; no briefing", game_object().name(), family, name);
        return 0;
    }
    return n;
}

void MenuManager::show_reward(std::int64_t entry_index, Text* reward_extra, Text* xp_extra) {
    const Rewards::Data* entry = nullptr;
    if (const Rewards* table = RewardData.get())
        entry = table->entry(entry_index);
    else
        logf("'{}': no reward table; the briefing shows no reward", game_object().name());
    // Without an entry both texts are empty and are still written below, so the reward of an
    // earlier briefing does not stay on screen.
    const std::string coins = entry ? number_text(entry->BonusReward) : std::string();
    const std::string xp = entry ? number_text(entry->Xp) : std::string();
    // The family's extra labels get the same text as the shared ones. They are null for families
    // that have none, and null labels are skipped.
    for (Text* t : {LevelReward.get(), reward_extra})
        if (t) t->set_text(coins);
    for (Text* t : {Xp.get(), xp_extra})
        if (t) t->set_text(xp);
}

void MenuManager::type_objective(const std::vector<std::string>& texts, std::int64_t entry, const char* list_name) {
    Text* label = ObjectiveTarget.get();
    if (!label) return;
    std::string_view text;
    // The entry is 0-based and signed, so a negative one is caught before the cast to an unsigned
    // index.
    if (entry >= 0 && entry < static_cast<std::int64_t>(texts.size()))
        text = texts[static_cast<std::size_t>(entry)];
    else
        logf("'{}': {} has no entry {} (it has {}); the objective stays empty", game_object().name(), list_name, entry,
             texts.size());
    GameObject& o = label->game_object();
    // The typewriter is added to the label's object on first use and found there by later
    // briefings, so one object does not collect several writing to the same label.
    auto* writer = o.get_component<TextTypewriter>();
    if (!writer) {
        writer = o.add_component<TextTypewriter>();
        writer->label = label;
    }
    writer->type(text);
}

void MenuManager::show_gun() {
    // Read from the store on every call, so a gun chosen since the last briefing is picked up; gun
    // 0 stands in when none is stored.
    const std::int32_t g = store().get_int(keys::CurrentSelectedGun, 0);
    if (g >= 0 && g < static_cast<std::int32_t>(Guns.size())) {
        if (Image* picture = CurrentGunImg.get()) picture->sprite = Guns[static_cast<std::size_t>(g)];
    } else {
        logf("'{}': no gun picture {} (Guns has {})", game_object().name(), g, Guns.size());
    }
    // Checked apart from the picture, because the two lists may differ in length. A gun missing
    // from one list leaves that part of the display as it was and still updates the other.
    if (g >= 0 && g < static_cast<std::int32_t>(CurrentGunName.size())) {
        if (Text* name = CurrentGunText.get()) name->set_text(CurrentGunName[static_cast<std::size_t>(g)]);
    } else {
        logf("'{}': no gun name {} (CurrentGunName has {})", game_object().name(), g, CurrentGunName.size());
    }
}

void MenuManager::show_map(int scene, int weather) {
    Image* picture = MapPicture.get();
    if (!picture) return;
    const auto entry = std::find_if(MapPictures.begin(), MapPictures.end(), [&](const MapPictureEntry& e) {
        // The first match wins, so an entry for one exact weather must come before an any-weather
        // entry of the same scene to be used. Entries without a picture are passed over, which
        // lets a later match serve.
        return e.Scene == scene && (e.Weather < 0 || e.Weather == weather) && e.Picture;
    });
    if (entry == MapPictures.end()) {
        logf("'{}': no picture of the map in scene {} in weather {}", game_object().name(), scene, weather);
        // Hidden rather than left alone, since the image may still hold the map of the mission
        // picked before.
        picture->game_object().set_active(false);
        return;
    }
    picture->sprite = entry->Picture;
    // Needed because an earlier pick without a picture may have hidden the object.
    picture->game_object().set_active(true);
}

// Refreshes the gun part of a briefing alone; reward, objective and map stay as the pick left
// them.
void MenuManager::UpdateGunSprite() { show_gun(); }
void MenuManager::CompleteObjectiveTypeOnWeaponClick() { show_gun(); }

// Only the picked family's start button shows, so that the start of the briefing on screen is
// the one that launches.
void MenuManager::show_start_button(StartButton which) {
    set_shown(LevelStartButton, which == StartButton::Campaign);
    set_shown(ChallengeStartButton, which == StartButton::Challenge);
    set_shown(StillMissionsStartButton, which == StartButton::Still);
    set_shown(ZombieStartButton, which == StartButton::Zombie);
}

// The campaign briefing's contents, without the panel switch, the back counter and the start button.
void MenuManager::fill_campaign_briefing(std::int32_t level) {
    // Both fields hold the same 1-based level. LateSelectLevel launches from CurrentSelectedLevel,
    // so this line decides what the start button loads.
    CurrentClickedIndex = CurrentSelectedLevel = level;
    show_reward(reward_index(Mode::Campaign, level));
    type_objective(Objectives, static_cast<std::int64_t>(level) - 1, "Objectives");
    show_gun();
    // Scene and weather come from the same two functions that LateSelectLevel uses, so the picture
    // matches the map that will load.
    show_map(campaign_scene(level), static_cast<int>(campaign_weather(level)));
}

// The briefing of a challenge, still or zombie pick: back returns to the family's list.
void MenuManager::open_briefing(int list_panel, const std::vector<std::string>& objectives, std::int64_t entry,
                                const char* list_name, StartButton which) {
    EnablePanel(kBriefingPanel);
    // Set outright instead of counted up, so the result does not depend on the earlier value: for
    // the challenge list, panel 4, the counter becomes 5 and back leads to 4.
    CurrentActivePanel = list_panel + 1;
    type_objective(objectives, entry, list_name);
    show_gun();
    show_start_button(which);
}

void MenuManager::SetLevelInfo() {
    const std::int32_t level = pressed_mission_number("campaign");
    // Leaves before the counter moves, so a press without a valid number does not upset the back
    // button.
    if (level == 0) return;
    // Counts on the campaign list being open with the counter at 2 (back to panel 1). It becomes
    // 3, and back then returns to the list, panel 2.
    ++CurrentActivePanel;
    EnablePanel(kBriefingPanel);
    fill_campaign_briefing(level);
    show_start_button(StartButton::Campaign);
}

void MenuManager::SaveChallengeMode(int c) {
    if (c < 0 || c >= kChallengeCount) {
        logf("'{}': there is no challenge {} (0..{}); no briefing", game_object().name(), c, kChallengeCount - 1);
        return;
    }
    // LateStartChallenge reads this field to choose the map, not the stored key.
    index = c;
    store().set_int(keys::CurrentChallenge, c);
    show_reward(reward_index(Mode::Challenge, c), ChallengeReward.get(), ChallengeXp.get());
    const ChallengeLaunch& launch = kChallengeLaunches[static_cast<std::size_t>(c)];
    show_map(launch.scene, static_cast<int>(launch.weather));
    open_briefing(kChallengePanel, ChallengeObjectives, c, "ChallengeObjectives", StartButton::Challenge);
}

void MenuManager::SelectZombieLevel() {
    const std::int32_t m = pressed_mission_number("zombie");
    if (m == 0) return;
    CurrentSelectedZombieMission = m;
    Store& s = store();
    // The store holds the mission 0-based, the field above 1-based: mission 4 is stored as 3.
    // Still missions are stored as they are numbered, so the two keys must not be read alike.
    s.set_int(keys::CurrentZombieLevel, m - 1);
    s.set_int(keys::CurrentWeather, static_cast<std::int32_t>(WeatherCode::Zombie));
    s.set_int(keys::Mode, static_cast<std::int32_t>(Mode::Zombie));
    write_tutorial_done();
    show_reward(reward_index(Mode::Zombie, m));
    show_map(zombie_scene(m), static_cast<int>(WeatherCode::Zombie));
    open_briefing(kZombiePanel, ZombieObjectives, static_cast<std::int64_t>(m) - 1, "ZombieObjectives",
                  StartButton::Zombie);
}

// A still mission is shot from afar: the starting pistol does not reach its targets and the
// mission could never end. Such a gun leads to the shop's step for the still missions' rifle
// rather than to a mission that cannot be won.
bool MenuManager::still_gun_check() {
    const std::int32_t g = store().get_int(keys::CurrentSelectedGun, 0);
    // A reach of 0 turns the check off, so every gun passes.
    if (StillMissionReach <= 0.f) return true;
    if (g < 0 || g >= static_cast<std::int32_t>(GunRanges.size())) {
        logf("'{}': no range for gun {} (GunRanges has {}); the still mission is not checked", game_object().name(), g,
             GunRanges.size());
        // A gun without a known range is let through, so a table that is too short does not lock
        // the player out of the still missions.
        return true;
    }
    const float range = GunRanges[static_cast<std::size_t>(g)];
    // A range equal to the reach is enough.
    if (range >= StillMissionReach) return true;
    logf("the selected gun reaches {} m, the still missions' targets stand up to {} m away: the shop's rifle step",
         number_text(range), number_text(StillMissionReach));
    // The hints object shows the rifle step when there is one; otherwise the plain shop panel
    // opens, so the player ends up at a panel either way.
    if (TrainerMainMenu* hints = TrainerMainMenu::Instance())
        hints->ShowSniperStep();
    else
        EnablePanel(kShopPanel);
    CurrentActivePanel = kStillPanel + 1;  // back returns to the still-mission list
    return false;
}

void MenuManager::SelectStillLevel() {
    const std::int32_t m = pressed_mission_number("still mission");
    if (m == 0) return;
    // Comes before anything is stored, so a pick refused for its gun leaves the selected mission,
    // the mode and the tutorial keys unchanged.
    if (!still_gun_check()) return;
    CurrentSelectedStillMission = m;
    Store& s = store();
    // Stored 1-based, the same number as on the button.
    s.set_int(keys::CurrentStillLevel, m);
    s.set_int(keys::Mode, static_cast<std::int32_t>(Mode::Still));
    write_tutorial_done();
    show_reward(reward_index(Mode::Still, m));
    // A still mission has no weather of its own, so the stored one is used for the lookup; an
    // any-weather entry matches whatever that is.
    show_map(still_scene(m), store().get_int(keys::CurrentWeather, 0));
    open_briefing(kStillPanel, StillObjectives, static_cast<std::int64_t>(m) - 1, "StillObjectives",
                  StartButton::Still);
}

// ----- start buttons and launches ----------------------------------------------------------------

void MenuManager::SelectLevel() { invoke("LateSelectLevel", kLaunchDelay); }
// The delayed method is given by name as text, so renaming it means changing the string too. It
// reads the selection when it runs, not when the button is pressed.
void MenuManager::StartChallenge() { invoke("LateStartChallenge", kLaunchDelay); }
void MenuManager::ZombieStart() { invoke("LateZombieStart", kLaunchDelay); }
void MenuManager::StartStillMissions() { invoke("LateStartStillMissions", kLaunchDelay); }

void MenuManager::LateSelectLevel() {
    const std::int32_t level = CurrentSelectedLevel;
    // The field starts at 0 and picks are at least 1, so this stops a start before any pick, ahead
    // of every write to the store.
    if (level < 1) {
        logf("'{}': no campaign level was picked; nothing is launched", game_object().name());
        return;
    }
    Store& s = store();
    s.set_int(keys::CurrentLevel, level);
    // Forest is the starting value; the test further down replaces it with snow for levels 2 and
    // 6. Without this write a forest level would keep the weather of the last launch.
    s.set_int(keys::CurrentWeather, static_cast<std::int32_t>(WeatherCode::Forest));
    s.set_int(keys::Mode, static_cast<std::int32_t>(Mode::Campaign));
    write_tutorial_done();
    EnablePanel(kLoadingPanel);
    if (campaign_weather(level) == WeatherCode::Snow)
        s.set_int(keys::CurrentWeather, static_cast<std::int32_t>(WeatherCode::Snow));
    // Loading comes after all the store writes, so the mode, level and weather are in place for
    // the map.
    engine().load_scene(campaign_scene(level));
}

// The tutorial plays in campaign level 1's map, which runs it instead of the level while
// "TutorialDone" is absent; completing or skipping it writes both keys and leads to the loading
// scene, and from there to this menu. Its own key goes too, so that the two agree.
void MenuManager::start_tutorial() {
    Store& s = store();
    s.delete_key(keys::Tutorial);
    // Stores the same values as a launch of level 1, but write_tutorial_done must not be called on
    // this path: with "TutorialDone" present the map would run the level instead of the tutorial.
    s.set_int(keys::CurrentLevel, 1);
    s.set_int(keys::CurrentWeather, static_cast<std::int32_t>(WeatherCode::Forest));
    s.set_int(keys::Mode, static_cast<std::int32_t>(Mode::Campaign));
    EnablePanel(kLoadingPanel);
    log("Tutorial Start");
    engine().load_scene(campaign_scene(1));
}

void MenuManager::LateStartChallenge() {
    EnablePanel(kLoadingPanel);
    write_tutorial_done();
    if (index < 0 || index >= kChallengeCount) return;
    const ChallengeLaunch& launch = kChallengeLaunches[static_cast<std::size_t>(index)];
    // Taken from the same row as the scene, and the same row SaveChallengeMode used for the
    // picture.
    store().set_int(keys::CurrentWeather, static_cast<std::int32_t>(launch.weather));
    engine().load_scene(launch.scene);
}

void MenuManager::LateZombieStart() {
    EnablePanel(kLoadingPanel);
    // SelectZombieLevel has already stored the mode, the mission and the weather, so only the map
    // is left to choose: mission 5 loads scene 3.
    engine().load_scene(zombie_scene(CurrentSelectedZombieMission));
}

void MenuManager::LateStartStillMissions() {
    // On failure the check has already opened the shop and set the way back, so this must return
    // before the loading notice replaces that panel.
    if (!still_gun_check()) return;  // the gun was changed after the briefing
    EnablePanel(kLoadingPanel);
    // A still mission keeps the weather the last launch stored, except a zombie night's: its fog
    // and its props would hide the far targets of a rifle's valley.
    if (store().get_int(keys::CurrentWeather, 0) == static_cast<std::int32_t>(WeatherCode::Zombie))
        store().set_int(keys::CurrentWeather, static_cast<std::int32_t>(WeatherCode::Forest));
    // The scene depends on the mission number alone: mission 7 loads scene 6, mission 8 scene 5.
    engine().load_scene(still_scene(CurrentSelectedStillMission));
}

}  // namespace vt::game
