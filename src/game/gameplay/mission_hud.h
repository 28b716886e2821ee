#pragma once
// The mission's read-outs over the player's HUD, refreshed after every frame's updates:
// - health: the player's hit points as a number beside the bar;
// - the gun in hand: its icon (GunIcons, by inventory slot) beside the ammunition read-out;
// - the count of what is left to kill, labelled by the mode: "ENEMIES LEFT" in a campaign level,
//   "TARGETS LEFT" in a still mission, "ZOMBIES LEFT" with "WAVE n" in a zombie mission (whose
//   wave counters write no read-out of their own), and the challenge's measure beside the
//   challenge display, which shows only in a challenge that counts something (from 0 before the
//   first count); in still and zombie missions the HUD shows the counter while their
//   content's counter plays (the mode set-up hides the level's counter in those modes);
// - the objective line's backplate, shown while the line says something;
// - a marker over each target of the still mission that is alive and in front of the camera;
// - the kill feed: "HEADSHOT" for a head hit and "LONG SHOT 142 M" for a kill from the
//   long-range distance on, shown for a few seconds of real time and fading;
// - the prompts: "RELOAD" when the clip is empty or low with rounds in reserve, "NO AMMO" when
//   none are left, "LOW HEALTH" below a third of full health.
// Prompts and the feed stand on backplates (their parents), shown only while there is something to
// say. Texts are rewritten only when what they say changes, into storage they keep.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "framework/player_agent.h"
#include "game/gameplay/weapon_access.h"

namespace vt {
class Camera;
}

namespace vt::game {

class EnemyCountManager;
class StatsController;

// What the ammunition prompt says.
enum class AmmoPrompt { none, reload, no_ammo };

// The ammunition prompt for a weapon: nothing without a firearm or while reloading; "NO AMMO"
// when neither clip nor reserve holds a round; "RELOAD" when a clip is empty or at a quarter or
// less (at least one round) and the reserve can refill it.
[[nodiscard]] AmmoPrompt ammo_prompt(const WeaponAmmo& ammo);
[[nodiscard]] std::string_view prompt_text(AmmoPrompt prompt);

// Where the marker of a target at this point shows on the camera's screen (pixels from the
// bottom-left corner); false when the point is behind the camera or outside its view.
[[nodiscard]] bool target_mark_place(const Camera& camera, const Vec3& point, Vec2& screen);

class MissionHud : public Behaviour {
public:
    static constexpr float kLowHealthFraction = 1.f / 3.f;
    static constexpr float kFeedShown = 2.f;    // real seconds at full strength
    static constexpr float kFeedFade = 1.f;     // then fading out
    static constexpr float kFeedPlateAlpha = 0.63f;
    static constexpr float kMarkHeight = 2.2f;  // the marker's point above the target's feet

    Ref<PlayerAgent> player;           // none: the scene's
    Ref<Text> HealthText;
    Ref<Image> GunIcon;                // none: GunIconPath below the player's HUD canvas
    std::string GunIconPath = "Ammo Plate/Gun Icon";
    std::vector<std::shared_ptr<Sprite>> GunIcons;  // by inventory slot - 1
    Ref<GameObject> EnemyCounter;      // the kill counter's group
    Ref<Text> CounterText;             // its read-out (remaining/total)
    Ref<Text> CounterLabel;
    Ref<Text> WaveText;
    Ref<GameObject> ChallengeGroup;    // the challenge display's group
    Ref<Text> ChallengeDisplay;
    Ref<Text> ChallengeLabel;
    Ref<Text> ObjectiveLine;
    Ref<GameObject> ObjectiveBack;
    Ref<RectLayout> MarkLayer;         // full-screen layer that holds the targets' markers
    std::shared_ptr<Sprite> MarkIcon;
    Vec2 MarkSize{36.f, 36.f};
    Ref<Text> Feed;
    Ref<Text> AmmoPromptText;
    Ref<Text> HealthPromptText;

    void start() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(MissionHud, (),
                         (player, HealthText, GunIcon, GunIconPath, GunIcons, EnemyCounter, CounterText, CounterLabel, WaveText, ChallengeGroup,
                          ChallengeDisplay, ChallengeLabel,
                          ObjectiveLine, ObjectiveBack, MarkLayer, MarkIcon, MarkSize, Feed, AmmoPromptText,
                          HealthPromptText),
                         (), ())

private:
    void find_counter();
    void show_health();
    void show_gun();
    void show_counter();
    void show_marks();
    void show_feed();
    void show_prompts();
    void build_marks();
    WeaponAmmo weapon_ammo();

    std::int32_t mode_ = 0;
    std::int32_t mission_ = 0;
    std::uint64_t found_at_ = ~std::uint64_t{0};
    Ref<EnemyCountManager> counter_;
    Ref<StatsController> stats_;
    Ref<Behaviour> weapon_;
    std::vector<EnemyCountManager*> found_;
    std::vector<Ref<Image>> marks_;
    std::string buffer_;
    int shown_health_ = -1;
    int shown_slot_ = -1;
    int shown_remaining_ = -1;
    int shown_total_ = -1;
    std::int32_t seen_head_shots_ = 0;
    std::int32_t seen_kills_ = 0;
    float feed_at_ = -100.f;
    bool challenge_shown_ = false;
};

}  // namespace vt::game
