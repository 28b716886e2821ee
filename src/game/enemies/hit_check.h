#pragma once
// The player's aim ray, after every frame's updates: from the camera along its forward axis,
// starting as far ahead of the camera as the player's chest is from it (so it never meets the
// player's own body), for at most Range against layerMask. An object hit that carries an armed
// BeingHitByRay fires it; a ray that hits nothing hides every object of AllObjects.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/field_types.h"
#include "framework/player_agent.h"

namespace vt::game {

class HitCheck : public Behaviour {
public:
    float Range = 100.f;
    LayerMask layerMask{0xFFFFFFFFu};
    Ref<Transform> mainCamTransform;  // found when created
    Ref<PlayerAgent> player;          // the body on the same object
    std::string CurrentHitObject;
    std::vector<Ref<GameObject>> AllObjects;

    void awake() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(HitCheck, (), (Range, layerMask, mainCamTransform, player, CurrentHitObject, AllObjects), (),
                         ())
};

}  // namespace vt::game
