/*
 * Carries out a whole blast within one call. Colliders overlapping the sphere are thinned to
 * targets with a falloff above 0 and a clear line to the centre. These are then folded into lists
 * that hold each receiver and body once, with its strongest blow. Only after that do the effects
 * on others begin: the player's damage, the other receivers, the scripted targets, and last the
 * pushes. The report counts what the later steps really did.
 */
#include "framework/combat/explosion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"
#include "framework/combat/damage.h"
#include "framework/combat/object_pool.h"
#include "framework/player_agent.h"
#include "framework/player_camera.h"

namespace vt::combat {
namespace {

// A null root matches nothing, so a blast without a source leaves no object out.
bool part_of(const GameObject& o, const GameObject* root) {
    return root && (&o == root || o.transform().is_child_of(root->transform()));
}

// Whether `hit` belongs to the same target as `target` (the same object, body or branch).
bool same_target(const Collider& hit, const Collider& target) {
    if (&hit == &target) return true;
    // The first test matters: two colliders without a body would otherwise compare equal as null
    // and pass for one target.
    if (hit.attached_rigid_body() && hit.attached_rigid_body() == target.attached_rigid_body()) return true;
    const Transform& a = hit.transform();
    const Transform& b = target.transform();
    return &a == &b || a.is_child_of(b) || b.is_child_of(a);
}

struct Target {
    Collider* collider;
    Vec3 aim;       // the middle of its collider
    float falloff;  // 1 at the centre, 0 at the radius
};

// The closest point of a collider's bounds to the centre, and their middle.
void measure(const Collider& c, const Vec3& centre, Vec3& closest, Vec3& middle) {
    Vec3 lo, hi;
    if (c.world_bounds(lo, hi)) {
        // Distance is taken to the bounding box, not the exact shape. A centre inside the box
        // clamps to itself, which gives distance 0 and full falloff.
        closest = glm::clamp(centre, lo, hi);
        middle = (lo + hi) * 0.5f;
    } else {
        closest = middle = c.transform().position();
    }
}

bool in_sight(const PhysicsQueries& queries, const Vec3& centre, const Target& t, std::uint32_t mask,
              const GameObject* source, std::vector<RaycastHit>& hits) {
    const Vec3 to = t.aim - centre;
    const float length = glm::length(to);
    // A line this short has no usable direction, and nothing can stand between its ends.
    if (length < 1e-4f) return true;
    queries.raycast_all(centre, to, hits, {.max_distance = length, .layers = mask, .triggers = QueryTriggers::ignore});
    for (const RaycastHit& h : hits) {
        // Skips the source's own colliders, which may surround the centre. The first other hit
        // settles the answer, so the loop depends on hits ordered from near to far.
        if (!h.collider || part_of(h.collider->game_object(), source)) continue;
        return same_target(*h.collider, *t.collider);
    }
    // Meeting nothing counts as in sight. This also covers trigger targets, which the ray ignores
    // and so can't hit.
    return true;
}

struct Blow {
    float amount;
    Vec3 direction;
};

float strength(const Blow& b) { return b.amount; }
float strength(const Vec3& push) { return glm::length(push); }

// Each receiver once, with the strongest blow among its colliders the blast reached.
template <class T, class B>
struct Once {
    std::vector<std::pair<T*, B>> list;
    void add(T* item, const B& b) {
        if (!item) return;
        for (auto& e : list)
            if (e.first == item) {
                // An equal blow keeps the earlier entry. Blows are never summed, so a target with
                // many colliders isn't hurt more for having them.
                if (strength(b) > strength(e.second)) e.second = b;
                return;
            }
        list.emplace_back(item, b);
    }
};

}  // namespace

constexpr float kShakeReach = 3.f;

BlastReport explode(const ExplosionFields& s, const Vec3& centre, GameObject* source, bool by_player) {
    BlastReport report;
    // Written as a negated test so that a NaN radius is refused along with zero, negative and
    // infinite ones.
    if (!(s.explosionRadius > 0 && std::isfinite(s.explosionRadius))) {
        logf("explosion at ({}, {}, {}): radius {} reaches nothing", centre.x, centre.y, centre.z, s.explosionRadius);
        return report;
    }
    if (s.explosionPoolIndex >= 0)
        if (ObjectPool* pool = ObjectPool::Instance()) pool->SpawnPooledObj(s.explosionPoolIndex, centre, kIdentity);
    // The player's view shakes within three radii, harder the nearer.
    if (PlayerAgent* player = SceneSingleton<PlayerAgent>::instance())
        if (PlayerCamera* view = player->playerCamera.get()) {
            // With a radius of 6 the reach is 18, so a player 9 away gets a shake of 0.5.
            const float reach = s.explosionRadius * kShakeReach;
            const float d = glm::length(player->transform().position() - centre);
            if (d < reach) view->shake(1.f - d / reach);
        }

    PhysicsWorld& world = physics_world();
    world.sync_transforms();
    std::vector<Collider*> found;
    const PhysicsQueries queries(world);
    queries.overlap_sphere(centre, s.explosionRadius, found, {.triggers = QueryTriggers::hit});

    // Everything is gathered before anything is hurt: a blow may set off another blast, hide
    // objects or move them.
    std::vector<Target> targets;
    std::vector<RaycastHit> hits;
    for (Collider* c : found) {
        if (part_of(c->game_object(), source)) continue;
        Vec3 closest, middle;
        measure(*c, centre, closest, middle);
        // With a radius of 6 and the closest point 1.5 away, the falloff is 0.75, which turns 200
        // damage into 150.
        const float falloff = 1.f - clamp01(glm::distance(centre, closest) / s.explosionRadius);
        Target t{c, middle, falloff};
        if (falloff > 0 && in_sight(queries, centre, t, s.blockingMask.bits, source, hits)) targets.push_back(t);
    }

    Once<PlayerAgent, Blow> players;
    Once<Damageable, Blow> receivers;
    Once<GameObject, Blow> scripted;
    Once<RigidBody, Vec3> bodies;  // with their push
    for (const Target& t : targets) {
        GameObject& o = t.collider->game_object();
        const Blow blow{s.explosionDamage * t.falloff, t.aim - centre};
        players.add(o.get_component_in_parent<PlayerAgent>(), blow);
        // Keyed by the area receiver, so several hit zones naming the same one merge into a single
        // entry.
        if (Damageable* d = damageable_on(o)) receivers.add(&d->area_receiver(), blow);
        scripted.add(&o, blow);
        RigidBody* body = t.collider->attached_rigid_body();
        if (body && !body->is_kinematic()) {
            // The lift is added to a unit vector, so it tilts the push equally at any distance: a
            // level direction (1, 0, 0) with lift 0.5 becomes about (0.89, 0.45, 0). Normalising
            // again leaves the strength to force and falloff alone.
            const Vec3 away = normalized(normalized(body->position() - centre) + Vec3(0.f, s.upwardLift, 0.f));
            bodies.add(body, away * (s.explosionForce * t.falloff));
        }
    }

    for (const auto& [player, blow] : players.list)
        if (finite_damage(blow.amount)) {
            player->ApplyDamageFrom(blow.amount, centre);
            ++report.damaged;
        }
    // One record serves all receivers; only the amount and direction change between calls.
    DamageInfo info;
    info.attacker_position = centre;
    info.attacker = source;
    info.by_player = by_player;
    info.explosion = true;
    info.blast_radius = s.explosionRadius;
    info.blast_throw = std::isfinite(s.bodyThrow) ? std::max(s.bodyThrow, 0.f) : 0.f;
    info.blast_lift = std::isfinite(s.upwardLift) ? s.upwardLift : 0.f;
    for (const auto& [receiver, blow] : receivers.list) {
        if (!finite_damage(blow.amount)) continue;
        info.amount = blow.amount;
        info.direction = blow.direction;
        receiver->TakeDamage(info);
        ++report.damaged;
    }
    for (const auto& [object, blow] : scripted.list)
        if (damage_scripted_target(*object, blow.amount)) ++report.damaged;
    // Bodies are checked again here because the damage above may have taken some out of the world.
    for (const auto& [body, push] : bodies.list)
        if (body->in_world()) {
            body->add_force(push, ForceMode::impulse);
            ++report.pushed;
        }
    return report;
}

}  // namespace vt::combat
