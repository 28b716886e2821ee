#pragma once
// An arrow (or bolt) launched by a pull-and-release weapon. It flies on its own body under gravity,
// nose along its velocity; each physics step it looks ahead along its path, so that a fast arrow
// cannot pass through thin objects. What it meets first (other than its shooter and trigger
// volumes) stops it: it sticks in there, parented to what it hit so that it moves with it, takes
// its damage through the bullet's rules (see damage.h: scripted targets first, then by layer),
// shows the player's hit marker when a receiver took it, pushes a loose body and plays the
// impact of the surface. After `lifetime` seconds from launch it
// goes back to its pool.
//
// The weapon writes the launch fields after InitializeProjectile(): the extra damage of the draw,
// the draw strength, its pool index and how long the arrow stays hidden after leaving the bow.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/field_types.h"

namespace vt {

class Renderer;
class RigidBody;
class Collider;

class ArrowProjectile : public Behaviour {
public:
    static constexpr float kDefaultLifetime = 10;

    float damage = 40;
    float damageAdd = 60;     // extra damage at full draw
    float damageAddAmt = 0;   // extra damage of this launch (damageAdd × draw), set by the weapon
    float velFactor = 1;      // draw strength of this launch, 0..1, set by the weapon
    std::int32_t objectPoolIndex = 0;
    float visibleDelay = 0;   // seconds hidden after launch, set by the weapon
    float lifetime = kDefaultLifetime;  // seconds from launch back to the pool; negative: the default
    float tipOffset = 0.4f;   // from the arrow's origin to its tip, along its forward
    float penetration = 0.08f;  // how deep the tip goes in
    float hitForce = 2;       // impulse on a loose body it strikes
    LayerMask hitMask{0xFFFFFFFFu};
    bool stuck = false;

    // Readies the arrow for a new flight: body dynamic, colliders on, clocks at 0.
    void InitializeProjectile();

    // Total damage of this launch.
    float launch_damage() const { return damage + damageAddAmt; }
    float age() const { return age_; }

    void awake() override;
    void on_enable() override;
    void fixed_update() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(ArrowProjectile, (),
                         (damage, damageAdd, damageAddAmt, velFactor, objectPoolIndex, visibleDelay, lifetime,
                          tipOffset, penetration, hitForce, hitMask, stuck, InitializeProjectile),
                         (), ())

private:
    void stick(const RaycastHit& hit, const Vec3& direction);
    void show(bool on);
    bool ignores(const Collider& c) const;

    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Collider>> colliders_;
    std::vector<RaycastHit> hits_;
    Vec3 launch_position_{0.f};
    float age_ = 0;
    bool shown_ = true;
};

}  // namespace vt
