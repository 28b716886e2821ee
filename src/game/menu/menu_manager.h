#pragma once
// The main menu: one screen of full-size panels (Refrences), exactly one shown at a time, and the
// mission half of the menu (lock displays, briefings, launches).
//
// Panels by index: 0 main, 1 mode selection, 2 campaign list, 3 briefing, 4 challenge list,
// 5 loading notice, 6 a panel reached from the main panel, 7 weapon shop (the only one that shows
// the 3D gun display), 10 shown when going back from the main panel, 11 still-mission list,
// 12 zombie list. Other indices are the scene's own.
//
// The back button is one counter, not a stack: CurrentActivePanel is the panel back leads to,
// plus one. Every operation that opens a panel leaves it where back returns to the panel the
// player came from; the scene binds the rest (see the menu scene).
//
// Start-up (when created) applies the stored settings (sound, quality chosen by the device's
// memory), fills the experience bar, reopens the mission list of the mode the player comes home
// from, and applies the mission locks. A restart of campaign level 5 from a mission comes back
// through here and relaunches the level by itself. A player who has not done the tutorial
// ("TutorialDone" absent: a first start, or the settings' replay, which deletes the tutorial's
// keys and reloads the menu) is taken from the start-up to campaign level 1's map, which plays
// the tutorial; the tutorial writes the keys when it is completed or skipped.
//
// Launches write the mode, the mission key and the weather into the progress store, show the
// loading notice and load the map 0.8 s (game time) after the start button.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "game/gameplay/rewards.h"
#include "game/scripting/zu_behaviour.h"

namespace vt {
class Button;
class Image;
class SoundSource;
class Text;
}  // namespace vt

