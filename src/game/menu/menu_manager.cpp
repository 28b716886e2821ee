// The panel half of the menu: start-up, panels and the back counter, settings, notices, links.
// The mission half is in menu_manager_missions.cpp.
#include "game/menu/menu_manager.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_field.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/link_opener.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "game/progress/always_active.h"
#include "game/menu/shown.h"
#include "game/progress/progress_keys.h"
#include "game/progress/scene_list.h"

namespace vt::game {

VT_COMPONENT(MenuManager, "MenuManager");

namespace {

// Also the toggle's state, not just its wording: AudioControl compares the label with this text,
// so a label worded differently in the scene would read as off until apply_sound_display rewrites
// it.
constexpr std::string_view kSoundOnText = "SOUND ON";
constexpr std::string_view kSoundOffText = "SOUND OFF";

// The mission list each mode's players come home to.
int list_panel_of_mode(std::int32_t mode) {
    switch (mode) {
        case static_cast<std::int32_t>(Mode::Campaign):
            return MenuManager::kCampaignPanel;
        case static_cast<std::int32_t>(Mode::Challenge):
            return MenuManager::kChallengePanel;
        case static_cast<std::int32_t>(Mode::Still):
            return MenuManager::kStillPanel;
        case static_cast<std::int32_t>(Mode::Zombie):
            return MenuManager::kZombiePanel;
        default:
            // No list belongs to this mode; awake then leaves the panels as they are and the back
            // counter at the main panel.
            return -1;
    }
}


}  // namespace

MenuManager* MenuManager::Instance() { return SceneSingleton<MenuManager>::instance(); }

// ----- start-up ----------------------------------------------------------------------------------

void MenuManager::awake() {
    // Set ahead of the early return below, so that Instance() finds this menu during a level
    // restart too.
    SceneSingleton<MenuManager>::set_instance(this);
    Store& s = store();

    AlwaysActive* flags = AlwaysActive::Instance();
    // A restart only passes through, so it skips the rest of start-up: the counter, XP, cash,
    // quality and sound are not set up here. The flag is cleared so that the next menu start-up
    // takes the normal path.
    if (flags && flags->Fix) {
        restart_campaign_level_five();
        flags->Fix = false;
        return;
    }

    if (!s.has_key(keys::Coins)) s.set_int(keys::Coins, 0);
    device::set_pointer_confinement(PointerConfinement::confined);
    device::set_screen_sleep_timeout(DeviceSettings::kNeverSleep);
    tweens().set_default_ease(Ease::in_out_expo);

    CurrentActivePanel = kMainPanel;
    if (flags && flags->ComingFromGamePlay) {
        const std::int32_t mode = s.get_int(keys::Mode, 0);
        // The list shown and the counter differ on purpose. Back lowers the counter before it
        // shows a panel, so with kCampaignPanel stored for all four modes it opens the same panel,
        // one below kCampaignPanel, whichever list the player came home to.
        if (const int list = list_panel_of_mode(mode); list >= 0) {
            EnablePanel(list);
            CurrentActivePanel = kCampaignPanel;  // back leads to the mode selection
        }
        logf("Return From Mode {}", mode);
    } else {
        EnablePanel(kMainPanel);
        log("Fresh Start");
    }

    CurrentXp = s.get_float(keys::CurrentXP, kFreshXp);
    if (Image* bar = XPBar.get()) bar->set_fill_amount(CurrentXp / kXpPerBar);
    CurrentCash = s.get_int(keys::Coins, 0);

    if (LockLevel) {
        LevelStatus();
        StillLevelStatus();
        ChallengeStatus();
        ZombieLevelStatus();
    }

    const int memory = device::memory_mb();
    if (Text* ram = _RamData.get()) ram->set_text("Ram = " + number_text(memory));
    // The quality is chosen from the device's memory at each normal start-up and replaces the
    // stored level; a device with exactly kLowEndMemoryMb counts as low. SwitchQuality below then
    // applies it and marks it on the settings page.
    if (memory <= kLowEndMemoryMb) {
        s.set_int(keys::Quality, static_cast<std::int32_t>(QualityCode::Low));
        log("Low End Device");
    } else {
        s.set_int(keys::Quality, static_cast<std::int32_t>(QualityCode::High));
        log("Medium End Device");
    }
    SwitchQuality(s.get_int(keys::Quality, 0));

    if (!s.has_key(keys::Audio)) s.set_string(keys::Audio, keys::On);
    const bool on = audio_is_on(s.get_string(keys::Audio, keys::On));
    audio::set_paused(!on);
    // Must come before the first press of the toggle, since AudioControl reads the state back from
    // the label written here.
    apply_sound_display(on);

    // A player who has not done the tutorial (a first start, or its replay from the settings) is
    // taken to it once the settings above are in place.
    if (!s.has_key(keys::TutorialDone)) start_tutorial();
}

// The gameplay restart of campaign level 5 passes through here: the campaign list with level 5's
// briefing on top, and the level's start 0.05 s later.
void MenuManager::restart_campaign_level_five() {
    EnablePanel(kCampaignPanel);
    fill_campaign_briefing(5);
    EnablePanel(kBriefingPanel);
    // Found by name, so renaming SelectLevel means changing this string too.
    invoke("SelectLevel", kRestartDelay);
}

// ----- panels and the back counter -------------------------------------------------------------

GameObject* MenuManager::panel(int i) const {
    // Gives nullptr for an index outside the list as well as for an empty entry, so callers test
    // the result once.
    if (i < 0 || i >= static_cast<int>(Refrences.size())) return nullptr;
    return Refrences[static_cast<std::size_t>(i)].get();
}

bool MenuManager::panel_showing(int i) const {
    GameObject* p = panel(i);
    return p && p->active_self();
}

void MenuManager::EnablePanel(int i) {
    // Refused before anything is hidden; otherwise a wrong index would leave the player with no
    // panel at all.
    if (i < 0 || i >= static_cast<int>(Refrences.size())) {
        logf("'{}': no panel {} (Refrences has {}); the panels stay as they are", game_object().name(), i,
             Refrences.size());
        return;
    }
    // Everything is hidden first and the chosen panel shown last, so callers never have to close
    // the panel they leave. The weapon models follow along: visible with the shop, hidden with any
    // other panel.
    set_all_shown(Refrences, false);
    set_shown(Refrences[static_cast<std::size_t>(i)], true);
    set_shown(Weapons, i == kShopPanel);
}

void MenuManager::Back() {
    // The counter, not the visible panel, decides where Back goes. From 2 it shows panel 1, then
    // panel 0; at 0 it opens kBackFromMainPanel and sets the counter to 1, so the next Back
    // returns to panel 0.
    if (CurrentActivePanel > 0) {
        --CurrentActivePanel;
        EnablePanel(CurrentActivePanel);
    } else {
        EnablePanel(kBackFromMainPanel);
        CurrentActivePanel = 1;
    }
}

// Moves the counter without showing a panel. Back shows one less than the value left behind: after
// SetManualActivePanel(3) it opens panel 2.
void MenuManager::PanelIncrement() { ++CurrentActivePanel; }

void MenuManager::SetManualActivePanel(int i) { CurrentActivePanel = i; }

void MenuManager::BackFromModeHandle() {
    // Looks at which panel is active now, so it has to run before EnablePanel opens the shop and
    // hides the others. When none of the four is showing, the counter keeps its value.
    if (panel_showing(kChallengePanel)) {
        CurrentActivePanel = kChallengePanel;
        log("Shop Menu Opened From Challenge Screen");
    } else if (panel_showing(kStillPanel)) {
        CurrentActivePanel = kStillPanel;
        log("Shop Menu Opened From Still Missions Screen");
    } else if (panel_showing(kZombiePanel)) {
        CurrentActivePanel = kZombiePanel;
        log("Shop Menu Opened From Zombie Missions Screen");
    } else if (panel_showing(kFromMainPanel)) {
        CurrentActivePanel = kMainPanel;
        log("Shop Menu Opened From Zombie Missions Screen");
    }
}

// ----- settings ----------------------------------------------------------------------------------

Text* MenuManager::sound_label() const {
    GameObject* toggle = Sound.get();
    if (!toggle) return nullptr;
    // Only direct children are searched, and the first one with a Text wins; a label nested deeper
    // is not found.
    for (Transform* child : toggle->transform().children())
        if (Text* t = child->game_object().get_component<Text>()) return t;
    return nullptr;
}

void MenuManager::apply_sound_display(bool on) {
    if (Text* label = sound_label()) label->set_text(on ? kSoundOnText : kSoundOffText);
    if (GameObject* toggle = Sound.get())
        if (Image* picture = toggle->get_component<Image>()) picture->sprite = on ? SoundOn : SoundOff;
}

// The label's text is the toggle's state.
void MenuManager::AudioControl() {
    Text* label = sound_label();
    // Without a label the toggle reads as off, so a press resumes the sound and stores On.
    const bool was_on = label && label->text() == kSoundOnText;
    audio::set_paused(was_on);
    apply_sound_display(!was_on);
    store().set_string(keys::Audio, was_on ? keys::Off : keys::On);
}

void MenuManager::SwitchQuality(int level) {
    // A refused level stops here, before the store, the markers and the index change, so these
    // keep describing the level in use.
    if (!render_system().quality().set_level(level)) return;  // logged by the quality settings
    store().set_int(keys::Quality, level);
    set_all_shown(CurrentQualityActive, false);
    // There may be fewer markers than quality levels; a level past the last marker is still
    // applied and stored, with none shown.
    if (level < static_cast<int>(CurrentQualityActive.size()))
        set_shown(CurrentQualityActive[static_cast<std::size_t>(level)], true);
    CurrentActiveQualityIndex = level;
    // Nothing here shows the notice; this only takes it down after the delay.
    invoke("DisableSettingChangeMessage", kQualityNoticeTime);
}

void MenuManager::DisableSettingChangeMessage() { set_shown(QualitySwitchInProgress, false); }

void MenuManager::ActiveParticles(float value) {
    // Small values switch the particles on and larger ones off: 0.05 shows them, 0.5 hides them.
    const bool on = static_cast<double>(value) <= 0.08;
    set_all_shown(Particles, on);
}

// ----- notices, tutorial, links, exit ----------------------------------------------------------

void MenuManager::VideoNotAvailableActive() {
    set_shown(VideoNotAvailable, true);
    invoke("VideoNotAvailableDeActive", kVideoNoticeTime);
}

void MenuManager::VideoNotAvailableDeActive() { set_shown(VideoNotAvailable, false); }

// The replay: without the tutorial's keys the menu's next start-up leads to the tutorial again.
void MenuManager::ShowTutorial() {
    EnablePanel(kLoadingPanel);
    Store& s = store();
    // Both keys go before the scene is loaded, because the new menu's awake looks for TutorialDone
    // at its end and starts the tutorial only when it is missing.
    s.delete_key(keys::TutorialDone);
    s.delete_key(keys::Tutorial);
    engine().load_scene(scenes::Menu);
}

// The result is dropped: if the link cannot be opened, the menu simply stays as it is.
void MenuManager::MoreGames() { (void)device::open_link(moreGameUrl); }

void MenuManager::Exit() { device::quit(); }

}  // namespace vt::game
