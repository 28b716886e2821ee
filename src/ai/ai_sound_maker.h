#pragma once
// A noise the enemies can hear: a gunshot, say. `MakeSound(position)` alerts every living enemy
// within its hearing radius × `loudness` of the position (walls do not muffle it). The weapon
// calls it with its muzzle's position on every shot.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class AiSoundMaker : public Component {
public:
    float loudness = 1.0f;

    void MakeSound(glm::vec3 position);

    BOOST_DESCRIBE_CLASS(AiSoundMaker, (), (loudness, MakeSound), (), ())
};

}  // namespace vt