namespace vt::game {

// The panels, settings and links of the menu, in their declaration order.
struct MenuPanelFields {
    std::vector<Ref<GameObject>> Refrences;  // the panels, by panel index
    std::int32_t CurrentActivePanel = 0;     // the back counter
    Ref<GameObject> Weapons;                 // the 3D gun display, shown exactly while panel 7 is
    Ref<Image> XPBar;
    Ref<Rewards> RewardData;
    Ref<Text> _RamData;
    std::string moreGameUrl;
    Ref<SoundSource> ClickSource;
    std::shared_ptr<const SoundClip> ClickSound;
    Ref<GameObject> Sound;                   // the sound toggle: an image with a child label
    std::shared_ptr<Sprite> SoundOn;
    std::shared_ptr<Sprite> SoundOff;
    std::vector<Ref<GameObject>> Particles;
    bool LockLevel = false;                  // apply the mission locks at start-up
    float CurrentXp = 0.f;
    std::int32_t CurrentCash = 0;
    std::int32_t CurrentActiveQualityIndex = 0;
    std::vector<Ref<GameObject>> CurrentQualityActive;  // one marker per quality level
    Ref<GameObject> QualitySwitchInProgress;
    Ref<GameObject> VideoNotAvailable;
};
BOOST_DESCRIBE_STRUCT(MenuPanelFields, (),
                      (Refrences, CurrentActivePanel, Weapons, XPBar, RewardData, _RamData, moreGameUrl, ClickSource,
                       ClickSound, Sound, SoundOn, SoundOff, Particles, LockLevel, CurrentXp, CurrentCash,
                       CurrentActiveQualityIndex, CurrentQualityActive, QualitySwitchInProgress, VideoNotAvailable))

// The mission lists, the briefing and the selection, in their declaration order. Campaign, still
// and zombie buttons carry their mission number as their object name; the lists hold the buttons
// of missions 2 and up (challenge indices 1 and up), the first of each family is always open.
// A picture of a map scene in a weather (-1: any weather, for the maps whose missions keep the
// stored one).
struct MapPictureEntry {
    std::int32_t Scene = 0;
    std::int32_t Weather = -1;
    std::shared_ptr<Sprite> Picture;
};
BOOST_DESCRIBE_STRUCT(MapPictureEntry, (), (Scene, Weather, Picture))

struct MissionSelectionFields {
    std::int32_t CurrentSelectedLevel = 0;       // campaign level of the briefing, 1-based
    std::vector<std::string> Objectives;         // by level - 1
    std::vector<Ref<Button>> Levels;             // levels 2, 3, ...
    std::vector<Ref<GameObject>> LevelsArrow;    // their lock markers
    std::vector<std::shared_ptr<Sprite>> Guns;   // gun pictures, by gun index
    Ref<Text> ObjectiveTarget;                   // typed out by the TextTypewriter on its object
    Ref<Image> CurrentGunImg;
    Ref<Text> CurrentGunText;
    std::vector<std::string> CurrentGunName;     // by gun index
    Ref<Text> LevelReward;
    Ref<Text> Xp;
    Ref<GameObject> LevelStartButton;
    std::vector<Ref<Button>> Challenges;         // challenge indices 1, 2, ...
    Ref<Text> ChallengeReward;
    Ref<Text> ChallengeXp;
    Ref<GameObject> ChallengeStartButton;
    std::vector<std::string> ChallengeObjectives;  // by challenge index
    std::int32_t CurrentSelectedStillMission = 0;
    std::vector<Ref<Button>> StillLevels;
    std::vector<Ref<GameObject>> LevelsArrowStillLevels;
    std::vector<std::string> StillObjectives;    // by mission - 1
    Ref<GameObject> StillMissionsStartButton;
    // What a still mission needs of the gun: the reach of its farthest target, in metres, and the
    // range of each gun by gun index (the gun table's). A gun that falls short opens the shop's
    // step for the still missions' rifle instead of the briefing; 0 or no range: no check.
    float StillMissionReach = 0.f;
    std::vector<float> GunRanges;
    std::int32_t CurrentSelectedZombieMission = 0;
    std::vector<Ref<Button>> ZombieLevels;
    std::vector<Ref<GameObject>> LevelsArrowZombie;
    std::vector<std::string> ZombieObjectives;   // by mission - 1
    Ref<GameObject> ZombieStartButton;
    std::int32_t CurrentClickedIndex = 0;        // the campaign level of the briefing again
    std::int32_t index = 0;                      // challenge index of the briefing
    // A picture of each map as a mission shows it (its scene and weather), and the briefing's
    // picture of the picked mission's map.
    std::vector<MapPictureEntry> MapPictures;
    Ref<Image> MapPicture;
};
BOOST_DESCRIBE_STRUCT(MissionSelectionFields, (),
                      (CurrentSelectedLevel, Objectives, Levels, LevelsArrow, Guns, ObjectiveTarget, CurrentGunImg,
                       CurrentGunText, CurrentGunName, LevelReward, Xp, LevelStartButton, Challenges,
                       ChallengeReward, ChallengeXp, ChallengeStartButton, ChallengeObjectives,
                       CurrentSelectedStillMission, StillLevels, LevelsArrowStillLevels, StillObjectives,
                       StillMissionsStartButton, StillMissionReach, GunRanges, CurrentSelectedZombieMission,
                       ZombieLevels, LevelsArrowZombie,
                       ZombieObjectives, ZombieStartButton, CurrentClickedIndex, index, MapPictures, MapPicture))

class MenuManager : public ZU::ZU_Behaviour, public MenuPanelFields, public MissionSelectionFields {
public:
    static constexpr int kMainPanel = 0;
    static constexpr int kModePanel = 1;
    static constexpr int kCampaignPanel = 2;
    static constexpr int kBriefingPanel = 3;
    static constexpr int kChallengePanel = 4;
    static constexpr int kLoadingPanel = 5;
    static constexpr int kFromMainPanel = 6;
    static constexpr int kShopPanel = 7;
    static constexpr int kBackFromMainPanel = 10;
    static constexpr int kStillPanel = 11;
    static constexpr int kZombiePanel = 12;
    static constexpr float kLaunchDelay = 0.8f;
    static constexpr float kQualityNoticeTime = 3.f;
    static constexpr float kVideoNoticeTime = 1.5f;
    static constexpr float kRestartDelay = 0.05f;
    static constexpr int kLowEndMemoryMb = 2500;
    static constexpr float kXpPerBar = 1000.f;
    static constexpr float kFreshXp = 5.f;
    static constexpr int kChallengeCount = 10;  // challenge indices 0..9 can be started

