#pragma once
// What the game accepts when it reads its progress keys: for each key it reads, the type and the
// range of values it can use. A stored value outside them (left by another program, a future
// version or a damaged file) is read as absent, so the reader's default applies, with one log
// line per key; and the game's own writes stay inside them (balances saturate), so it never
// writes a value it would refuse to read.
//
//   key                      type    accepted                 why
//   "Coins"                  int     0 .. 2147483647          a balance never goes negative
//   "CurrentXP"              float   0 .. 1e9, finite         added to on every campaign completion
//   "CurrentLevel",
//   "CurrentChallenge",
//   "CurrentStillLevel",
//   "CurrentZombieLevel"     int     0 .. 1000000             mission numbers and indices; the +1 and +2
//                                                             of the unlock keys never overflow
//   "CurrentSelectedGun"     int     0 .. 6                   the seven guns of the gun table
//   "Mode", "CurrentWeather",
//   "Quality"                int     any                      every reader has a case for other values
//   "Audio"                  string  any                      anything but "On" means off
//   "MusicVolume",
//   "EffectsVolume"          float   0 .. 1                   the settings' volumes (gains)
//
// Keys read only for their presence (unlock flags, owned guns, tutorial flags) accept anything.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/store.h"

namespace vt::game {

struct KeyRange {
    std::string_view key;
    Store::Type type;
    double min;
    double max;
};

inline constexpr std::int32_t kMaxMissionValue = 1'000'000;
inline constexpr float kMaxXp = 1e9f;
inline constexpr std::int32_t kMaxGunIndex = 6;

// The key's entry of the table above, or nullptr for a key read only for its presence (or not
// read by the game).
const KeyRange* key_range(std::string_view key);

// Empty when the game can use the value under that key; otherwise why not (for the log line).
std::string check_progress_value(std::string_view key, const Store::Value& value);

// Makes a store refuse, on every read, the values the game cannot use (see above). The game's
// store is opened with it; so are the stores of tests that play the game.
void guard_progress_reads(Store& store);

// A value about to be written, brought inside the key's range (saturated; a float that is not
// finite becomes the top of the range when positive, else the bottom).
std::int32_t clamp_to_range(std::string_view key, std::int64_t value);
float clamp_to_range(std::string_view key, float value);

}  // namespace vt::game
