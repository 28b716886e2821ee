/*
 * Routes one blow to the receivers on a struck object. apply_hit_damage offers it to the scripted
 * hook, then picks receivers by layer and counts them. Callers that find receivers themselves,
 * such as explosions, use damageable_on, which ignores layers, and damage_scripted_target. The
 * hook is one piece of state shared by the whole program.
 */
#include "framework/combat/damage.h"

#include <utility>

#include "engine/core/game_object.h"
#include "framework/combat/breakable_prop.h"
#include "framework/combat/explosive_prop.h"
#include "framework/combat/falling_prop.h"
#include "framework/combat/land_mine.h"
#include "framework/combat/npc_brain.h"
#include "framework/combat/npc_health.h"
#include "framework/combat/npc_hit_zone.h"

namespace vt {

// With several receivers on one object, component order decides.
Damageable* damageable_on(const GameObject& object) {
    for (const auto& c : object.components())
        if (auto* d = dynamic_cast<Damageable*>(c.get())) return d;
    return nullptr;
}

namespace combat {
namespace {

// The local static is built at the first call, so setting the hook does not depend on the order in
// which files are initialised.
ScriptedDamage& scripted_hook() {
    static ScriptedDamage hook;
    return hook;
}

}  // namespace

void set_scripted_damage(ScriptedDamage hook) { scripted_hook() = std::move(hook); }

bool damage_scripted_target(GameObject& struck, float damage) {
    const ScriptedDamage& hook = scripted_hook();
    // The emptiness test comes first because calling an empty std::function throws.
    return hook && finite_damage(damage) && hook(struck, damage);
}

int apply_hit_damage(GameObject& struck, const DamageInfo& hit, RigidBody* struck_body) {
    if (!finite_damage(hit.amount)) return 0;
    int taken = damage_scripted_target(struck, hit.amount) ? 1 : 0;
    Transform* attacker = hit.attacker ? &hit.attacker->transform() : nullptr;

    switch (struck.layer()) {
        case kNpcLayer: {
            auto* health = struck.get_component<NpcHealth>();
            auto* brain = struck.get_component<NpcBrain>();
            // Health and zone are tested separately, so an object that passes both tests takes the
            // blow in each and adds 2 to the count.
            if (health && brain && brain->enabled()) {
                health->ApplyDamage(hit.amount, hit.direction, hit.attacker_position, attacker, hit.by_player,
                                    hit.explosion, struck_body, 0);
                ++taken;
            }
            if (auto* zone = struck.get_component<NpcHitZone>(); zone && zone->brain_enabled()) {
                zone->ApplyDamage(hit.amount, hit.direction, hit.attacker_position, attacker, hit.by_player,
                                  hit.explosion);
                ++taken;
            }
            break;
        }
        case kBreakableLayer:
            if (auto* prop = struck.get_component<BreakableProp>()) {
                prop->ApplyDamage(hit.amount);
                ++taken;
            }
            break;
        case kPropLayer: {
            if (auto* falling = struck.get_component<FallingProp>()) {
                falling->ApplyDamage(hit.amount);
                ++taken;
            }
            // One more receiver beside the FallingProp, chosen by kind before component order. A
            // FallingProp is itself a Damageable, so the search skips it; otherwise it would take
            // the same blow twice. An object with a FallingProp and a BreakableProp returns 2, or
            // 3 if the hook claimed it too.
            Damageable* first = nullptr;
            if (auto* p = struck.get_component<BreakableProp>()) first = p;
            else if (auto* e = struck.get_component<ExplosiveProp>()) first = e;
            else if (auto* m = struck.get_component<LandMine>()) first = m;
            else
                for (const auto& c : struck.components()) {
                    auto* d = dynamic_cast<Damageable*>(c.get());
                    if (d && !dynamic_cast<FallingProp*>(d)) {
                        first = d;
                        break;
                    }
                }
            if (first) {
                first->TakeDamage(hit);
                ++taken;
            }
            break;
        }
        default:
            break;
    }
    return taken;
}

}  // namespace combat
}  // namespace vt
