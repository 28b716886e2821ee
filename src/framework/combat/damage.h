#pragma once
// How damage travels from whatever deals it (a shot, an arrow, an explosion) to whatever takes it.
//
// Anything that takes damage from the world implements `Damageable` beside being a component:
// the props, the NPC receivers, and receivers of other kits (an enemy hit box) alike. An explosion
// finds receivers by this interface; a receiver made of several parts (the hit zones of one NPC)
// names the one receiver that takes an area's damage, so that an explosion hurts it once.
//
// Scripted targets of the game (objects whose death raises a scene event) sit above the kits. The
// game attaches one hook for them; arrows and explosions ask it first about every object they
// strike, on every layer.
#include <functional>

#include "engine/core/math.h"

namespace vt {

class GameObject;
class Component;
class RigidBody;

struct DamageInfo {
    float amount = 0;
    Vec3 direction{0.f};          // the direction of the blow (not normalised)
    Vec3 attacker_position{0.f};
    GameObject* attacker = nullptr;  // valid during the call only
    bool by_player = false;
    bool explosion = false;
    // A blast's throw of a body it kills or finds lying (`attacker_position` is the centre): the
    // speed at the centre, falling linearly to 0 at the radius, tilted up by the lift.
    float blast_radius = 0;
    float blast_throw = 0;
    float blast_lift = 0;
};

class Damageable {
public:
    // Takes one blow. Amounts that are not finite never arrive here (see finite_damage).
    virtual void TakeDamage(const DamageInfo& hit) = 0;
    // The receiver that takes the damage of an area around this part; itself unless told otherwise.
    virtual Damageable& area_receiver() { return *this; }

protected:
    ~Damageable() = default;
};

// The first Damageable among an object's components, or nullptr.
Damageable* damageable_on(const GameObject& object);

// Damage values that are not finite or not positive do nothing anywhere; this is the one test.
inline bool finite_damage(float amount) { return amount > 0 && amount < kInfinity; }

namespace combat {

// The game's hook for scripted targets: called with the struck object and the damage; answers
// whether that object was a scripted target (and so took the damage).
using ScriptedDamage = std::function<bool(GameObject& struck, float damage)>;
void set_scripted_damage(ScriptedDamage hook);
// Passes the damage to the hook; false without a hook.
bool damage_scripted_target(GameObject& struck, float damage);

// The damage rules of a struck object by its layer, as a bullet applies them:
//   every layer first: the scripted target hook;
//   layer 13 (NPC receivers): NpcHealth with an enabled NpcBrain on the same object, then,
//     independently, an NpcHitZone whose brain is enabled;
//   layer 1 (breakables): BreakableProp;
//   layer 0 (props, mines, enemy hit boxes): FallingProp, then the first of BreakableProp,
//     ExplosiveProp, LandMine, or any other Damageable (an enemy hit box);
//   other layers: nothing more.
// Returns how many receivers took the damage. Non-finite damage: nothing, 0.
int apply_hit_damage(GameObject& struck, const DamageInfo& hit, RigidBody* struck_body = nullptr);

inline constexpr int kPropLayer = 0;
inline constexpr int kBreakableLayer = 1;
inline constexpr int kNpcLayer = 13;

}  // namespace combat
}  // namespace vt
