#pragma once
// The mission's statistics (kills, head hits, long-range kills), the challenge rules that complete
// a challenge early, the challenge counter display, and the results panel's count-up.
//
// Challenge rules ("Mode" 1, by "CurrentChallenge"):
//   0, 2, 6  complete at 3, 5, 7 head hits; the display shows the head hits
//   1        completes at 3 kills from 15 units or more (counted by the enemy health rule)
//   4        completes at the first head hit; the completion check shows the kills
//   7, 9     the display shows the health lost (the player body rule)
//   8        the display shows the current weapon's used ammunition, every frame
// The count-up animates bonus (1 s), head hits (0.7 s), total (0.5 s) and experience (0.4 s) one
// after another with scrambled characters, then shows the continue button (and the skip button
// after a failure when the device is online): 2.6 s in all.
#include <cstdint>
#include <string>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/scripting/zu_behaviour.h"

namespace vt {
class PlayerAgent;
}

namespace vt::game {

class StatsController : public ZU::ZU_Behaviour {
public:
    static constexpr float kBonusCountUp = 1.f;
    static constexpr float kHeadShotsCountUp = 0.7f;
    static constexpr float kTotalCountUp = 0.5f;
    static constexpr float kXpCountUp = 0.4f;
    static constexpr float kLongRangeDistance = 15.f;

    float LevelBonus = 0.f;
    std::int32_t TotalKills = 0;
    std::int32_t TotalHeadShots = 0;
    float TotalScore = 0.f;
    float XPGain = 0.f;
    std::int32_t _50mKills = 0;
    std::int32_t _200mKills = 0;
    Ref<Text> Bonus;
    Ref<Text> HeadShots;
    Ref<Text> Total;
    Ref<Text> XP;
    Ref<GameObject> Continue;
    Ref<GameObject> UIParent;
    Ref<Text> Display;
    Ref<PlayerAgent> Player;
    Ref<Behaviour> Gun;

    // The scene's statistics (the cached GlobalRefrence), searched for once when none is cached.
    static StatsController* Instance();

    void KillEvent();
    void HeadShotEvent();
    // A kill counted by the enemy health rule, with the enemy's distance from the player.
    void LongRangeKillCheck(float distance);
    void CheckChallengeCompletion();
    void AmmoUsed(int Total);
    void ShowResults();
    void OnMissionBonusComplete();
    void OnHeadshotsComplete();
    void OnTotalComplete();
    void ContinueEnable();
    void ShowAmmo();
    // Writes a whole number into the challenge display (health lost, counts).
    void ShowOnDisplay(std::int32_t value);
    // The kills measured by LongRangeKillCheck so far and the distance of the last one (the HUD's
    // kill feed follows them).
    std::int32_t measured_kills() const { return measured_kills_; }
    float last_kill_distance() const { return last_kill_distance_; }

    // Installs the mission's rules for every player body and weapon inventory (the health-lost
    // display, the first gun from the shop, only the guns owned carried); the last controller to
    // go takes them away again, so that bodies and inventories made after the mission keep their
    // own settings.
    void awake() override;
    void on_destroy() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(StatsController, (ZU::ZU_Behaviour),
                         (LevelBonus, TotalKills, TotalHeadShots, TotalScore, XPGain, _50mKills, _200mKills, Bonus,
                          HeadShots, Total, XP, Continue, UIParent, Display, Player, Gun, KillEvent, HeadShotEvent,
                          CheckChallengeCompletion, AmmoUsed, ShowResults, OnMissionBonusComplete,
                          OnHeadshotsComplete, OnTotalComplete, ContinueEnable, ShowAmmo),
                         (), ())

private:
    void complete_mission();
    void count_up(Text* label, const std::string& to, float seconds, void (StatsController::*next)());

    // "Mode" and "CurrentChallenge" as read at creation: no code changes them during a mission.
    std::int32_t mode_ = 0;
    std::int32_t challenge_ = -1;
    std::string display_buffer_;  // the display's next text, reused every frame
    std::int32_t measured_kills_ = 0;
    float last_kill_distance_ = 0.f;
};

}  // namespace vt::game
