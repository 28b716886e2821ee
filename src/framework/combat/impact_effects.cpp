#include "framework/combat/impact_effects.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/reflect/component_registration.h"
#include "framework/combat/bullet_tracer.h"
#include "framework/combat/object_pool.h"

namespace vt {

VT_COMPONENT(ImpactEffects, "ImpactEffects");

ImpactEffects* ImpactEffects::Instance() { return SceneSingleton<ImpactEffects>::instance(); }

namespace {

// The renderer on the object, else on its parent; nullptr when neither has one.
const Renderer* struck_renderer(const GameObject& object) {
    if (const Renderer* r = object.get_component<Renderer>()) return r;
    const Transform* parent = object.transform().parent();
    return parent ? parent->game_object().get_component<Renderer>() : nullptr;
}

}  // namespace

const ImpactEffects::SurfaceEffect& ImpactEffects::surface_of(const Collider* c) const {
    if (!c) return defaultSurface;
    for (const SurfaceEffect& s : surfaces)
        if (!s.tag.empty() && c->game_object().compare_tag(s.tag)) return s;
    const Renderer* r = struck_renderer(c->game_object());
    if (!r) return defaultSurface;
    if (const Material* m = r->shared_materials().empty() ? nullptr : r->shared_materials()[0].get())
        for (const SurfaceEffect& s : surfaces)
            for (const std::string& name : s.materials)
                if (name == m->name()) return s;
    for (const SurfaceEffect& s : surfaces)
        for (const std::string& start : s.meshes)
            if (!start.empty() && std::string_view(r->mesh).starts_with(start)) return s;
    return defaultSurface;
}

void ImpactEffects::PlayImpactEffects(const Collider* hitcol, const Vec3& hitPoint, bool NpcAttack, bool meleeAttack,
                                      const Vec3& rayNormal) {
    const SurfaceEffect& s = surface_of(hitcol);
    int index = s.impactPoolIndex;
    // A player's melee blow takes the melee effect if the surface has one; with an impact index of
    // 4 and a melee index of -1 it stays at 4.
    if (meleeAttack && !NpcAttack && s.meleeImpactPoolIndex >= 0) index = s.meleeImpactPoolIndex;
    if (index < 0) return;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->SpawnPooledObj(index, hitPoint, look_rotation(rayNormal));
}

namespace {

// The marks an object takes before its child list has to grow.
constexpr std::size_t kMarkRoom = 16;

void make_room_for_marks(Transform& t, std::size_t marks = kMarkRoom) {
    const std::size_t n = t.children().size();
    if (t.children().capacity() <= n) t.reserve_children(n + marks);
}

}  // namespace

void ImpactEffects::start() {
    overlap_.reserve(32);  // the water test's overlaps, kept between shots
    // A mark goes into the child list of what it struck: room made now, at load, keeps that from
    // growing a list in play.
    std::vector<Collider*> colliders;
    engine().find_objects_of_type(colliders, true);
    for (Collider* c : colliders) {
        if (c->is_trigger()) continue;
        // A hit names the body when the collider has one (see RaycastHit::transform).
        RigidBody* body = c->attached_rigid_body();
        make_room_for_marks(body ? body->transform() : c->transform());
    }
}

void ImpactEffects::BulletMarks(const RaycastHit& hit, bool meleeAttack) {
    if (!hit.collider || hit.collider->is_trigger() || (meleeAttack && !meleeMarks)) return;
    const SurfaceEffect& s = surface_of(hit.collider);
    if (s.markPoolIndex < 0) return;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    // A mark looks into the surface, so that its face (a quad's, which is seen from its -z side)
    // shows outwards, and is turned at random about the normal so that marks do not repeat.
    const Quat facing = angle_axis(random::range(0.f, 360.f), hit.normal) * look_rotation(-hit.normal);
    GameObject* mark = pool->SpawnPooledObj(s.markPoolIndex, hit.point + hit.normal * markOffset, facing);
    if (!mark) return;
    if (Transform* onto = hit.transform()) {
        // A full list grows once, by all the marks there can be (past its cap the pool moves its
        // oldest mark away), so that no object's list grows twice in play.
        const auto cap = static_cast<std::size_t>(std::max(0, pool->objRegistry[static_cast<std::size_t>(s.markPoolIndex)].maxCount));
        make_room_for_marks(*onto, std::max(kMarkRoom, cap));
        mark->transform().set_parent(onto, true);
    }
}

// A tiny sphere serves as a point test, with triggers included because water is a trigger volume.
// overlap_ is a member so that its storage can be reused between shots.
bool ImpactEffects::under_water(const Vec3& p) {
    physics_queries().overlap_sphere(p, 0.01f, overlap_, {.triggers = QueryTriggers::hit});
    for (Collider* c : overlap_)
        if (c->is_trigger() && c->game_object().compare_tag(waterTag)) return true;
    return false;
}

void ImpactEffects::BulletTracers(const Vec3& direction, const Vec3& position, float tracerDist, float tracerDistSwim,
                                  bool) {
    // A zero direction gives no rotation to look along.
    if (tracerPoolIndex < 0 || glm::length(direction) < 1e-5f) return;
    const float length = under_water(position) ? tracerDistSwim : tracerDist;
    if (!(length > 0)) return;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    GameObject* tracer = pool->SpawnPooledObj(tracerPoolIndex, position, look_rotation(direction));
    if (!tracer) return;
    // Fire shifts the streak from the pose just given, so it has to follow the spawn.
    if (auto* streak = tracer->get_component<BulletTracer>()) streak->Fire(length);
}

}  // namespace vt
