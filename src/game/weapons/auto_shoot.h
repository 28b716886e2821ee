#pragma once
// Fires the player's weapon by itself while the view rests on an enemy: after every frame's
// updates it casts the view ray (view_ray.h) and, when the ray strikes a hit box of a living enemy
// or a body part or body of an NPC whose brain is on, asks the weapon in hand for one shot through
// Fire, whose gates set the pace. A dead enemy's body draws no fire. It never fires in still
// missions ("Mode" 2). One per scene, on the player object.
//
// `canUse` is on from the scene's start when the "AutoFire" setting is on; the action camera's
// freeze turns it off for the rest of the scene (through the gameplay side's weapon access).
#include <cstdint>

#include <boost/describe.hpp>

#include "game/scripting/zu_behaviour.h"
#include "game/weapons/view_ray.h"

namespace vt::game {

class AutoShoot : public ZU::ZU_Behaviour {
public:
    bool canUse = true;
    float unarmedCrosshairRange = 50.f;
    std::uint32_t unarmedCrosshairMask = 8193u;  // layers 0 and 13

    // The scene's AutoShoot (cached; searched for again when the cached one is gone).
    static AutoShoot* Instance();

    void awake() override;
    void start() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(AutoShoot, (ZU::ZU_Behaviour), (canUse, unarmedCrosshairRange, unarmedCrosshairMask), (), ())

private:
    ViewRay ray_;
    bool still_mission_ = false;
};

}  // namespace vt::game
