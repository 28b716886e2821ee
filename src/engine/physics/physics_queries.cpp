/*
 * Answers casts and overlaps with Bullet's ray test, convex sweep and contact test. A query checks
 * its arguments, works out how long the cast really needs to be, and runs one callback object that
 * filters twice: whole collision objects by their proxy, then the single collider behind a
 * reported hit. Bullet measures hits as fractions of the cast, which are scaled back to distances
 * at the end. No state is kept between calls, and results go straight into the caller's hit or
 * vector.
 */
#include "engine/physics/physics_queries.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"

namespace vt {

using bt::proxy_of;
using bt::to_bt;
using bt::to_vt;

namespace {

constexpr float kLongCast = 1e4f;  // casts longer than this are cut to the world's bounds

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool usable_direction(const Vec3& direction, Vec3& unit) {
    float len2 = glm::dot(direction, direction);
    // Written as a negated comparison so that NaN fails too. The limit corresponds to a length of
    // 1e-10, and a length whose square overflows a float is refused as infinite. On failure unit
    // is left untouched.
    if (!(len2 > 1e-20f) || !std::isfinite(len2)) return false;
    unit = direction / std::sqrt(len2);
    return true;
}

bool usable_cast(const Vec3& origin, const Vec3& direction, const QueryFilter& f, Vec3& unit) {
    // An infinite reach passes here and is cut later by clip_ray; a NaN reach fails the
    // comparison.
    return usable_direction(direction, unit) && finite(origin) && f.max_distance > 0;
}

void fill_hit(RaycastHit& hit, Collider* c, const Vec3& point, const Vec3& normal, float distance, int triangle) {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = c;
    // Taken from the collider and not from the collision object, so a trigger with an object of
    // its own is treated like a compound child.
    hit.rigid_body = c->attached_rigid_body();
    hit.triangle_index = triangle;
}

// Which collision objects and colliders one query takes.
struct Picker {
    const PhysicsWorld& world;
    // PhysicsQueries::pick is private, so the query methods, which may name it, hand its address
    // to these local callbacks.
    Collider* (*pick)(const PhysicsWorld&, const btCollisionObject*, int, std::uint32_t, bool);
    std::uint32_t layers;
    bool triggers;

