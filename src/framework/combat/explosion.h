#pragma once
// One blast: damage with a linear falloff to everything that takes damage within a radius and is
// not behind cover, a push on the bodies around, a throw of the fallen bodies it reaches, and the pooled effect of the blast (its particles
// and sound). Grenades, explosive props and mines share it, and their designer settings.
//
// Reached are: the player's body, every Damageable (once per area receiver, so an NPC once however
// many zones are inside), and scripted targets through the game's hook. A target counts as behind
// cover when a line from the centre to the middle of its collider first meets a solid collider on
// `blockingMask` that is not part of the target. The object that explodes is never its own target.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/math.h"
#include "engine/reflect/field_types.h"

namespace vt {

class GameObject;

struct ExplosionFields {
    float explosionDamage = 200;   // at the centre; falls linearly to 0 at the radius
    float explosionRadius = 6;
    float explosionForce = 12;     // impulse at the centre, falling like the damage
    float upwardLift = 0.5f;       // extra upward part of the push direction
    float bodyThrow = 9;           // m/s given to a body it kills or finds lying, at the centre; falls like the damage
    LayerMask blockingMask{0xFFFFFFFFu};
    std::int32_t explosionPoolIndex = -1;  // the pooled blast effect; -1: none
};
BOOST_DESCRIBE_STRUCT(ExplosionFields, (),
                      (explosionDamage, explosionRadius, explosionForce, upwardLift, bodyThrow, blockingMask,
                       explosionPoolIndex))

namespace combat {

struct BlastReport {
    int damaged = 0;  // receivers (player, Damageables, scripted targets) that took damage
    int pushed = 0;   // bodies pushed
};

// Sets the blast off at `centre`. `source` is the exploding object (left out of the targets);
// `by_player` marks damage the player caused (a thrown grenade, a shot prop). The player's view
// shakes when the blast is within three radii of the player.
BlastReport explode(const ExplosionFields& settings, const Vec3& centre, GameObject* source, bool by_player);

}  // namespace combat
}  // namespace vt
