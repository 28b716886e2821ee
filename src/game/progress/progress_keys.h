#pragma once
// The progress store's key schema: every key name the game reads or writes is defined here, once,
// and the numbered families ("Level3", "WeaponIsUnlock0") are built with one helper.
#include <cstdint>
#include <string>
#include <string_view>

namespace vt::game::keys {

// Mission selection.
inline constexpr std::string_view Mode = "Mode";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view CurrentChallenge = "CurrentChallenge";
inline constexpr std::string_view CurrentStillLevel = "CurrentStillLevel";
inline constexpr std::string_view CurrentZombieLevel = "CurrentZombieLevel";
inline constexpr std::string_view CurrentWeather = "CurrentWeather";

// Economy.
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view CurrentXP = "CurrentXP";

// Unlock flags: the prefixes of the numbered families, and the one fixed flag.
inline constexpr std::string_view LevelPrefix = "Level";
inline constexpr std::string_view ChallengePrefix = "Challenge";
inline constexpr std::string_view StillLevelPrefix = "StillLevel";
inline constexpr std::string_view ZombieLevelPrefix = "ZombieLevel";
inline constexpr std::string_view ChallegeUnlock = "ChallegeUnlock";  // spelled as stored

// Weapons.
inline constexpr std::string_view CurrentSelectedGun = "CurrentSelectedGun";
inline constexpr std::string_view WeaponIsUnlockPrefix = "WeaponIsUnlock";

// Settings.
inline constexpr std::string_view Audio = "Audio";
// The volumes of the music and of the sound effects, floats 0..1; absent means 1.
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";
inline constexpr std::string_view Quality = "Quality";

// Tutorial and first-run flags.
inline constexpr std::string_view Tutorial = "Tutorial";
inline constexpr std::string_view TutorialDone = "TutorialDone";
inline constexpr std::string_view CurrentlyUnlocked = "CurrentlyUnlocked";
inline constexpr std::string_view SecondTimeDone = "SecondTimeDone";
inline constexpr std::string_view TrainingDone = "TrainingDone";
inline constexpr std::string_view FirstTimeDone = "FirstTimeDone";
inline constexpr std::string_view PlayChallengeMode = "PlayChallengeMode";
inline constexpr std::string_view BuySniper = "BuySniper";
inline constexpr std::string_view ShowGeneric = "ShowGeneric";
inline constexpr std::string_view CanBuyGuns = "CanBuyGuns";

// Rating prompt.
inline constexpr std::string_view RateUsDone = "RateUsDone";
inline constexpr std::string_view Rated = "Rated";

// Values stored under the keys above.
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view UnLocked = "UnLocked";
inline constexpr std::string_view On = "On";
inline constexpr std::string_view Off = "Off";

// A numbered family's key: the prefix followed by the decimal text of n, no separator, no
// leading zeros ("Level" + 3 = "Level3"). Negative numbers are not part of any family: they give
// an empty key (which no code stores) and one log line.
std::string numbered(std::string_view prefix, std::int32_t n);

}  // namespace vt::game::keys

namespace vt::game {

// Values of "Mode".
enum class Mode : std::int32_t { Campaign = 0, Challenge = 1, Still = 2, Zombie = 3 };

// Values of "CurrentWeather".
enum class WeatherCode : std::int32_t { Snow = 0, Forest = 1, Zombie = 2 };

// Values of "Quality".
enum class QualityCode : std::int32_t { Low = 0, High = 1 };

// "Audio": anything stored other than exactly "On" means off.
bool audio_is_on(std::string_view stored);

// The unlock key written when a mission is completed, from the value of its selection key:
// campaign "CurrentLevel" L -> "Level" + (L + 1); challenge index c -> "Challenge" + (c + 1);
// still mission s -> "StillLevel" + (s + 1); zombie stored value z -> "ZombieLevel" + (z + 2).
std::string unlock_key_after(Mode mode, std::int32_t selection_value);

}  // namespace vt::game
