/*
 * Runs one arrow from launch to retirement. Enabling it resets the flight through
 * InitializeProjectile(), which relies on the renderers and colliders gathered in awake(). From
 * then on fixed_update() probes the path and hands the first valid hit to stick(), while update()
 * keeps the clock that reveals and retires the arrow. The stuck flag ends the probing until the
 * next reset.
 */
#include "framework/combat/arrow_projectile.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/renderer.h"
#include "framework/combat/damage.h"
#include "framework/combat/impact_effects.h"
#include "framework/combat/object_pool.h"
#include "framework/player_agent.h"

namespace vt {

VT_COMPONENT(ArrowProjectile, "ArrowProjectile");

void ArrowProjectile::awake() {
    renderers_.clear();
    colliders_.clear();
    std::vector<Renderer*> rs;
    game_object().get_components_in_children(rs, true);
    for (Renderer* r : rs) renderers_.emplace_back(r);
    std::vector<Collider*> cs;
    game_object().get_components_in_children(cs, true);
    for (Collider* c : cs) colliders_.emplace_back(c);
    hits_.reserve(16);
    // Written as a negated test so that NaN is caught along with negative and infinite values; 0
    // passes and retires the arrow on its first update.
    if (!(lifetime >= 0 && std::isfinite(lifetime))) {
        logf("ArrowProjectile '{}': lifetime of {} s; {} s is used", game_object().name(), lifetime, kDefaultLifetime);
        lifetime = kDefaultLifetime;
    }
}

void ArrowProjectile::on_enable() { InitializeProjectile(); }

void ArrowProjectile::InitializeProjectile() {
    stuck = false;
    age_ = 0;
    // Damage later reports this point as the attacker's position, so the arrow must already be in
    // place when this runs.
    launch_position_ = transform().position();
    for (const Ref<Collider>& c : colliders_)
        if (c) c->set_enabled(true);
    // Undoes what stick() switched off, since a pooled arrow may come back from a hit.
    if (auto* body = get_component<RigidBody>()) {
        body->set_enabled(true);
        body->set_kinematic(false);
        body->set_use_gravity(true);
    }
    show(visibleDelay <= 0);
}

void ArrowProjectile::show(bool on) {
    shown_ = on;
    for (const Ref<Renderer>& r : renderers_)
        if (r) r->set_shown(on);
}

bool ArrowProjectile::ignores(const Collider& c) const {
    const GameObject& o = c.game_object();
    // Skips the arrow itself, its children and anything at or below a player, so a shot can't stop
    // on its shooter.
    return &o == &game_object() || o.transform().is_child_of(transform()) || o.get_component_in_parent<PlayerAgent>();
}

void ArrowProjectile::fixed_update() {
    if (stuck) return;
    auto* body = get_component<RigidBody>();
    if (!body || !body->in_world()) return;
    const Vec3 v = body->velocity();
    const float speed = glm::length(v);
    // Near standstill the division below would give no usable direction, so the arrow keeps its
    // last rotation.
    if (speed < 1e-3f) return;
    const Vec3 dir = v / speed;
    Transform& t = transform();
    t.set_rotation(look_rotation(dir));
    // The path of the coming step, from the tail of the arrow to its tip.
    const float ahead = speed * time().fixed_delta_time() + tipOffset;
    physics_queries().raycast_all(t.position(), dir, hits_,
                                  {.max_distance = ahead, .layers = hitMask.bits, .triggers = QueryTriggers::ignore});
    // Taking the first hit that isn't ignored relies on the list being ordered nearest first.
    for (const RaycastHit& h : hits_)
        if (h.collider && !ignores(*h.collider)) {
            stick(h, dir);
            return;
        }
}

void ArrowProjectile::stick(const RaycastHit& hit, const Vec3& dir) {
    stuck = true;
    Transform& t = transform();
    // With the default offsets the origin stops 0.4 - 0.08 = 0.32 short of the hit point, which
    // puts the tip 0.08 inside.
    t.set_position_and_rotation(hit.point - dir * (tipOffset - penetration), look_rotation(dir));
    // Stuck, the arrow is no longer simulated: it rides along with what it hit.
    if (auto* body = get_component<RigidBody>()) {
        body->set_velocity(Vec3(0.f));
        body->set_angular_velocity(Vec3(0.f));
        body->set_enabled(false);
    }
    for (const Ref<Collider>& c : colliders_)
        if (c) c->set_enabled(false);
    if (Transform* onto = hit.transform()) t.set_parent(onto, true);

    if (hit.rigid_body && !hit.rigid_body->is_kinematic())
        hit.rigid_body->add_force_at_position(dir * hitForce, hit.point, ForceMode::impulse);
    if (GameObject* struck = hit.game_object()) {
        DamageInfo info;
        info.amount = launch_damage();
        info.direction = dir;
        info.attacker_position = launch_position_;
        info.by_player = true;
        // The shooter's hit marker shows every blow that reached a receiver.
        if (combat::apply_hit_damage(*struck, info, hit.rigid_body) > 0)
            if (PlayerAgent* shooter = SceneSingleton<PlayerAgent>::instance()) shooter->UpdateHitTime();
    }
    if (ImpactEffects* fx = ImpactEffects::Instance())
        fx->PlayImpactEffects(hit.collider, hit.point, false, false, hit.normal);
}

void ArrowProjectile::update() {
    // Age runs on after a hit: with a lifetime of 10, an arrow that sticks at 3 s stays for 7
    // more.
    age_ += time().delta_time();
    if (!shown_ && age_ >= visibleDelay) show(true);
    if (age_ >= lifetime) return_or_hide(game_object());
}

}  // namespace vt
