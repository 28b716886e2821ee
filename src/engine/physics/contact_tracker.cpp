/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks once per step.
 * step_finished() gathers the touching pairs into a sorted list, merges it with the sorted list of
 * the step before to work out events, and then hands them out. The sorted previous_ list is the
 * shared state: the merge builds it, dispatch() marks pairs in it as announced, and a collider's
 * removal takes pairs out of it, possibly from inside a callback. Events therefore hold colliders
 * by Ref with a generation number, and nested dispatches use separate records and lists.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/event_dispatch.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace vt {
namespace {

// A new pair counts once its surfaces are this close; a touching pair lasts while they stay within
// the wider distance, so that resting contacts do not flicker.
constexpr float kTouch = 1e-3f;
constexpr float kKeep = 1e-2f;

// The first id fills the high half, so keys sort by a and then by b: ids 3 and 7 give
// 0x0000000300000007. Callers pass the lower id first, or one pair would have two keys.
std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// A child index of -1 means the collider is not in the body's compound, as with a trigger that
// merely follows the body; that does not count as being on it.
bool on_dynamic_body(const RigidBody* body, int child) { return body && child >= 0 && !body->is_kinematic(); }

constexpr std::uint32_t kContactCallbacks =
    cb_trigger_enter | cb_trigger_stay | cb_trigger_exit | cb_collision_enter | cb_collision_exit;

// Whether a behaviour of the collider's object, or of its body's, takes contact events.
bool collider_listened(const Collider& c) {
    if (c.game_object().callbacks() & kContactCallbacks) return true;
    const RigidBody* rb = c.attached_rigid_body();
    return rb && (rb->game_object().callbacks() & kContactCallbacks);
}

}  // namespace

// Goes through the object's proxy: a collider proxy answers for that collider, while a body proxy
// stands for a whole compound, so the body's object and then its colliders are asked until one
// listens.
bool ContactTracker::listened(const btCollisionObject* o) {
    const PhysicsProxy* p = bt::proxy_of(o);
    if (!p) return false;
    if (p->collider) return collider_listened(*p->collider);
    if (!p->body) return false;
    if (p->body->game_object().callbacks() & kContactCallbacks) return true;
    for (const Collider* c : p->body->colliders())
        if (collider_listened(*c)) return true;
    return false;
}

ContactTracker::ContactTracker(PhysicsWorld& world) : world_(world) {
    // Room for a busy scene's contacts from the start, so that play does not meet a first time
    // that grows a list.
    constexpr std::size_t kPairs = 512, kPoints = 4 * kPairs;
    // Starting capacities, not limits: 512 pairs with four points each make room for 2048 points.
    previous_.reserve(kPairs);
    current_.reserve(kPairs);
    next_.reserve(kPairs);
    points_.reserve(kPoints);
    events_.reserve(kPairs);
    records_.push_back(std::make_unique<Collision>());
    records_.back()->contacts.reserve(64);
    removal_exits_.emplace_back().reserve(64);
}

ContactTracker::~ContactTracker() = default;

// The order matters: events are complete before the first callback runs, because callbacks may
// remove colliders and so change previous_. Events index into points_, which must stay untouched
// until dispatch returns.
void ContactTracker::step_finished(btCollisionDispatcher& dispatcher) {
    collect(dispatcher);
    compare();
    dispatch(events_);
    events_.clear();
}

// A collider with a body reports the velocity saved for the step, not the one left after contacts
// were resolved. The cast relies on is_mover() being true for CharacterMover alone.
Vec3 ContactTracker::velocity_of(const Collider& c) const {
    if (c.body_) return c.body_->step_velocity_;
    if (c.is_mover()) return static_cast<const CharacterMover&>(c).velocity();
    return Vec3(0.f);
}

// Leaves current_ sorted by key and then trigger flag, with no duplicates, as compare() requires.
void ContactTracker::collect(btCollisionDispatcher& dispatcher) {
    current_.clear();
    points_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        // Pairs that nobody listens to raise nothing: they are neither measured nor tracked.
        if (!listened(m->getBody0()) && !listened(m->getBody1())) continue;
        // The distances were measured before the step moved the bodies; bring them up to date, so
        // that a contact counts from the step that resolved it. A fast body (a swept bullet) that
        // touched and was turned away within the same step keeps only its measured points: those
        // count as they were (for solid contacts; a trigger's overlap that ended has ended).
        btManifoldPoint before[MANIFOLD_CACHE_SIZE];
        // Copied first because refreshing a manifold can drop points that have moved too far
        // apart. A manifold holds at most MANIFOLD_CACHE_SIZE points, so the array cannot
        // overflow.
        int touching_before = 0;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.f) before[touching_before++] = m->getContactPoint(k);
        m->refreshContactPoints(m->getBody0()->getWorldTransform(), m->getBody1()->getWorldTransform());
        bool kept = false;
        for (int k = 0; k < m->getNumContacts() && !kept; ++k) kept = m->getContactPoint(k).getDistance() <= kKeep;
        // If one refreshed point is still within kKeep, the refreshed points are used; otherwise
        // the copies are. A bullet measured at -0.02 and now 0.5 away has no kept point, so its
        // copy at -0.02 still yields a collision.
        const int n = kept ? m->getNumContacts() : touching_before;
        if (n == 0) continue;
        const std::size_t start = current_.size();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& cp = kept ? m->getContactPoint(k) : before[k];
            float distance = cp.getDistance();
            if (distance > kKeep) continue;
            // With compounds, one manifold can cover several collider pairs, so each point is
            // resolved to its own two colliders.
            Collider* c0 = world_.resolve(m->getBody0(), cp.m_index0);
            Collider* c1 = world_.resolve(m->getBody1(), cp.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->trigger_ || c1->trigger_;
            if (trigger && !kept) continue;  // an overlap that ended within the step has ended
            // Solid contacts need a non-kinematic body on at least one side: a character mover
            // against a static wall raises no collision event.
            if (!trigger && !on_dynamic_body(c0->body_, c0->child_index_) && !on_dynamic_body(c1->body_, c1->child_index_))
                continue;
            // Bullet may report the two objects in either order; putting the lower id in a gives
            // the pair the same key in each step.
            bool swap = c1->id_ < c0->id_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            // Bullet's normal points from body 1 towards body 0; ours from b towards a.
            Vec3 normal = bt::to_vt(cp.m_normalWorldOnB);
            if (swap) normal = -normal;
            std::uint64_t key = pair_key(a->id_, b->id_);
            Pair* rec = nullptr;
            // Searches just the records added by this manifold; repeats from other manifolds are
            // merged after the sort.
            for (std::size_t r = start; r < current_.size(); ++r)
                if (current_[r].key == key && current_[r].trigger == trigger) {
                    rec = &current_[r];
                    break;
                }
            if (!rec) {
                current_.push_back(Pair{key, a, b, distance, static_cast<std::uint32_t>(points_.size()), 0, trigger, false});
                rec = &current_.back();
            }
            rec->min_distance = std::min(rec->min_distance, distance);
            // A pair's points must be contiguous, since it stores only a start and a count. Once
            // another pair has been added after it, further points lower its min_distance but are
            // not stored.
            if (rec == &current_.back() && rec->first + rec->count == points_.size()) {
                Vec3 mid = (bt::to_vt(cp.getPositionWorldOnA()) + bt::to_vt(cp.getPositionWorldOnB())) * 0.5f;
                points_.push_back(Point{mid, normal, distance});
                ++rec->count;
            }
        }
    }
    auto less = [](const Pair& x, const Pair& y) { return x.key != y.key ? x.key < y.key : x.trigger < y.trigger; };
    // The order has to match the one in compare() and find(), which merge and binary-search by it.
    std::sort(current_.begin(), current_.end(), less);
    // The same pair from two manifolds: one record, with the first one's points.
    std::size_t w = 0;
    for (std::size_t r = 0; r < current_.size(); ++r) {
        if (w > 0 && current_[w - 1].key == current_[r].key && current_[w - 1].trigger == current_[r].trigger) {
            current_[w - 1].min_distance = std::min(current_[w - 1].min_distance, current_[r].min_distance);
            continue;
        }
        current_[w++] = current_[r];
    }
    current_.resize(w);
}

