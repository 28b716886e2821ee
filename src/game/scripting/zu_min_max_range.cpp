/*
 * Hands both ends to the random helper unsorted and keeps no state between draws.
 */
#include "game/scripting/zu_min_max_range.h"

#include "engine/core/random.h"

namespace vt::game::ZU {

float ZU_MinMaxRange::GetRandomValue() const { return random::range(rangeStart, rangeEnd); }

}  // namespace vt::game::ZU
