#pragma once
// Turns the contacts of each physics step into trigger and collision events: the touching
// collider pairs of this step are compared with those of the last one, the events are worked out
// first and then handed to the behaviours of the objects involved (and of their bodies' objects).
// A collider leaving the world ends its pairs at once, with their exits.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collision.h"

class btCollisionDispatcher;
class btCollisionObject;

namespace vt {

class Collider;
class PhysicsWorld;
class Scene;

class ContactTracker {
public:
    explicit ContactTracker(PhysicsWorld& world);
    ~ContactTracker();

    void step_finished(btCollisionDispatcher& dispatcher);
    // `announce`: raise the exits of the pairs that had been announced; otherwise drop them quietly.
    void collider_removed(Collider& c, bool announce);
    // Receivers in a scene being unloaded get no events.
    void set_unloading(const Scene* scene) { unloading_ = scene; }
    // Whether a behaviour takes the contact events of what this Bullet object stands for (its
    // collider, or its body and the body's colliders, and their objects). Pairs of which neither
    // side listens are not tracked.
    static bool listened(const btCollisionObject* o);

private:
    enum class Kind : std::uint8_t { trigger_enter, trigger_stay, trigger_exit, collision_enter, collision_exit };

    struct Pair {
        std::uint64_t key;
        Collider* a;  // the lower id
        Collider* b;
        float min_distance;
        std::uint32_t first, count;  // contact points of this step
        bool trigger;
        bool announced;  // its enter has been handed out
    };
    struct Point {
        Vec3 point;
        Vec3 normal;  // from b towards a
        float separation;
    };
    struct Event {
        Kind kind;
        bool trigger;
        std::uint64_t key;
        Ref<Collider> a, b;
        std::uint32_t generation_a, generation_b;
        std::uint32_t first, count;
        Vec3 velocity_a, velocity_b;
    };

    void collect(btCollisionDispatcher& dispatcher);
    void compare();
    void dispatch(std::vector<Event>& events);
    void hand_out(const Event& e, Collider& a, Collider& b);
    Event make_event(Kind kind, const Pair& p) const;
    Pair* find(std::uint64_t key, bool trigger);
    Vec3 velocity_of(const Collider& c) const;

    PhysicsWorld& world_;
    std::vector<Pair> previous_, current_, next_;
    std::vector<Point> points_;
    std::vector<Event> events_;
    std::vector<std::unique_ptr<Collision>> records_;  // one per nesting depth of dispatches
    // The exits of removed colliders, one list per nesting depth of removals (a removal's
    // callbacks may remove more), kept so that recycling objects with contacts allocates nothing.
    std::deque<std::vector<Event>> removal_exits_;
    std::size_t removal_depth_ = 0;
    int depth_ = 0;
    const Scene* unloading_ = nullptr;
};

}  // namespace vt
