/*
 * Builds numbered store keys, including the one that a finished mission unlocks. A number that
 * fits no key gives an empty string and a log line, so callers must expect an empty result.
 */
#include "game/progress/progress_keys.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace vt::game::keys {

std::string numbered(std::string_view prefix, std::int32_t n) {
    if (n < 0) {
        logf("no progress key {} with the negative number {}", prefix, n);
        return {};
    }
    return fmt::format("{}{}", prefix, n);
}

}  // namespace vt::game::keys

namespace vt::game {

bool audio_is_on(std::string_view stored) { return stored == keys::On; }

std::string unlock_key_after(Mode mode, std::int32_t selection_value) {
    // Computed in 64 bits: a stored value near the top of the range must not overflow.
    auto next = [&](std::string_view prefix, std::int64_t n) {
        // Tests the sum before the cast below, which would otherwise narrow a value too large for
        // 32 bits.
        if (n < 0 || n > INT32_MAX) {
            logf("no progress key {} for the stored mission value {}", prefix, selection_value);
            return std::string();
        }
        return keys::numbered(prefix, static_cast<std::int32_t>(n));
    };
    const std::int64_t v = selection_value;
    switch (mode) {
        case Mode::Campaign:
            return next(keys::LevelPrefix, v + 1);
        case Mode::Challenge:
            return next(keys::ChallengePrefix, v + 1);
        case Mode::Still:
            return next(keys::StillLevelPrefix, v + 1);
        case Mode::Zombie:
            // Zombie moves on by 2 where the other modes move by 1: a stored 3 gives
            // "ZombieLevel5", while campaign 3 gives "Level4".
            return next(keys::ZombieLevelPrefix, v + 2);
    }
    // Reached when the enum holds a number that none of its enumerators has.
    logf("no unlock key for mode {}", static_cast<std::int32_t>(mode));
    return {};
}

}  // namespace vt::game