// Exits get an empty point range, since the pair's indices may refer to an earlier step's points_.
// Velocities are taken now, so a callback that changes motion does not alter events still waiting.
ContactTracker::Event ContactTracker::make_event(Kind kind, const Pair& p) const {
    bool exit = kind == Kind::trigger_exit || kind == Kind::collision_exit;
    return Event{kind,
                 p.trigger,
                 p.key,
                 Ref<Collider>(p.a),
                 Ref<Collider>(p.b),
                 p.a->generation_,
                 p.b->generation_,
                 exit ? 0u : p.first,
                 exit ? 0u : p.count,
                 velocity_of(*p.a),
                 velocity_of(*p.b)};
}

// Walks both sorted lists together, so a pair is found in the old list, the new one or both in a
// single pass. next_ is filled in the same order and stays sorted.
void ContactTracker::compare() {
    next_.clear();
    events_.clear();
    auto less = [](const Pair& x, const Pair& y) { return x.key != y.key ? x.key < y.key : x.trigger < y.trigger; };
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && less(previous_[i], current_[j]))) {
            const Pair& p = previous_[i++];
            if (p.announced) events_.push_back(make_event(p.trigger ? Kind::trigger_exit : Kind::collision_exit, p));
        } else if (i == previous_.size() || less(current_[j], previous_[i])) {
            const Pair& c = current_[j++];
            // A new pair at 0.005 is not carried over and must still come within kTouch (0.001)
            // later. A pair already tracked at 0.005 lasts, as that is within kKeep (0.01).
            if (c.min_distance <= kTouch) {
                next_.push_back(c);
                next_.back().announced = false;
                events_.push_back(make_event(c.trigger ? Kind::trigger_enter : Kind::collision_enter, c));
            }
        } else {
            const Pair& p = previous_[i++];
            const Pair& c = current_[j++];
            if (c.min_distance <= kKeep) {
                next_.push_back(c);
                next_.back().announced = p.announced;
                // A pair whose enter was not handed out earlier gets another enter here, so no
                // stay or exit comes before its enter.
                if (!p.announced)
                    events_.push_back(make_event(c.trigger ? Kind::trigger_enter : Kind::collision_enter, c));
                else if (c.trigger)
                    events_.push_back(make_event(Kind::trigger_stay, c));
            } else if (p.announced) {
                events_.push_back(make_event(p.trigger ? Kind::trigger_exit : Kind::collision_exit, p));
            }
        }
    }
    previous_.swap(next_);
}

