#pragma once
// The player's gaze: every frame after the updates, a ray along the main camera's forward axis,
// starting as far in front of the camera as the player's chest (0.8 units up the body) is from
// it, reaching Range against layerMask. A hit object with a DetectorTag is marked seen (its action
// object shows); one that answers "OpenDoor" (a door) is asked to open. Objects and Refrences are
// designer lists the gaze does not read.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/field_types.h"
#include "framework/player_agent.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

struct ObjectsManager {
    std::string Name;
    int Tag = 0;
};
BOOST_DESCRIBE_STRUCT(ObjectsManager, (), (Name, Tag))

class Detector : public ZU::ZU_Behaviour {
public:
    static constexpr float kChestHeight = 0.8f;

    std::vector<ObjectsManager> Objects;
    std::vector<Ref<GameObject>> Refrences;
    float Range = 0.f;
    LayerMask layerMask = LayerMask::of_layer(24);
    Ref<Transform> mainCamTransform;
    Ref<PlayerAgent> player;
    std::string CurrentHitObject;

    void awake() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(Detector, (ZU::ZU_Behaviour),
                         (Objects, Refrences, Range, layerMask, mainCamTransform, player, CurrentHitObject), (), ())
};

}  // namespace vt::game