    // The menu's manager, searched for once when none is cached or the cached one is gone.
    static MenuManager* Instance();

    // --- panels and the back counter -----------------------------------------------------------
    // Shows panel `index` only (an index outside Refrences: a log line, nothing changes).
    void EnablePanel(int index);
    void Back();
    void PanelIncrement();
    void SetManualActivePanel(int index);
    void BackFromModeHandle();

    // --- settings, notices, links --------------------------------------------------------------
    void AudioControl();
    // Applies and stores a quality level (one the platform does not have: a log line, nothing).
    void SwitchQuality(int index);
    void DisableSettingChangeMessage();
    void ActiveParticles(float index);
    void VideoNotAvailableActive();
    void VideoNotAvailableDeActive();
    void ShowTutorial();
    void MoreGames();
    void Exit();

    // --- mission locks, selection, briefings and launches ---------------------------------------
    void LevelStatus();
    void StillLevelStatus();
    void ChallengeStatus();
    void ZombieLevelStatus();
    // Writes "Mode" (values outside 0..3 name no mode: a log line, nothing written).
    void SetMode(int index);
    void StillMissionMode();
    void EnableSurvivalMode();
    // Briefings. The mission number comes from the name of the button just pressed; a name that
    // is not a mission number (not decimal, below 1) opens nothing.
    void SetLevelInfo();
    void SaveChallengeMode(int Currentindex);  // indices outside 0..9 open nothing
    void SelectZombieLevel();
    void SelectStillLevel();
    void UpdateGunSprite();
    void CompleteObjectiveTypeOnWeaponClick();
    // Start buttons: each schedules its launch kLaunchDelay later.
    void SelectLevel();
    void StartChallenge();
    void ZombieStart();
    void StartStillMissions();
    // Launches.
    void LateSelectLevel();
    void LateStartChallenge();
    void LateZombieStart();
    void LateStartStillMissions();

    void awake() override;

    BOOST_DESCRIBE_CLASS(MenuManager, (ZU::ZU_Behaviour, MenuPanelFields, MissionSelectionFields),
                         (EnablePanel, Back, PanelIncrement, SetManualActivePanel, BackFromModeHandle, AudioControl,
                          SwitchQuality, DisableSettingChangeMessage, ActiveParticles, VideoNotAvailableActive,
                          VideoNotAvailableDeActive, ShowTutorial, MoreGames, Exit, LevelStatus, StillLevelStatus,
                          ChallengeStatus, ZombieLevelStatus, SetMode, StillMissionMode, EnableSurvivalMode,
                          SetLevelInfo, SaveChallengeMode, SelectZombieLevel, SelectStillLevel, UpdateGunSprite,
                          CompleteObjectiveTypeOnWeaponClick, SelectLevel, StartChallenge, ZombieStart,
                          StartStillMissions, LateSelectLevel, LateStartChallenge, LateZombieStart,
                          LateStartStillMissions),
                         (), ())

private:
    enum class StartButton { Campaign, Challenge, Still, Zombie };

    GameObject* panel(int index) const;
    bool panel_showing(int index) const;
    void apply_sound_display(bool on);
    Text* sound_label() const;
    void restart_campaign_level_five();
    void start_tutorial();
    // Whether the selected gun reaches a still mission's targets; when not, the shop's rifle step
    // is shown (with back leading to the still-mission list) and the answer is false.
    bool still_gun_check();

    // Briefing parts.
    void fill_campaign_briefing(std::int32_t level);
    void show_reward(std::int64_t entry_index, Text* reward_extra = nullptr, Text* xp_extra = nullptr);
    void type_objective(const std::vector<std::string>& texts, std::int64_t entry, const char* list_name);
    void show_gun();
    // The briefing's picture of the map in this scene and weather.
    void show_map(int scene, int weather);
    void show_start_button(StartButton which);
    void open_briefing(int list_panel, const std::vector<std::string>& objectives, std::int64_t entry,
                       const char* list_name, StartButton which);
    // The mission number on the name of the button just pressed; 0 when it carries none.
    std::int32_t pressed_mission_number(const char* family) const;
};

}  // namespace vt::game