// The pointer goes into previous_ and is good only until that list next changes.
ContactTracker::Pair* ContactTracker::find(std::uint64_t key, bool trigger) {
    auto it = std::lower_bound(previous_.begin(), previous_.end(), std::make_pair(key, trigger),
                               [](const Pair& p, const std::pair<std::uint64_t, bool>& k) {
                                   return p.key != k.first ? p.key < k.first : p.trigger < k.second;
                               });
    if (it == previous_.end() || it->key != key || it->trigger != trigger) return nullptr;
    return &*it;
}

void ContactTracker::collider_removed(Collider& c, bool announce) {
    if (removal_exits_.size() <= removal_depth_) {
        // Room for the exits of a collider in many contacts at once (a shell in a heap of them),
        // so that removing one does not grow the list in play.
        removal_exits_.emplace_back();
        removal_exits_.back().reserve(64);
    }
    // The reference survives nested removals that add lists, because growing a deque at its end
    // does not move its elements.
    std::vector<Event>& exits = removal_exits_[removal_depth_];
    exits.clear();
    std::size_t w = 0;
    for (std::size_t i = 0; i < previous_.size(); ++i) {
        const Pair& p = previous_[i];
        if (p.a == &c || p.b == &c) {
            if (announce && p.announced)
                exits.push_back(make_event(p.trigger ? Kind::trigger_exit : Kind::collision_exit, p));
        } else {
            // Compacts in place and keeps the order, so previous_ remains searchable by find().
            previous_[w++] = p;
        }
    }
    previous_.resize(w);
    if (exits.empty()) return;
    // The pairs are already gone from previous_, so a callback that removes the same collider
    // again raises no second exit. The raised depth makes nested removals use another list instead
    // of clearing this one.
    ++removal_depth_;
    dispatch(exits);
    --removal_depth_;
}

