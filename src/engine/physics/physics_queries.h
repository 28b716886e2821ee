#pragma once
// Read-only questions to the physics world: ray, line, sphere, box and capsule casts, and sphere
// and box overlaps. A query changes no membership and raises no event, so it is safe from any
// callback. What a query sees is chosen by one QueryFilter: how far it reaches, which layers, and
// whether trigger volumes count. Transform changes made since the last physics step are seen once
// PhysicsWorld::sync_transforms has run (each step does it by itself).
//
// Bad arguments (a zero or non-finite direction, a non-positive reach, a negative size) hit
// nothing: the query returns false or 0.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"

class btConvexShape;
class btCollisionObject;
class btCollisionShape;

namespace vt {

class Engine;
class Collider;

struct QueryFilter {
    float max_distance = kInfinity;  // reach along the cast (a linecast stops at its end anyway)
    std::uint32_t layers = kAllLayers;
    QueryTriggers triggers = QueryTriggers::global;
};

class PhysicsQueries {
public:
    explicit PhysicsQueries(const PhysicsWorld& world) : world_(world) {}

    // A ray from origin along direction (need not be unit length). Colliders the origin lies
    // inside are not reported.
    [[nodiscard]] bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                               const QueryFilter& filter = {}) const;
    [[nodiscard]] bool raycast(const Vec3& origin, const Vec3& direction, const QueryFilter& filter = {}) const;
    // Every collider along the ray, nearest first, each once. Replaces the contents of `hits`.
    int raycast_all(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                    const QueryFilter& filter = {}) const;
    // The ray between two points (line of sight: false when nothing stands between them).
    [[nodiscard]] bool linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, const QueryFilter& filter = {}) const;
    [[nodiscard]] bool linecast(const Vec3& start, const Vec3& end, const QueryFilter& filter = {}) const;
    // Shapes swept from where they stand along direction; the first collider met. Colliders the
    // shape already overlaps where it starts are not reported. The hit's distance is how far the
    // shape travelled. A sphere of radius 0 (or not finite) is a ray.
    [[nodiscard]] bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                                   const QueryFilter& filter = {}) const;
    [[nodiscard]] bool box_cast(const Vec3& centre, const Vec3& half_extents, const Quat& rotation,
                                const Vec3& direction, RaycastHit& hit, const QueryFilter& filter = {}) const;
    // A capsule between the centres of its two end spheres.
    [[nodiscard]] bool capsule_cast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                                    RaycastHit& hit, const QueryFilter& filter = {}) const;
    // The colliders touching or inside a shape, in collider order. Replaces the contents of `out`.
    // The filter's reach plays no part.
    int overlap_sphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                       const QueryFilter& filter = {}) const;
    int overlap_box(const Vec3& centre, const Vec3& half_extents, const Quat& rotation, std::vector<Collider*>& out,
                    const QueryFilter& filter = {}) const;

private:
    static Collider* pick(const PhysicsWorld& w, const btCollisionObject* o, int child, std::uint32_t layers,
                          bool triggers);
    bool hits_triggers(QueryTriggers t) const;
    bool sweep(const btConvexShape& shape, const Vec3& origin, const Quat& rotation, const Vec3& direction,
               float margin, RaycastHit& hit, const QueryFilter& filter) const;
    int overlap(const btCollisionShape& shape, const Vec3& centre, const Quat& rotation, std::vector<Collider*>& out,
                const QueryFilter& filter) const;
    float clip_ray(const Vec3& origin, const Vec3& dir, float max_distance, float margin = 1.f) const;

    const PhysicsWorld& world_;
};

// The queries of the current engine's physics world (added to it when missing).
PhysicsQueries physics_queries();
PhysicsQueries physics_queries(Engine& engine);

}  // namespace vt
