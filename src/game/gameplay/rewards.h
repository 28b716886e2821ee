#pragma once
// The reward table: one entry per mission, holding the coins and experience its completion is
// worth. A scene (or a prefab that several scenes name) carries it on an object. Entries are
// indexed by mission:
//   campaign level L (1-based)             L - 1     (entries 0..5 for levels 1..6)
//   challenge c (0-based)                  c + 6     (6..15)
//   zombie mission m (1-based, as shown)   m + 15    (16..25)
//   still mission s (1-based)              s + 25    (26 on)
#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

class Rewards : public Component {
public:
    struct Data {
        std::string LevelName;
        std::int32_t BonusReward = 0;  // coins
        float Xp = 0.f;                // experience points
        BOOST_DESCRIBE_CLASS(Data, (), (LevelName, BonusReward, Xp), (), ())
    };

    std::vector<Data> RewardsList;

    // The entry at an index; nullptr and one log line when the table has none there.
    const Data* entry(std::int64_t index) const;

    BOOST_DESCRIBE_CLASS(Rewards, (), (RewardsList), (), ())
};

// The table index of a mission, numbered as the menu's buttons number it (see above).
std::int64_t reward_index(Mode mode, std::int32_t mission);

}  // namespace vt::game