void ContactTracker::dispatch(std::vector<Event>& events) {
    if (events.empty()) return;
    ++depth_;
    // Records are held by pointer, so adding one for a nested dispatch leaves the record an outer
    // callback is reading in place.
    if (records_.size() < static_cast<std::size_t>(depth_)) {
        records_.push_back(std::make_unique<Collision>());
        records_.back()->contacts.reserve(64);
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        // Keeps both colliders alive through their callbacks, even if one of them destroys the
        // other.
        std::shared_ptr<Component> keep_a = a->shared_from_this(), keep_b = b->shared_from_this();
        bool exit = e.kind == Kind::trigger_exit || e.kind == Kind::collision_exit;
        if (!exit) {
            // Enters and stays only while both are still the ones that touched.
            if (!a->in_world() || !b->in_world() || a->generation_ != e.generation_a || b->generation_ != e.generation_b)
                continue;
            if (e.kind != Kind::trigger_stay) {
                // An earlier callback may have ended this pair, in which case its enter is
                // dropped.
                Pair* p = find(e.key, e.trigger);
                if (!p) continue;
                // Set before the callbacks run, so that a collider removed inside its own enter
                // still gets the matching exit.
                p->announced = true;
            }
        }
        hand_out(e, *a, *b);
    }
    --depth_;
}

void ContactTracker::hand_out(const Event& e, Collider& a, Collider& b) {
    auto send = [&](Collider& self, std::uint32_t bit, auto&& call) {
        GameObject& own = self.game_object();
        detail::deliver(own, bit, unloading_, call);
        // The body's object is told as well, unless it is the collider's own object, which would
        // otherwise hear the event twice.
        if (RigidBody* rb = self.attached_rigid_body(); rb && &rb->game_object() != &own)
            detail::deliver(rb->game_object(), bit, unloading_, call);
    };
    auto trigger = [&](std::uint32_t bit, void (Behaviour::*fn)(Collider&)) {
        send(a, bit, [&](Behaviour& r) { (r.*fn)(b); });
        send(b, bit, [&](Behaviour& r) { (r.*fn)(a); });
    };
    auto collision = [&](std::uint32_t bit, void (Behaviour::*fn)(const Collision&)) {
        // Each dispatch depth has its own record, so events raised inside a callback do not
        // overwrite the one it was given.
        Collision& rec = *records_[static_cast<std::size_t>(depth_ - 1)];
        for (int side = 0; side < 2; ++side) {
            Collider& self = side == 0 ? a : b;
            Collider& other = side == 0 ? b : a;
            rec.collider = &other;
            rec.rigid_body = other.attached_rigid_body();
            rec.game_object = &other.game_object();
            rec.this_collider = &self;
            rec.contacts.clear();
            for (std::uint32_t k = e.first; k < e.first + e.count; ++k) {
                const Point& p = points_[k];
                rec.contacts.push_back(ContactPoint{p.point, side == 0 ? p.normal : -p.normal, p.separation, &self, &other});
            }
            // If a falls at (0, -3, 0) onto a resting b, a receives (0, 3, 0) and b receives (0,
            // -3, 0).
            rec.relative_velocity = side == 0 ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
            send(self, bit, [&](Behaviour& r) { (r.*fn)(rec); });
        }
    };
    switch (e.kind) {
        case Kind::trigger_enter:
            trigger(cb_trigger_enter, &Behaviour::on_trigger_enter);
            break;
        case Kind::trigger_stay:
            trigger(cb_trigger_stay, &Behaviour::on_trigger_stay);
            break;
        case Kind::trigger_exit:
            trigger(cb_trigger_exit, &Behaviour::on_trigger_exit);
            break;
        case Kind::collision_enter:
            collision(cb_collision_enter, &Behaviour::on_collision_enter);
            break;
        case Kind::collision_exit:
            collision(cb_collision_exit, &Behaviour::on_collision_exit);
            break;
    }
}

}  // namespace vt