    // The coarse test, made before any shape is touched. A body's layer bits are the union of its
    // colliders' layers, so passing means that some collider may qualify; the call operator then
    // tests the one that was struck.
    bool proxy_ok(const btBroadphaseProxy* p) const {
        const PhysicsProxy* proxy = proxy_of(p->m_clientObject);
        return proxy && (proxy->layer_bits & layers) != 0 && (triggers || !proxy->trigger_only);
    }
    Collider* operator()(const btCollisionObject* o, int child) const { return pick(world, o, child, layers, triggers); }
};

// Bullet passes no shape info for a plain convex shape. The -1 is harmless for an object with its
// own collider or a direct body, where resolve does not use the index.
int child_of(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// The triangle struck, for a collider with its own (mesh) shape; compound children report their
// child index in the same field.
int triangle_of(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    const PhysicsProxy* p = proxy_of(o);
    return info && p && p->collider ? info->m_triangleIndex : -1;
}

btVector3 world_normal_of(const btCollisionObject* o, const btVector3& n, bool in_world) {
    // A normal in the object's frame needs the rotation alone, since a direction has no position.
    return in_world ? n : o->getWorldTransform().getBasis() * n;
}

// Keeps the nearest accepted hit. The value returned to Bullet becomes the new end of the ray, so
// after a hit at fraction 0.4 anything beyond 0.4 is passed over.
struct RayClosest final : btCollisionWorld::RayResultCallback {
    explicit RayClosest(const Picker& p) : picker(p) {}
    Picker picker;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;

    bool needsCollision(btBroadphaseProxy* p) const override { return picker.proxy_ok(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
        Collider* c = picker(r.m_collisionObject, child_of(r.m_localShapeInfo));
        // Returning the current fraction refuses the hit without shortening the ray, so a collider
        // behind a filtered one can still be found.
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = world_normal_of(r.m_collisionObject, r.m_hitNormalLocal, world_normal);
        triangle = triangle_of(r.m_collisionObject, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

// The closest fraction stays at its starting value of 1, so an accepted hit does not hide those
// behind it. One collider may be reported several times, for instance by several triangles of a
// mesh; raycast_all sorts that out.
struct RayAll final : btCollisionWorld::RayResultCallback {
    RayAll(const Picker& p, std::vector<RaycastHit>& out) : picker(p), hits(out) {}
    Picker picker;
    std::vector<RaycastHit>& hits;

    bool needsCollision(btBroadphaseProxy* p) const override { return picker.proxy_ok(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
        Collider* c = picker(r.m_collisionObject, child_of(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        RaycastHit h;
        h.collider = c;
        h.distance = r.m_hitFraction;  // a fraction until the caller scales it
        h.normal = to_vt(world_normal_of(r.m_collisionObject, r.m_hitNormalLocal, world_normal));
        h.triangle_index = triangle_of(r.m_collisionObject, r.m_localShapeInfo);
        hits.push_back(h);
        return m_closestHitFraction;
    }
};

// The sweep's counterpart of RayClosest. Skipping a starting overlap leaves the closest fraction
// alone, so the sweep goes on to what lies ahead.
struct SweepClosest final : btCollisionWorld::ConvexResultCallback {
    explicit SweepClosest(const Picker& p) : picker(p) {}
    Picker picker;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    int triangle = -1;

    bool needsCollision(btBroadphaseProxy* p) const override { return picker.proxy_ok(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world_normal) override {
        // A collider the shape overlaps where it starts is not something it runs into.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        Collider* c = picker(r.m_hitCollisionObject, child_of(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = world_normal_of(r.m_hitCollisionObject, r.m_hitNormalLocal, world_normal);
        // Used as a world-space point as it stands, unlike the normal, which may still need
        // turning.
        point = r.m_hitPointLocal;
        triangle = triangle_of(r.m_hitCollisionObject, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

struct Overlap final : btCollisionWorld::ContactResultCallback {
    Overlap(const Picker& p, const btCollisionObject& q, std::vector<Collider*>& out) : picker(p), query(q), found(out) {}
    Picker picker;
    const btCollisionObject& query;
    std::vector<Collider*>& found;

    bool needsCollision(btBroadphaseProxy* p) const override { return picker.proxy_ok(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports near misses, with a positive distance for a gap. Penetration is
        // negative and is kept, and the small allowance counts surfaces that just touch.
        if (cp.getDistance() > 1e-4f) return 0;
        // Bullet may put the query object on either side of the pair, so the collider and its
        // child index are both read from the opposite side. The same collider can be added once
        // per contact point; the caller removes the repeats.
        bool query_first = w0->getCollisionObject() == &query;
        const btCollisionObject* other = query_first ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = picker(other, query_first ? i1 : i0)) found.push_back(c);
        return 0;
    }
};

}  // namespace

PhysicsQueries physics_queries(Engine& engine) { return PhysicsQueries(physics_world(engine)); }

PhysicsQueries physics_queries() { return physics_queries(engine()); }

// Static, so that its address fits the plain function pointer in Picker.
Collider* PhysicsQueries::pick(const PhysicsWorld& w, const btCollisionObject* o, int child, std::uint32_t layers,
                               bool triggers) {
    return w.query_pick(o, child, layers, triggers);
}

bool PhysicsQueries::hits_triggers(QueryTriggers t) const {
    // The world's setting has a say only when the filter leaves the choice to it.
    return t == QueryTriggers::hit || (t == QueryTriggers::global && world_.queries_hit_triggers());
}

float PhysicsQueries::clip_ray(const Vec3& origin, const Vec3& dir, float max_distance, float margin) const {
    // Casts of ordinary length go as asked. Unbounded (or huge) ones are cut where they leave the
    // world's bounds, since Bullet's hit fractions lose precision over a long segment; a cast that
    // never enters the bounds gives -1.
    if (max_distance <= kLongCast) return max_distance;
    btVector3 mn, mx;
    world_.query_world().getBroadphase()->getBroadphaseAabb(mn, mx);
    // The part of the ray inside the bounds is narrowed axis by axis to [t0, t1]. From the origin
    // along +X without limit, bounds ending at x = 100 and a margin of 1 give t1 = 101.
    float t0 = 0, t1 = max_distance;
    for (int i = 0; i < 3; ++i) {
        float lo = mn[i] - margin, hi = mx[i] + margin;
        // A ray parallel to this pair of faces cannot cross them, and dividing by its component
        // would be meaningless. It is either between them all along or never.
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < lo || origin[i] > hi) return -1.f;
            continue;
        }
        float a = (lo - origin[i]) / dir[i], b = (hi - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        // Also catches bounds wholly behind the origin, where t1 falls below the starting t0 of 0.
        if (t0 > t1) return -1.f;
    }
    // The exit distance is returned and the origin stays where it was, so distances measured along
    // the shortened cast need no correction.
    return t1;
}

bool PhysicsQueries::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, const QueryFilter& f) const {
    Vec3 dir;
    if (!usable_cast(origin, direction, f, dir)) return false;
    float length = clip_ray(origin, dir, f.max_distance);
    // Covers the -1 from clip_ray for a cast that misses the bounds.
    if (!(length > 0)) return false;
    RayClosest cb(Picker{world_, &pick, f.layers, hits_triggers(f.triggers)});
    world_.query_world().rayTest(to_bt(origin), to_bt(origin + dir * length), cb);
    if (!cb.collider) return false;
    // The fraction refers to the clipped length, not to the reach asked for: 0.2 of a length of 50
    // is a distance of 10.
    float distance = cb.m_closestHitFraction * length;
    fill_hit(hit, cb.collider, origin + dir * distance, to_vt(cb.normal), distance, cb.triangle);
    return true;
}

bool PhysicsQueries::raycast(const Vec3& origin, const Vec3& direction, const QueryFilter& f) const {
    RaycastHit hit;
    return raycast(origin, direction, hit, f);
}

int PhysicsQueries::raycast_all(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                                const QueryFilter& f) const {
    // Cleared before the checks, so that a refused cast leaves no old hits behind.
    hits.clear();
    Vec3 dir;
    if (!usable_cast(origin, direction, f, dir)) return 0;
    float length = clip_ray(origin, dir, f.max_distance);
    if (!(length > 0)) return 0;
    RayAll cb(Picker{world_, &pick, f.layers, hits_triggers(f.triggers)}, hits);
    world_.query_world().rayTest(to_bt(origin), to_bt(origin + dir * length), cb);
    // Each collider once, at its nearest hit; then nearest first.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        // std::unique compares neighbours, so hits are grouped by collider first. Collider 4 at
        // 0.6, 2 at 0.5 and 4 at 0.3 become 2 at 0.5, 4 at 0.3, 4 at 0.6; the last is dropped, and
        // the second sort puts 4 before 2.
        return a.collider->id() != b.collider->id() ? a.collider->id() < b.collider->id() : a.distance < b.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; }),
               hits.end());
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        // Ids settle equal distances, so the order does not depend on how Bullet walked its tree.
        return a.distance != b.distance ? a.distance < b.distance : a.collider->id() < b.collider->id();
    });
    for (RaycastHit& h : hits) {
        float distance = h.distance * length;
        // The collider, normal and triangle are passed back in unchanged; this step adds the
        // point, the distance and the body.
        fill_hit(h, h.collider, origin + dir * distance, h.normal, distance, h.triangle_index);
    }
    return static_cast<int>(hits.size());
}

bool PhysicsQueries::linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, const QueryFilter& f) const {
    Vec3 d = end - start;
    float len = glm::length(d);
    // Coinciding ends have no direction, and a NaN length fails here too.
    if (!(len > 0)) return false;
    QueryFilter segment = f;
    // A filter with a shorter reach still applies: a 10 unit segment with a reach of 4 is tested
    // over its first 4 units.
    segment.max_distance = std::min(len, f.max_distance);
    return raycast(start, d, hit, segment);
}

bool PhysicsQueries::linecast(const Vec3& start, const Vec3& end, const QueryFilter& f) const {
    RaycastHit hit;
    return linecast(start, end, hit, f);
}

bool PhysicsQueries::sweep(const btConvexShape& shape, const Vec3& origin, const Quat& rotation, const Vec3& direction,
                           float margin, RaycastHit& hit, const QueryFilter& f) const {
    Vec3 dir;
    if (!usable_cast(origin, direction, f, dir)) return false;
    // margin is how far the shape extends from its centre. The bounds are widened by it because
    // the shape can touch something while its centre is still outside them.
    float length = clip_ray(origin, dir, f.max_distance, margin + 1.f);
    if (!(length > 0)) return false;
    SweepClosest cb(Picker{world_, &pick, f.layers, hits_triggers(f.triggers)});
    // Both end poses share one rotation, so the shape slides without turning.
    world_.query_world().convexSweepTest(&shape, bt::pose(origin, rotation), bt::pose(origin + dir * length, rotation),
                                         cb, 0);
    if (!cb.collider) return false;
    fill_hit(hit, cb.collider, to_vt(cb.point), to_vt(cb.normal), cb.m_closestHitFraction * length, cb.triangle);
    return true;
}

bool PhysicsQueries::sphere_cast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                                 const QueryFilter& f) const {
    if (!(radius > 0) || !std::isfinite(radius)) return raycast(origin, direction, hit, f);
    btSphereShape sphere(radius);
    return sweep(sphere, origin, kIdentity, direction, radius, hit, f);
}

bool PhysicsQueries::box_cast(const Vec3& centre, const Vec3& half_extents, const Quat& rotation, const Vec3& direction,
                              RaycastHit& hit, const QueryFilter& f) const {
    // A flat box with a zero extent is refused here, while overlap_box accepts one.
    if (!finite(half_extents) || !(glm::min(half_extents.x, glm::min(half_extents.y, half_extents.z)) > 0)) return false;
    btBoxShape shape(to_bt(half_extents));
    // The half diagonal bounds the box in any rotation: half extents (1, 2, 2) give 3.
    return sweep(shape, centre, glm::normalize(rotation), direction, glm::length(half_extents), hit, f);
}

bool PhysicsQueries::capsule_cast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                                  RaycastHit& hit, const QueryFilter& f) const {
    if (!(radius > 0) || !std::isfinite(radius) || !finite(point1) || !finite(point2)) return false;
    const Vec3 axis = point2 - point1;
    const float height = glm::length(axis);
    // With its ends together a capsule is a sphere, and dividing by the height below would give no
    // usable axis.
    if (!(height > 1e-6f)) return sphere_cast(point1, radius, direction, hit, f);
    // Bullet's capsule stands along +Y about its centre.
    btCapsuleShape shape(radius, height);
    // Bullet's capsule height runs between the centres of the end spheres and leaves out the caps,
    // so the distance between the points fits as it is. Points 2 apart with radius 0.5 reach 1.5
    // from the middle.
    const Quat rotation = from_to_rotation(kVecUp, axis / height);
    return sweep(shape, (point1 + point2) * 0.5f, rotation, direction, radius + height * 0.5f, hit, f);
}

int PhysicsQueries::overlap(const btCollisionShape& shape, const Vec3& centre, const Quat& rotation,
                            std::vector<Collider*>& out, const QueryFilter& f) const {
    // A temporary object that is never added to the world; contactTest needs just its shape and
    // pose.
    btCollisionObject query;
    query.setCollisionShape(const_cast<btCollisionShape*>(&shape));  // Bullet reads it only
    query.setWorldTransform(bt::pose(centre, rotation));
    Overlap cb(Picker{world_, &pick, f.layers, hits_triggers(f.triggers)}, query, out);
    world_.query_world().contactTest(&query, cb);
    // Sorting by id gives callers a steady order and brings repeats of a collider together for
    // std::unique.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return static_cast<int>(out.size());
}

int PhysicsQueries::overlap_sphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                                   const QueryFilter& f) const {
    out.clear();
    // Radius 0 is allowed and asks what lies at a point. The negated comparison refuses NaN along
    // with negative sizes.
    if (!(radius >= 0) || !std::isfinite(radius) || !finite(centre)) return 0;
    btSphereShape sphere(radius);
    return overlap(sphere, centre, kIdentity, out, f);
}

int PhysicsQueries::overlap_box(const Vec3& centre, const Vec3& half_extents, const Quat& rotation,
                                std::vector<Collider*>& out, const QueryFilter& f) const {
    out.clear();
    // Zero extents pass, so a flat box or a point can be tested.
    if (!finite(centre) || !finite(half_extents) ||
        !(glm::min(half_extents.x, glm::min(half_extents.y, half_extents.z)) >= 0))
        return 0;
    btBoxShape box(to_bt(half_extents));
    return overlap(box, centre, glm::normalize(rotation), out, f);
}

}  // namespace vt
