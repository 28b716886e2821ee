#pragma once
// The physics world of an engine: owns the Bullet world and its membership, steps it on every
// fixed step of game time (none run while the time scale is 0), synchronises transforms both ways
// and raises trigger and collision events. Read-only queries (casts, overlaps, line of sight) live
// in PhysicsQueries. Colliders and bodies join the world of the current engine by themselves;
// physics_world() reaches it (adding it when missing).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btBroadphasePair;

namespace vt {

class Engine;
class Collider;
class RigidBody;
class ContactTracker;
class RagdollPool;
struct PhysicsProxy;
struct MoverAccess;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether a query hits trigger volumes: as the world's setting (true unless changed), or always,
// or never.
enum class QueryTriggers { global, hit, ignore };

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const Vec3& gravity() const { return gravity_; }
    void set_gravity(const Vec3& g);

    // The layer collision matrix: every pair of layers collides until told otherwise. Out-of-range
    // layers are refused with a log line.
    void ignore_layer_collision(int layer_a, int layer_b, bool ignore = true);
    bool layers_collide(int layer_a, int layer_b) const;
    // Two colliders that never collide with each other nor raise events between them.
    void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    bool collision_ignored(const Collider& a, const Collider& b) const;

    // Whether queries that leave it to the world (QueryTriggers::global) hit trigger volumes.
    bool queries_hit_triggers() const { return queries_hit_triggers_; }
    void set_queries_hit_triggers(bool hit) { queries_hit_triggers_ = hit; }

    // Pushes transform changes made since the last step into the world now, so that queries see
    // them (each step does this by itself).
    void sync_transforms();

    // The underlying world, for measurements and tools.
    btDiscreteDynamicsWorld& bullet_world();
    // The ragdolls lent to fallen figures (made when first asked for, kept across scenes).
    RagdollPool& ragdolls();
    // How many times the broadphase asked whether two objects may pair (for measurements: a
    // collider joining the world must not ask about everything it overlaps).
    std::uint64_t pair_tests() const { return pair_tests_; }

    // ---- engine hooks -------------------------------------------------------------------------
    void fixed_step() override;
    void scene_unloading(Scene& scene) override;
    void scene_loaded(Scene& scene) override;
    void component_destroyed(Component& c) override;

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterMover;
    friend class ContactTracker;
    friend struct MoverAccess;
    friend class PhysicsQueries;
    struct Bullet;
    struct NearCallback;

    // Membership.
    void collider_enabled(Collider& c);
    void remove(Collider& c, bool announce_exits);  // out of the world; exits raised only when asked
    void insert(Collider& c);   // gives the collider its place (own object or compound child)
    void extract(Collider& c);  // takes it out again, without events
    void reinsert(Collider& c);
    void body_enabled(RigidBody& b);
    void body_disabled(RigidBody& b);
    void rebuild_body(RigidBody& b);
    void update_mass(RigidBody& b);
    void attach_colliders_below(RigidBody& b);
    RigidBody* body_for(const Collider& c) const;

    // Synchronisation.
    void sync_colliders();
    void sync_collider(Collider& c);
    void sync_bodies(float step);
    void write_back_bodies();
    void place_own_object(Collider& c);
    void refresh_proxy(Collider& c);
    void refresh_proxy(RigidBody& b);
    void readd(btCollisionObject& o, bool is_body);
    void wake_bodies_near(const btCollisionObject& o);
    void pair_with_moving(btCollisionObject& o);

    // Filters.
    bool proxies_may_pair(const PhysicsProxy& a, const PhysicsProxy& b) const;
    bool colliders_may_pair(const Collider& a, const Collider& b) const;
    bool ragdoll_may_pair(const PhysicsProxy& capsule, const PhysicsProxy& other) const;
    void filter_child_contacts(btBroadphasePair& pair);
    Collider* resolve(const btCollisionObject* o, int child) const;

    // For PhysicsQueries: the Bullet world to ask, and the collider behind a hit when the query's
    // layers and trigger choice take it.
    btDiscreteDynamicsWorld& query_world() const;
    Collider* query_pick(const btCollisionObject* o, int child, std::uint32_t layers, bool triggers) const;

    Engine& engine_;
    std::unique_ptr<Bullet> bt_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<RagdollPool> ragdolls_;  // leaves the Bullet world before it goes
    Vec3 gravity_{0.f, -9.81f, 0.f};
    std::uint32_t layer_masks_[32];
    std::unordered_set<std::uint64_t> ignored_;
    bool queries_hit_triggers_ = true;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    // The first body in the world of each object that has one (null while none is), so that
    // finding a collider's body looks up its parents instead of searching their components.
    std::unordered_map<const GameObject*, RigidBody*> body_of_;
    // Colliders with their own collision object that is not static (movers, a body's triggers):
    // a static collider joining the world pairs with these and with the bodies only.
    std::vector<Collider*> moving_;
    mutable std::uint64_t pair_tests_ = 0;
    // Reused lists of a body's colliders while it is switched on or off (pooled objects do that
    // at every spawn and return).
    std::vector<Collider*> below_scratch_, moving_scratch_;
};

// The current engine's physics world, added to it when missing.
PhysicsWorld& physics_world();
PhysicsWorld& physics_world(Engine& engine);

}  // namespace vt
