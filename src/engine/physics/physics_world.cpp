/*
 * Mirrors the scene's colliders and bodies in a Bullet world. A collider becomes either a child of
 * its body's compound or a collision object of its own, and the proxy behind each object tells the
 * pair filters what it stands for. A fixed step copies changed transforms into Bullet, simulates
 * once, writes moved bodies back and then hands the dispatcher to the contact tracker. Changes of
 * layer, parent or scale go through extract followed by insert. Layer masks and ignored pairs are
 * asked when the broadphase forms a pair and again in the near callback, because a pair can
 * outlive the setting that allowed it.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/slot_list.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/ragdoll_pool.h"
#include "engine/physics/rigid_body.h"

namespace vt {

using bt::proxy_of;
using bt::to_bt;
using bt::to_vt;

namespace {

// Bullet's own group masks are left open to everything; the proxies decide what pairs.
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

// The smaller id goes in the upper half, so the order of the arguments does not matter: ids 7 and
// 3 give (3 << 32) | 7 either way. component_destroyed takes the halves apart again.
std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// The lengths of the three basis columns, so the sign of a mirrored axis is lost and no component
// is negative.
Vec3 scale_of(const glm::mat4& m) {
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

// The tolerance grows with the scale: for 2 it is about 0.00002. Without it the rounding in a
// rotating object's matrix would count as a new scale and rebuild the shape.
bool same_scale(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    Vec3 tol = glm::max(glm::abs(a), glm::abs(b)) * 1e-5f + 1e-7f;
    return d.x <= tol.x && d.y <= tol.y && d.z <= tol.z;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// True when the parents are exactly those stored by insert. Stored entries are never null, so a
// hierarchy that has become shorter fails the comparison before t is dereferenced, and one that
// has become longer leaves t non-null at the end.
bool same_chain(const Collider& c, const std::vector<Transform*>& chain) {
    Transform* t = c.transform().parent();
    for (Transform* a : chain) {
        if (t != a) return false;
        t = t->parent();
    }
    return t == nullptr;
}

}  // namespace

// ---- Bullet objects ----------------------------------------------------------------------------

struct PhysicsWorld::Bullet {
    struct Filter final : btOverlapFilterCallback {
        PhysicsWorld* world = nullptr;
        // Installed as the pair cache's filter, this takes the place of Bullet's group and mask
        // test. An object without a proxy pairs with nothing.
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            const PhysicsProxy* pa = proxy_of(a->m_clientObject);
            const PhysicsProxy* pb = proxy_of(b->m_clientObject);
            ++world->pair_tests_;
            return pa && pb && world->proxies_may_pair(*pa, *pb);
        }
    };
    struct Dispatcher final : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        // The near callback is a plain function that receives only the dispatcher; this pointer is
        // its way back to the world.
        PhysicsWorld* world = nullptr;
    };

    // In the order they depend on each other; destroyed the other way round.
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Filter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Scratch list shared by clear_manifolds and filter_child_contacts. Each empties it first,
    // because Bullet appends to it.
    btManifoldArray manifolds;
};

// Pairs that the filters refuse now (a layer or an ignore-pair changed while they touched) lose
// their contacts at once; pairs with a body get the per-collider test on every contact.
struct PhysicsWorld::NearCallback {
    // Needs an algorithm on the pair. The manifolds stay with that algorithm; only their contact
    // points go.
    static void clear_manifolds(PhysicsWorld& w, btBroadphasePair& pair) {
        w.bt_->manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(w.bt_->manifolds);
        for (int i = 0; i < w.bt_->manifolds.size(); ++i) w.bt_->manifolds[i]->clearManifold();
    }
    static void run(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        PhysicsWorld& w = *static_cast<Bullet::Dispatcher&>(d).world;
        const PhysicsProxy* pa = proxy_of(pair.m_pProxy0->m_clientObject);
        const PhysicsProxy* pb = proxy_of(pair.m_pProxy1->m_clientObject);
        if (!pa || !pb || !w.proxies_may_pair(*pa, *pb)) {
            // The algorithm is created when a pair first reaches the narrow phase, so a pair
            // without one has no contacts to clear.
            if (pair.m_algorithm) clear_manifolds(w, pair);
            return;
        }
        if (pa->trigger_only || pb->trigger_only) {
            // A trigger pushes nothing: one that nobody listens to is not measured at all.
            auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (!ContactTracker::listened(o0) && !ContactTracker::listened(o1)) {
                if (pair.m_algorithm) clear_manifolds(w, pair);
                return;
            }
            // Nothing pushes a trigger out of what it overlaps, so Bullet's cached points go stale
            // deep inside; the overlap is measured afresh each step instead (unless the pair is
            // asleep and nothing moved).
            if (pair.m_algorithm && d.needsCollision(o0, o1)) clear_manifolds(w, pair);
        }
        // This may create the algorithm, hence the new test below. The per-collider filter has to
        // follow it, since it removes points that were just found, before the solver uses them.
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        if (pair.m_algorithm && (pa->filter_children || pb->filter_children)) w.filter_child_contacts(pair);
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), bt_(std::make_unique<Bullet>()), contacts_(std::make_unique<ContactTracker>(*this)) {
    // Every layer starts out colliding with every layer, which also makes the masks symmetric;
    // ignore_layer_collision keeps them so.
    for (auto& m : layer_masks_) m = kAllLayers;
    bt_->filter.world = this;
    bt_->dispatcher.world = this;
    bt_->dispatcher.setNearCallback(&NearCallback::run);
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(to_bt(gravity_));
    // Bullet no longer refreshes the boxes of inactive objects at each step, so code that moves an
    // object by hand must call updateSingleAabb itself.
    bt_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine unloads its scenes before its systems go, so nothing should be left; whatever is
    // leaves the Bullet world before it is destroyed.
    ragdolls_.reset();
    while (!colliders_.empty()) remove(*colliders_.back(), false);
    // The colliders are gone by now, so body_disabled has none to pass on. It takes the body off
    // bodies_, which is what ends the loop.
    while (!bodies_.empty()) {
        RigidBody& b = *bodies_.back();
        body_disabled(b);
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet_world() { return bt_->world; }

// Created at the first call. Until then ragdolls_ is null, which fixed_step and ragdoll_may_pair
// allow for.
RagdollPool& PhysicsWorld::ragdolls() {
    if (!ragdolls_) ragdolls_ = std::make_unique<RagdollPool>(bt_->world);
    return *ragdolls_;
}

PhysicsWorld& physics_world(Engine& engine) {
    if (auto* w = engine.system<PhysicsWorld>()) return *w;
    return engine.add_system<PhysicsWorld>(engine);
}

PhysicsWorld& physics_world() { return physics_world(engine()); }

void PhysicsWorld::set_gravity(const Vec3& g) {
    // A NaN or infinite component would spread into the velocity of every falling body, so the old
    // gravity stays.
    if (!finite(g)) return;
    gravity_ = g;
    bt_->world.setGravity(to_bt(g));
    // Sleeping bodies are not simulated, so those that use gravity are woken.
    for (RigidBody* b : bodies_)
        if (b->use_gravity_) b->body_->activate(true);
}

// ---- layers and ignore-pairs -------------------------------------------------------------------

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        logf("layer collision {} / {} refused, layers are 0..31", a, b);
        return;
    }
    std::uint32_t before_a = layer_masks_[a], before_b = layer_masks_[b];
    // Both masks change together: for layers 3 and 5, bit 5 of mask 3 and bit 3 of mask 5. Other
    // tests rely on this symmetry and read just one side.
    if (ignore) {
        layer_masks_[a] &= ~(1u << b);
        layer_masks_[b] &= ~(1u << a);
    } else {
        layer_masks_[a] |= 1u << b;
        layer_masks_[b] |= 1u << a;
    }
    // A call that changes nothing must not re-add every object, which would drop their pairs and
    // wake bodies.
    if (before_a == layer_masks_[a] && before_b == layer_masks_[b]) return;
    // Compound children have no object_ of their own; the loop over the bodies covers them.
    for (Collider* c : colliders_)
        if (c->inserted_ && c->object_) {
            refresh_proxy(*c);
            // Only newly allowed pairs need this: the broadphase dropped them when they were
            // refused and would not offer them again while the boxes go on overlapping. Newly
            // refused pairs are cleared by the near callback.
            if (!ignore) readd(*c->object_, false);
        }
    for (RigidBody* rb : bodies_) {
        refresh_proxy(*rb);
        if (!ignore) readd(*rb->body_, true);
    }
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    // One mask is enough, because the two are changed together.
    return (layer_masks_[a] & (1u << b)) != 0;
}

void PhysicsWorld::ignore_collision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    std::uint64_t key = pair_key(a.id_, b.id_);
    if (ignore) {
        // A repeated call stops here, so ignore_count_ rises once per pair and not once per call.
        if (!ignored_.insert(key).second) return;
        ++a.ignore_count_;
        ++b.ignore_count_;
    } else {
        if (ignored_.erase(key) == 0) return;
        --a.ignore_count_;
        --b.ignore_count_;
    }
    for (Collider* c : {&a, &b}) {
        if (c->world_ != this || !c->inserted_) continue;
        // A compound child has no proxy in use; its body's proxy is recomputed because
        // filter_children depends on the ignore counts of the children.
        if (c->child_index_ >= 0) {
            refresh_proxy(*c->body_);
            if (!ignore) readd(*c->body_->body_, true);
        } else if (!ignore) {
            readd(*c->object_, false);
        }
    }
}

bool PhysicsWorld::collision_ignored(const Collider& a, const Collider& b) const {
    // A count of zero on either side proves the pair is not in the set and saves the lookup, which
    // matters in a test made for each candidate pair.
    if (a.ignore_count_ == 0 || b.ignore_count_ == 0) return false;
    return ignored_.count(pair_key(a.id_, b.id_)) != 0;
}

void PhysicsWorld::component_destroyed(Component& c) {
    // The entry goes when it is empty or names this body. If another body of the same object has
    // taken it over, it stays.
    if (dynamic_cast<RigidBody*>(&c))
        if (auto it = body_of_.find(&c.game_object()); it != body_of_.end() && (!it->second || it->second == &c))
            body_of_.erase(it);
    if (ignored_.empty()) return;
    auto* col = dynamic_cast<Collider*>(&c);
    if (!col || col->ignore_count_ == 0) return;
    // Keys hold ids, not pointers, so every key is split and compared. The partner's count is left
    // as it is: a count above the true one costs extra lookups but does not change an answer.
    for (auto it = ignored_.begin(); it != ignored_.end();) {
        auto lo = static_cast<std::uint32_t>(*it & 0xFFFFFFFFu), hi = static_cast<std::uint32_t>(*it >> 32);
        if (lo == col->id_ || hi == col->id_) {
            it = ignored_.erase(it);
        } else {
            ++it;
        }
    }
    col->ignore_count_ = 0;
}

// ---- filters -------------------------------------------------------------------------------------

bool PhysicsWorld::proxies_may_pair(const PhysicsProxy& a, const PhysicsProxy& b) const {
    // Ragdoll capsules are decided first, because the lines further down reach through collider or
    // body and need one of the two to be set.
    if (a.ragdoll) return ragdoll_may_pair(a, b);
    if (b.ragdoll) return ragdoll_may_pair(b, a);
    if (a.is_static && b.is_static) return false;
    // For a body both values are unions over its colliders, so passing means only that some child
    // may collide; filter_children then has each contact tested. A body without colliders has 0 in
    // both and pairs with nothing.
    if ((a.collide_mask & b.layer_bits) == 0 || (b.collide_mask & a.layer_bits) == 0) return false;
    // A trigger that follows a body must not meet that body.
    if (a.body && a.body == b.body) return false;
    const GameObject* oa = a.collider ? &a.collider->game_object() : &a.body->game_object();
    const GameObject* ob = b.collider ? &b.collider->game_object() : &b.body->game_object();
    if (oa == ob) return false;
    if (a.collider && b.collider && collision_ignored(*a.collider, *b.collider)) return false;
    return true;
}

// A lent ragdoll's capsule meets the static world (a solid collider that is not passed through)
// and the other lent ragdolls.
bool PhysicsWorld::ragdoll_may_pair(const PhysicsProxy& capsule, const PhysicsProxy& other) const {
    if (capsule.collide_mask == 0) return false;  // parked
    // Capsules of one ragdoll never meet each other, and a mask of 0 on the other side means that
    // one is parked.
    if (other.ragdoll) return other.ragdoll != capsule.ragdoll && other.collide_mask != 0;
    if (!other.is_static || other.trigger_only || !other.collider) return false;
    // Only the capsule's mask is tested against the collider's layer; the collider's own mask has
    // no say here.
    if ((capsule.collide_mask & other.layer_bits) == 0) return false;
    if (!ragdolls_ || ragdolls_->pass_through_tag().empty()) return true;
    return other.collider->game_object().tag() != ragdolls_->pass_through_tag();
}

// The exact test for two single colliders, where proxies_may_pair sees only the unions of a
// compound. It is applied to contact points.
bool PhysicsWorld::colliders_may_pair(const Collider& a, const Collider& b) const {
    if ((layer_masks_[a.layer_] & (1u << b.layer_)) == 0) return false;
    if (&a.game_object() == &b.game_object()) return false;
    if (a.body_ && a.body_ == b.body_) return false;
    return !collision_ignored(a, b);
}

// Turns a Bullet object and child index into a collider. This works because a body's colliders_
// list has the same order as its compound's children.
Collider* PhysicsWorld::resolve(const btCollisionObject* o, int child) const {
    const PhysicsProxy* p = proxy_of(o);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (!p->body) return nullptr;
    const auto& v = p->body->colliders_;
    // A direct body has a plain shape and no compound, so the child index means nothing and is not
    // read.
    if (p->body->direct_) return v.empty() ? nullptr : v.front();
    // This also catches the placeholder child of a body without colliders: its index 0 is outside
    // the empty list.
    if (child < 0 || child >= static_cast<int>(v.size())) return nullptr;
    return v[static_cast<std::size_t>(child)];
}

btDiscreteDynamicsWorld& PhysicsWorld::query_world() const { return bt_->world; }

Collider* PhysicsWorld::query_pick(const btCollisionObject* o, int child, std::uint32_t layers, bool triggers) const {
    Collider* c = resolve(o, child);
    // Null tells the query to pass over this object: unknown, on a layer not asked for, or a
    // trigger when triggers are not wanted.
    if (!c || ((1u << c->layer_) & layers) == 0 || (!triggers && c->trigger_)) return nullptr;
    return c;
}

void PhysicsWorld::filter_child_contacts(btBroadphasePair& pair) {
    auto& ms = bt_->manifolds;
    ms.resize(0);
    pair.m_algorithm->getAllContactManifolds(ms);
    for (int i = 0; i < ms.size(); ++i) {
        btPersistentManifold* m = ms[i];
        // Counted downwards because removing a point moves the last one into its place; going up
        // would skip the moved point.
        for (int k = m->getNumContacts() - 1; k >= 0; --k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            Collider* c0 = resolve(m->getBody0(), cp.m_index0);
            Collider* c1 = resolve(m->getBody1(), cp.m_index1);
            if (!c0 || !c1 || !colliders_may_pair(*c0, *c1)) m->removeContactPoint(k);
        }
    }
}

// ---- membership ------------------------------------------------------------------------------------

void PhysicsWorld::collider_enabled(Collider& c) {
    // A collider already in a world is left alone, so enabling twice does not list it twice.
    if (c.world_) return;
    c.world_ = this;
    // The index in colliders_, kept up to date by swap_remove, so that leaving needs no search.
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    ++c.generation_;
    insert(c);
}

void PhysicsWorld::remove(Collider& c, bool announce_exits) {
    if (c.world_ != this) return;
    extract(c);
    swap_remove(colliders_, c, [](Collider& x) -> std::size_t& { return x.slot_; });
    c.world_ = nullptr;
    // Told last, when the collider has left Bullet and the lists and world_ is null, so whatever
    // the tracker does finds it gone.
    contacts_->collider_removed(c, announce_exits);
}

// Walks up from the collider's own object to the nearest one with an enabled body. A null entry
// belongs to a disabled body and is passed over.
RigidBody* PhysicsWorld::body_for(const Collider& c) const {
    if (bodies_.empty()) return nullptr;
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (auto it = body_of_.find(&t->game_object()); it != body_of_.end() && it->second) return it->second;
    return nullptr;
}

void PhysicsWorld::insert(Collider& c) {
    Transform& t = c.transform();
    // The layer, matrix, scale and parents taken here are what sync_collider later compares
    // against to choose between moving the collider and inserting it afresh.
    c.layer_ = c.game_object().layer();
    c.synced_ = t.local_to_world();
    c.scale_ = scale_of(c.synced_);
    c.chain_.clear();
    for (Transform* p = t.parent(); p; p = p->parent()) c.chain_.push_back(p);
    c.shape_ = c.build_shape(c.scale_);
    // Without a shape the collider stays listed in colliders_ but has no part in Bullet;
    // sync_collider skips it and extract has only the shape to drop.
    c.inserted_ = c.shape_ != nullptr;
    if (!c.inserted_) return;

    RigidBody* body = c.attaches_to_bodies() ? body_for(c) : nullptr;
    c.body_ = body;
    if (body && !c.trigger_) {
        // A compound child, placed relative to the body's object.
        btCompoundShape& compound = *body->compound_;
        // The placeholder leaves before the first real child arrives; otherwise child 0 would not
        // be colliders_[0].
        if (body->colliders_.empty() && compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(0);
        Vec3 bp = body->transform().position();
        Quat br = body->transform().rotation();
        Vec3 centre = Vec3(c.synced_ * glm::vec4(c.local_centre(), 1.f));
        Quat inv = glm::inverse(br);
        // The pose is in the body's space without its scale, which the shape already contains.
        // With an unrotated body at (0, 1, 0) and a centre at (0, 3, 0), the child sits at (0, 2,
        // 0).
        compound.addChildShape(bt::pose(inv * (centre - bp), inv * t.rotation()), c.shape_.get());
        c.child_index_ = static_cast<int>(body->colliders_.size());
        body->colliders_.push_back(&c);
        rebuild_body(*body);
        return;
    }

    c.child_index_ = -1;
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    int flags = 0;
    // Here a body can only mean a trigger that follows it, since solid colliders returned above.
    // Followers and movers are moved by their transforms, not by forces, hence kinematic.
    if (body || c.is_mover())
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Bullet measures a pair while at least one side is awake. A sleeping static object leaves
    // that to the other side, while a follower or mover never goes to sleep.
    o.forceActivationState((body || c.is_mover()) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setUserPointer(&c.proxy_);
    // The body keeps its followers so that body_disabled can find them; they are not in colliders_
    // of the body.
    if (body) body->followers_.push_back(&c);
    // The proxy and the pose must be ready before the object is added, because adding it already
    // runs the pair filter on whatever its box overlaps.
    refresh_proxy(c);
    place_own_object(c);
    if (c.proxy_.is_static) {
        // Static objects never pair with each other: instead of the broadphase testing every one
        // it overlaps (all of them, for thousands at one spot), it pairs with the moving ones.
        bt_->broadphase.m_deferedcollide = true;
        bt_->world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, kAllGroups);
        bt_->broadphase.m_deferedcollide = false;
        pair_with_moving(o);
    } else {
        // moving_ lists the objects of followers and movers; together with bodies_ it is what a
        // new static object has to be paired with.
        c.moving_slot_ = moving_.size();
        moving_.push_back(&c);
        bt_->world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, kAllGroups);
        wake_bodies_near(o);
    }
}

// Does by hand the pairing that was deferred in the broadphase. addOverlappingPair still asks the
// overlap filter, so refused pairs are not stored.
void PhysicsWorld::pair_with_moving(btCollisionObject& o) {
    btBroadphaseProxy* p = o.getBroadphaseHandle();
    if (!p) return;
    btOverlappingPairCache& pairs = *bt_->world.getPairCache();
    auto pair_if_overlapping = [&](btCollisionObject* other) {
        btBroadphaseProxy* q = other ? other->getBroadphaseHandle() : nullptr;
        if (q && TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, q->m_aabbMin, q->m_aabbMax))
            pairs.addOverlappingPair(p, q);
    };
    for (RigidBody* b : bodies_) pair_if_overlapping(b->body_.get());
    for (Collider* m : moving_) pair_if_overlapping(m->object_.get());
}

void PhysicsWorld::extract(Collider& c) {
    if (!c.inserted_) {
        c.shape_.reset();
        return;
    }
    if (c.child_index_ >= 0) {
        RigidBody& body = *c.body_;
        [[maybe_unused]] auto i = static_cast<std::size_t>(c.child_index_);
        // Bullet moves the last child into the freed place; the list follows.
        VT_ASSERT(c.body_ == &body && i < body.colliders_.size(), "compound child without its place in the body");
        body.compound_->removeChildShapeByIndex(c.child_index_);
        swap_remove(body.colliders_, c, [](Collider& x) -> int& { return x.child_index_; });
        // The placeholder returns so that the compound is never left without a child.
        if (body.colliders_.empty()) body.compound_->addChildShape(btTransform::getIdentity(), body.placeholder_.get());
        c.child_index_ = -1;
        // A direct body still points at this collider's shape until rebuild_body gives it another,
        // so shape_ is released only at the end.
        rebuild_body(body);
    } else {
        // Bodies resting on the object would otherwise sleep on in mid-air. This comes before the
        // removal because it reads the object's shape and pose.
        wake_bodies_near(*c.object_);
        // The proxy tells how insert filed the collider, which decides whether it has a place in
        // moving_.
        if (!c.proxy_.is_static) swap_remove(moving_, c, [](Collider& x) -> std::size_t& { return x.moving_slot_; });
        bt_->world.removeCollisionObject(c.object_.get());
        if (c.body_) {
            auto& f = c.body_->followers_;
            f.erase(std::remove(f.begin(), f.end(), &c), f.end());
        }
        c.object_.reset();
    }
    c.body_ = nullptr;
    c.shape_.reset();
    c.inserted_ = false;
}

// Leaves colliders_, generation_ and the contact tracker alone: to them the collider has not left
// the world.
void PhysicsWorld::reinsert(Collider& c) {
    if (c.world_ != this) return;
    extract(c);
    insert(c);
}

void PhysicsWorld::body_enabled(RigidBody& b) {
    if (b.world_) return;
    b.world_ = this;
    b.slot_ = bodies_.size();
    bodies_.push_back(&b);
    // Entries stay when their body leaves (a pooled object's comes back): no node is made twice.
    if (RigidBody*& first = body_of_[&b.game_object()]; !first) first = &b;

    b.compound_ = std::make_unique<btCompoundShape>(false);
    b.placeholder_ = std::make_unique<btEmptyShape>();
    b.compound_->addChildShape(btTransform::getIdentity(), b.placeholder_.get());
    // No motion state is given, so poses are exchanged through the world transform, in sync_bodies
    // and write_back_bodies.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, b.compound_.get(), btVector3(1, 1, 1));
    b.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *b.body_;
    rb.setUserPointer(&b.proxy_);
    rb.setSleepingThresholds(0.1f, 0.1f);
    b.proxy_ = PhysicsProxy{};
    b.proxy_.body = &b;
    b.proxy_.is_static = false;
    b.synced_position_ = b.transform().position();
    b.synced_rotation_ = b.transform().rotation();
    btTransform pose = bt::pose(b.synced_position_, b.synced_rotation_);
    rb.setWorldTransform(pose);
    // Both transforms are set, so that Bullet sees no movement between them when the body first
    // appears.
    rb.setInterpolationWorldTransform(pose);
    // Velocities stored by body_disabled carry over when a body comes back.
    rb.setLinearVelocity(to_bt(b.velocity_));
    rb.setAngularVelocity(to_bt(b.angular_velocity_));
    // Adds the body to Bullet for the first time, still empty. Colliders follow, and each solid
    // one calls rebuild_body again.
    rebuild_body(b);
    attach_colliders_below(b);
}

// Takes over the colliders whose nearest enabled body is now this one; those below a nearer body
// stay there. They are collected in a list first, and reinsert then chooses their new form.
void PhysicsWorld::attach_colliders_below(RigidBody& b) {
    std::vector<Collider*>& below = below_scratch_;
    below.clear();
    b.game_object().get_components_in_children(below, false);
    for (Collider* c : below)
        if (c->world_ == this && c->attaches_to_bodies() && c->body_ != &b && body_for(*c) == &b) reinsert(*c);
}

void PhysicsWorld::body_disabled(RigidBody& b) {
    if (b.world_ != this) return;
    btRigidBody& rb = *b.body_;
    b.velocity_ = to_vt(rb.getLinearVelocity());
    b.angular_velocity_ = to_vt(rb.getAngularVelocity());
    if (rb.isInWorld()) {
        wake_bodies_near(rb);
        bt_->world.removeRigidBody(&rb);
    }
    // Cleared before the colliders are extracted: rebuild_body returns at once for a body without
    // a world, so this one is not added back to Bullet.
    b.world_ = nullptr;
    swap_remove(bodies_, b, [](RigidBody& x) -> std::size_t& { return x.slot_; });
    if (auto it = body_of_.find(&b.game_object()); it != body_of_.end() && it->second == &b) {
        it->second = nullptr;
        // Another body of the same object (in component order) takes over.
        for (const auto& comp : b.game_object().components())
            if (auto* other = dynamic_cast<RigidBody*>(comp.get()); other && other->world_ == this) {
                it->second = other;
                break;
            }
    }
    // Its colliders go to the next body up, or stand on their own.
    rb.setCollisionShape(b.compound_.get());
    // rebuild_body will not run for this body any more, so the switch back to the compound is made
    // here, before a directly used shape is released.
    b.direct_ = false;
    std::vector<Collider*>& moving = moving_scratch_;
    // Copied, because extract removes entries from both lists while the loop runs.
    moving.assign(b.colliders_.begin(), b.colliders_.end());
    moving.insert(moving.end(), b.followers_.begin(), b.followers_.end());
    for (Collider* c : moving) {
        extract(*c);
        if (c->world_ == this) insert(*c);
    }
    // Released in the order of use: the body points at the compound, and the compound at the
    // placeholder.
    b.body_.reset();
    b.compound_.reset();
    b.placeholder_.reset();
}

void PhysicsWorld::rebuild_body(RigidBody& b) {
    if (!b.world_ || !b.body_) return;
    btRigidBody& rb = *b.body_;
    // The body leaves and enters again so that Bullet files it under its current flags and forms
    // its pairs from the new shape and proxy.
    if (rb.isInWorld()) bt_->world.removeRigidBody(&rb);
    // Removing a child by index leaves the compound's bounds as they were, so they are computed
    // again.
    b.compound_->recalculateLocalAabb();
    // The usual body, one collider centred on the body's own object, simulates its shape as it is;
    // anything else goes through the compound.
    const Collider* only = b.colliders_.size() == 1 ? b.colliders_[0] : nullptr;
    // A plain shape cannot hold an offset, so the centre must be exactly zero and the collider
    // must sit on the body's own object.
    b.direct_ = only && &only->game_object() == &b.game_object() && only->local_centre() == Vec3(0.f);
    rb.setCollisionShape(b.direct_ ? only->shape_.get() : static_cast<btCollisionShape*>(b.compound_.get()));
    b.apply_mass_and_flags();
    // Must come before addRigidBody, which runs the pair filter on this proxy.
    refresh_proxy(b);
    bt_->world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, kAllGroups);
    if (!b.kinematic_) rb.activate(true);
}

// Lighter than rebuild_body: the body stays in the world and keeps its pairs. It is woken so that
// the new mass takes effect.
void PhysicsWorld::update_mass(RigidBody& b) {
    if (!b.body_ || b.kinematic_) return;
    b.apply_mass_and_flags();
    b.body_->activate(true);
}

void PhysicsWorld::refresh_proxy(Collider& c) {
    if (c.child_index_ >= 0) {
        refresh_proxy(*c.body_);
        return;
    }
    PhysicsProxy& p = c.proxy_;
    p.collider = &c;
    p.body = c.body_;
    // The same condition by which insert chooses between static and kinematic flags.
    p.is_static = c.body_ == nullptr && !c.is_mover();
    p.trigger_only = c.trigger_;
    p.filter_children = false;
    p.layer_bits = 1u << c.layer_;
    p.collide_mask = layer_masks_[c.layer_];
}

void PhysicsWorld::refresh_proxy(RigidBody& b) {
    PhysicsProxy& p = b.proxy_;
    p.layer_bits = 0;
    p.collide_mask = 0;
    p.filter_children = false;
    int first = -1;
    for (Collider* c : b.colliders_) {
        p.layer_bits |= 1u << c->layer_;
        p.collide_mask |= layer_masks_[c->layer_];
        if (first < 0) first = c->layer_;
        // Children on one layer without ignored pairs are settled by the proxy test alone. With
        // layers 2 and 4 the bits are 20, which no longer says which child was touched, so each
        // contact is tested.
        if (c->layer_ != first || c->ignore_count_ > 0) p.filter_children = true;
    }
}

void PhysicsWorld::readd(btCollisionObject& o, bool is_body) {
    // Without a broadphase handle the object is not in the world, and adding it here would be
    // wrong.
    if (!o.getBroadphaseHandle()) return;
    if (is_body) {
        auto& rb = static_cast<btRigidBody&>(o);
        // Removing drops the object's pairs and contacts; adding runs the filter again on
        // everything it overlaps.
        bt_->world.removeRigidBody(&rb);
        bt_->world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, kAllGroups);
        if (!rb.isKinematicObject()) rb.activate(true);
    } else {
        const PhysicsProxy* p = proxy_of(&o);
        const bool is_static = p && p->is_static;
        bt_->world.removeCollisionObject(&o);
        // As in insert, a static object skips the broadphase's own pairing and is paired with the
        // moving ones below.
        bt_->broadphase.m_deferedcollide = is_static;
        bt_->world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, kAllGroups);
        bt_->broadphase.m_deferedcollide = false;
        if (is_static) pair_with_moving(o);
        wake_bodies_near(o);
    }
}

void PhysicsWorld::wake_bodies_near(const btCollisionObject& o) {
    if (bodies_.empty()) return;
    struct Wake final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* obj = static_cast<btCollisionObject*>(p->m_clientObject);
            // Kinematic and static bodies need no waking, and bodies already awake are left as
            // they are.
            if (auto* rb = btRigidBody::upcast(obj); rb && !rb->isStaticOrKinematicObject() &&
                                                      rb->getActivationState() == ISLAND_SLEEPING)
                rb->activate(true);
            return true;
        }
    } wake;
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    // The margin of 0.05 catches bodies that rest on the object with a small gap between the
    // boxes.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    mn -= pad;
    mx += pad;
    if (const PhysicsProxy* p = proxy_of(&o); p && p->is_static) {
        // Among static objects piled at one spot the broadphase would visit every one of them:
        // the bodies are asked instead.
        for (RigidBody* b : bodies_) {
            btRigidBody& rb = *b->body_;
            if (!rb.getBroadphaseHandle() || rb.isStaticOrKinematicObject() || rb.getActivationState() != ISLAND_SLEEPING)
                continue;
            const btBroadphaseProxy& q = *rb.getBroadphaseHandle();
            if (TestAabbAgainstAabb2(mn, mx, q.m_aabbMin, q.m_aabbMax)) rb.activate(true);
        }
        return;
    }
    bt_->broadphase.aabbTest(mn, mx, wake);
}

// ---- synchronisation ---------------------------------------------------------------------------

void PhysicsWorld::place_own_object(Collider& c) {
    btCollisionObject& o = *c.object_;
    Vec3 centre = Vec3(c.synced_ * glm::vec4(c.local_centre(), 1.f));
    // A mover's shape stays upright whatever way its object turns.
    Quat rot = c.is_mover() ? kIdentity : c.transform().rotation();
    bool moved_static = c.proxy_.is_static && o.getBroadphaseHandle();
    // Woken at the old place, for bodies that lose their support, and again at the new one, for
    // bodies the object has moved into. An object not yet added has no handle and skips both.
    if (moved_static) wake_bodies_near(o);
    o.setWorldTransform(bt::pose(centre, rot));
    if (o.getBroadphaseHandle()) {
        bt_->world.updateSingleAabb(&o);
        if (moved_static) wake_bodies_near(o);
    }
}

void PhysicsWorld::sync_collider(Collider& c) {
    if (c.world_ != this) return;
    if (!c.inserted_) return;
    const Transform& t = c.transform();
    // A new parent or pose anywhere above raises the version, so an unchanged one on an unchanged
    // layer means there is nothing to compare.
    if (t.pose_version() == c.synced_version_ && c.game_object().layer() == c.layer_) return;
    (void)t.local_to_world();  // read, so that any later change raises the version again
    c.synced_version_ = t.pose_version();
    // A new layer changes the proxy and a new parent may mean another body, so the collider goes
    // in afresh instead of being moved.
    if (c.game_object().layer() != c.layer_ || !same_chain(c, c.chain_)) {
        reinsert(c);
        return;
    }
    const glm::mat4& m = c.transform().local_to_world();
    // The version may rise although the pose ends up the same; there is nothing to move then.
    if (m == c.synced_) return;
    // The scale is built into the shape, so a new one needs a new shape.
    if (!same_scale(scale_of(m), c.scale_)) {
        reinsert(c);
        return;
    }
    c.synced_ = m;
    if (c.child_index_ >= 0) {
        RigidBody& body = *c.body_;
        if (&c.game_object() == &body.game_object()) return;  // moves with the body itself
        Vec3 bp = body.transform().position();
        Quat inv = glm::inverse(body.transform().rotation());
        Vec3 centre = Vec3(m * glm::vec4(c.local_centre(), 1.f));
        // A direct body does not get here, as its collider is on its own object. The path is also
        // taken when the whole body moved, and then gives the same relative pose apart from
        // rounding.
        body.compound_->updateChildTransform(c.child_index_, bt::pose(inv * (centre - bp), inv * c.transform().rotation()));
        bt_->world.updateSingleAabb(body.body_.get());
    } else {
        place_own_object(c);
    }
}

void PhysicsWorld::sync_colliders() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) sync_collider(*colliders_[i]);
}

void PhysicsWorld::sync_bodies(float step) {
    for (RigidBody* b : bodies_) {
        btRigidBody& rb = *b->body_;
        const Transform& t = b->transform();
        // write_back_bodies stores the version it causes, so the simulation's own movement is not
        // mistaken for an outside one.
        if (t.pose_version() != b->synced_version_) {
            // Moved by something other than the last step (reading keeps later changes visible).
            Vec3 p = t.position();
            Quat q = t.rotation();
            b->synced_version_ = t.pose_version();
            if (p != b->synced_position_ || q != b->synced_rotation_) {
                btTransform x = bt::pose(p, q);
                rb.setWorldTransform(x);
                // Bullet derives a kinematic body's velocity from the gap between its
                // interpolation and world transforms, so that gap is kept: 0.1 units in a step of
                // 0.02 s push like 5 units per second. For a dynamic body the move is a jump
                // without speed.
                if (!b->kinematic_) {
                    rb.setInterpolationWorldTransform(x);
                    rb.activate(true);
                }
                bt_->world.updateSingleAabb(&rb);
                b->synced_position_ = p;
                b->synced_rotation_ = q;
            }
        }
        // Damping depends on the step length and is worked out again only when that changes.
        if (b->damping_step_ != step) b->apply_damping(step);
        // Taken before the simulation, so this is the velocity the body had before the step's
        // collisions changed it.
        b->step_velocity_ = to_vt(rb.getLinearVelocity());
        b->step_active_ = rb.isActive();
    }
}

void PhysicsWorld::write_back_bodies() {
    for (RigidBody* b : bodies_) {
        if (b->kinematic_) continue;
        btRigidBody& rb = *b->body_;
        // A body that fell asleep during this step was active before it and still gets its last
        // pose written.
        if (!b->step_active_ && !rb.isActive()) continue;
        const btTransform& x = rb.getWorldTransform();
        Transform& t = b->transform();
        t.set_position_and_rotation(to_vt(x.getOrigin()), to_vt(x.getRotation()));
        // Read back from the transform instead of Bullet, since passing through a parent can round
        // the values. The exact comparison in sync_bodies would otherwise see a move each time.
        b->synced_position_ = t.position();
        b->synced_rotation_ = t.rotation();
        b->synced_version_ = t.pose_version();
        btVector3 w = rb.getAngularVelocity();
        float len = w.length();
        // Shortens the spin and keeps its axis: a length of 14 with a limit of 7 is multiplied by
        // 0.5.
        if (len > b->max_angular_velocity_) rb.setAngularVelocity(w * (b->max_angular_velocity_ / len));
    }
}

// The copying half of fixed_step without the simulation, so that queries between steps see current
// transforms.
void PhysicsWorld::sync_transforms() {
    sync_bodies(engine_.time().fixed_delta_time());
    sync_colliders();
}

void PhysicsWorld::fixed_step() {
    float step = engine_.time().fixed_delta_time();
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(step > 0)) return;
    sync_bodies(step);
    sync_colliders();
    // With 0 substeps Bullet advances once by exactly this step and neither saves up time nor
    // interpolates.
    bt_->world.stepSimulation(step, 0, step);
    if (ragdolls_) ragdolls_->step_finished(step);
    write_back_bodies();
    // Last, so that the tracker reads the finished contacts and anything it calls finds the
    // transforms already written back.
    contacts_->step_finished(bt_->dispatcher);
}

// The tracker keeps this scene as the one being unloaded until scene_loaded clears it.
void PhysicsWorld::scene_unloading(Scene& scene) { contacts_->set_unloading(&scene); }

void PhysicsWorld::scene_loaded(Scene&) { contacts_->set_unloading(nullptr); }

}  // namespace vt
