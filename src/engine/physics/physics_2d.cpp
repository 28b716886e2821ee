/*
 * Finds overlaps between 2D triggers and other colliders by comparing two pair lists sorted by
 * key, the last step's and this step's, in one merge pass. Keys found on one side alone become
 * exits or enters, and these go out after the new list has replaced the old one. Behaviours called
 * on the way may add or remove colliders, so events carry Refs and generations, and each pair
 * remembers whether its enter was announced. colliders_ and previous_ hold raw pointers, so a
 * collider has to pass through remove before it dies.
 */
#include "engine/physics/physics_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/slot_list.h"
#include "engine/physics/event_dispatch.h"

namespace vt {
namespace {

// The order of the arguments matters here: callers put the lower id first, so ids 3 and 7 give 3
// in the high half and 7 in the low half.
std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// Half the extent of a shape along a unit axis.
float reach(const Shape2D& s, const Vec2& n) {
    // A circle reaches equally far along any axis. An unrotated box with half (2, 1) along (0.6,
    // 0.8) reaches 1.2 + 0.8 = 2.
    if (s.kind == Shape2D::Kind::circle) return s.radius;
    return s.half.x * std::abs(glm::dot(s.axis_x, n)) + s.half.y * std::abs(glm::dot(s.axis_y, n));
}

bool box_circle(const Shape2D& box, const Shape2D& circle) {
    Vec2 d = circle.centre - box.centre;
    Vec2 local(glm::dot(d, box.axis_x), glm::dot(d, box.axis_y));
    // In the box's own frame the nearest point is a clamp. With half (1, 1), a circle at local (3,
    // 0.5) has its nearest point at (1, 0.5) and a gap of 2, so radius 2 just touches and counts.
    // A centre inside the box leaves no gap.
    Vec2 nearest = glm::clamp(local, -box.half, box.half);
    Vec2 gap = local - nearest;
    return glm::dot(gap, gap) <= circle.radius * circle.radius;
}

}  // namespace

Physics2D::Physics2D(Engine&) {}

Physics2D::~Physics2D() {
    while (!colliders_.empty()) remove(*colliders_.back(), false);
}

Physics2D& physics_2d() {
    Engine& e = engine();
    if (auto* s = e.system<Physics2D>()) return *s;
    return e.add_system<Physics2D>(e);
}

bool Physics2D::overlap(const Shape2D& a, const Shape2D& b) {
    using K = Shape2D::Kind;
    if (a.kind == K::circle && b.kind == K::circle) {
        Vec2 d = b.centre - a.centre;
        float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (a.kind == K::box && b.kind == K::circle) return box_circle(a, b);
    if (a.kind == K::circle && b.kind == K::box) return box_circle(b, a);
    // Two boxes: separated when some box axis separates them.
    Vec2 d = b.centre - a.centre;
    // For two rectangles their four edge directions are enough to find a separating line. The
    // strict comparison makes touching boxes overlap.
    for (const Vec2& n : {a.axis_x, a.axis_y, b.axis_x, b.axis_y})
        if (std::abs(glm::dot(d, n)) > reach(a, n) + reach(b, n)) return false;
    return true;
}

void Physics2D::add(Collider2D& c) {
    if (c.world_) return;
    c.world_ = this;
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    // A new generation makes enter events recorded before a removal stale, even when the collider
    // is back by the time they are delivered.
    ++c.generation_;
}

void Physics2D::remove(Collider2D& c, bool announce) {
    if (c.world_ != this) return;
    swap_remove(colliders_, c, [](Collider2D& x) -> std::size_t& { return x.slot_; });
    c.world_ = nullptr;
    // A local list, because a behaviour may cause a removal while dispatch is still walking
    // events_.
    std::vector<Event> exits;
    std::size_t w = 0;
    for (const Pair& p : previous_) {
        if (p.a == &c || p.b == &c) {
            if (announce && p.announced)
                exits.push_back(Event{false, p.key, Ref<Collider2D>(p.a), Ref<Collider2D>(p.b), 0, 0});
        } else {
            // Packing in place keeps the key order that find's binary search depends on.
            previous_[w++] = p;
        }
    }
    previous_.resize(w);
    // The pairs are gone before any behaviour runs, so a nested call cannot raise the same exits
    // twice.
    if (!exits.empty()) dispatch(exits);
}

Physics2D::Pair* Physics2D::find(std::uint64_t key) {
    auto it = std::lower_bound(previous_.begin(), previous_.end(), key,
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    // The pointer is good until previous_ next changes.
    return it != previous_.end() && it->key == key ? &*it : nullptr;
}

void Physics2D::fixed_step() {
    shapes_.clear();
    for (Collider2D* c : colliders_) shapes_.push_back(c->world_shape());
    current_.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        for (std::size_t j = i + 1; j < colliders_.size(); ++j) {
            Collider2D* a = colliders_[i];
            Collider2D* b = colliders_[j];
            if (!a->trigger_ && !b->trigger_) continue;
            if (&a->game_object() == &b->game_object()) continue;
            if (!overlap(shapes_[i], shapes_[j])) continue;
            // Slots can change between steps while ids do not, so ordering by id gives a pair the
            // same key each time.
            if (b->id_ < a->id_) std::swap(a, b);
            current_.push_back(Pair{pair_key(a->id_, b->id_), a, b, false});
        }
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

    next_.clear();
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        // Previous keys 5 and 9 against current 7 and 9 give an exit for 5, an enter for 7, and 9
        // carried over.
        if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            const Pair& p = previous_[i++];
            if (p.announced) events_.push_back(Event{false, p.key, Ref<Collider2D>(p.a), Ref<Collider2D>(p.b), 0, 0});
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            const Pair& c = current_[j++];
            next_.push_back(c);
            events_.push_back(Event{true, c.key, Ref<Collider2D>(c.a), Ref<Collider2D>(c.b), c.a->generation_, c.b->generation_});
        } else {
            // The old entry is kept for its announced flag. An enter that was not delivered is
            // raised again while the overlap lasts.
            next_.push_back(previous_[i]);
            if (!previous_[i].announced)
                events_.push_back(Event{true, current_[j].key, Ref<Collider2D>(current_[j].a),
                                        Ref<Collider2D>(current_[j].b), current_[j].a->generation_,
                                        current_[j].b->generation_});
            ++i;
            ++j;
        }
    }
    // The swap comes before dispatch because find looks for the new pairs in previous_.
    previous_.swap(next_);
    dispatch(events_);
    events_.clear();
}

void Physics2D::dispatch(std::vector<Event>& events) {
    for (std::size_t k = 0; k < events.size(); ++k) {
        const Event& e = events[k];
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        // Holds both components alive while behaviours run that might destroy them.
        std::shared_ptr<Component> keep_a = a->shared_from_this(), keep_b = b->shared_from_this();
        if (e.enter) {
            if (!a->in_world() || !b->in_world() || a->generation_ != e.generation_a || b->generation_ != e.generation_b)
                continue;
            // Looked up for each event, since an earlier behaviour may have removed the pair or
            // shifted the list.
            Pair* p = find(e.key);
            if (!p) continue;
            // Set before delivery, so that a collider removed inside the callback still raises its
            // exit. The pointer is not used after this, as the callback may change the list.
            p->announced = true;
            detail::deliver(a->game_object(), cb_trigger_enter_2d, unloading_, [&](Behaviour& r) { r.on_trigger_enter_2d(*b); });
            detail::deliver(b->game_object(), cb_trigger_enter_2d, unloading_, [&](Behaviour& r) { r.on_trigger_enter_2d(*a); });
        } else {
            detail::deliver(a->game_object(), cb_trigger_exit_2d, unloading_, [&](Behaviour& r) { r.on_trigger_exit_2d(*b); });
            detail::deliver(b->game_object(), cb_trigger_exit_2d, unloading_, [&](Behaviour& r) { r.on_trigger_exit_2d(*a); });
        }
    }
}

}  // namespace vt
