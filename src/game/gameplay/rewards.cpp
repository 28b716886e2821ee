/*
 * Maps a mission number to a table position and looks it up; reward_index() does no range check
 * and leaves that to entry().
 */
#include "game/gameplay/rewards.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(Rewards, "Rewards");

const Rewards::Data* Rewards::entry(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(RewardsList.size())) {
        logf("'{}': the reward table has no entry {} (it has {})", game_object().name(), index, RewardsList.size());
        return nullptr;
    }
    // Points into RewardsList, so it is valid only until the list changes.
    return &RewardsList[static_cast<std::size_t>(index)];
}

std::int64_t reward_index(Mode mode, std::int32_t mission) {
    // Widened first, so that adding 25 to a very large stored number cannot overflow.
    const std::int64_t m = mission;
    switch (mode) {
        case Mode::Campaign:
            return m - 1;
        case Mode::Challenge:
            return m + 6;
        case Mode::Zombie:
            return m + 15;
        case Mode::Still:
            return m + 25;
    }
    return -1;
}

}  // namespace vt::game
