/*
 * Turns a spec of limbs and joints into twelve Bullet capsules in an existing world and reports
 * their poses by number. The allocating is done in reserve, which leaves the bodies in the world
 * switched off and the joints out of it. lend resizes, places and wakes one set and then adds its
 * joints; park undoes that, both for give_back and for a loan cut short. A slot is lent exactly
 * while its owner pointer is set, which held checks for the calls that take a number.
 * step_finished must follow each physics step, since pose blends the two poses it records.
 */
#include "engine/physics/ragdoll_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_proxy.h"

namespace vt {

using bt::to_bt;
using bt::to_vt;

namespace {

// Indexed by part, in the order of the enum: entry 4, forearm_l, holds upper_arm_l. The pelvis
// names itself, so the loops over joints start at 1; starting at 0 would join a body to itself.
constexpr RagdollPart kParents[kRagdollParts] = {
    RagdollPart::pelvis,      RagdollPart::pelvis,  RagdollPart::chest,   RagdollPart::chest,
    RagdollPart::upper_arm_l, RagdollPart::chest,   RagdollPart::upper_arm_r, RagdollPart::pelvis,
    RagdollPart::thigh_l,     RagdollPart::pelvis,  RagdollPart::thigh_r, RagdollPart::forearm_r,
};

// Ragdoll n parks its part i at (10n, -5000, 10i), so part 2 of ragdoll 3 waits at (30, -5000,
// 20). The gaps keep the boxes of parked parts from overlapping one another.
constexpr float kParkDepth = -5000.f;  // parked ragdolls lie this far below the world, apart
constexpr float kParkSpacing = 10.f;
// A ragdoll whose parts all stay under these speeds for kQuietTime seconds is put to sleep.
constexpr float kQuietSpeed = 0.12f, kQuietTurn = 1.0f, kQuietTime = 1.0f;

bool positive(float v) { return std::isfinite(v) && v > 0.f; }

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

RagdollPart ragdoll_parent(RagdollPart part) { return kParents[static_cast<int>(part)]; }

// Decides the concrete type of each joint in reserve and the cast in lend. Both must get the same
// answer for a part, or lend would cast a joint to the wrong class.
bool ragdoll_hinged(RagdollPart part) {
    return part == RagdollPart::forearm_l || part == RagdollPart::forearm_r || part == RagdollPart::shin_l ||
           part == RagdollPart::shin_r;
}

// One ragdoll: its capsules live in the slot itself (a capsule's size is set by making it afresh in
// place, which takes nothing from the heap), its bodies and joints are made once.
struct RagdollPool::Slot {
    struct alignas(16) ShapeRoom {
        unsigned char bytes[sizeof(btCapsuleShape)];
    };
    // Raw storage: the slot neither constructs nor destroys the capsules by itself. reserve builds
    // them, make_shape replaces them and the pool's destructor ends them.
    std::array<ShapeRoom, kRagdollParts> shape_room{};
    std::array<std::unique_ptr<btRigidBody>, kRagdollParts> bodies;
    std::array<std::unique_ptr<btTypedConstraint>, kRagdollParts> joints;  // [0] empty
    // The bodies' user pointers lead here, so a slot must keep its address for as long as its
    // bodies are in the world.
    std::array<PhysicsProxy, kRagdollParts> proxies{};
    // Null means free. Not owned; the owner has to outlive its loan or give the ragdoll back
    // first.
    RagdollOwner* owner = nullptr;
    std::uint64_t lent_at = 0;
    float quiet = 0;  // seconds every part has barely moved
    std::array<btTransform, kRagdollParts> before, last;  // each part after the last two steps
    btTransform park_at;

    btCapsuleShape& shape(int i) { return *std::launder(reinterpret_cast<btCapsuleShape*>(shape_room[static_cast<std::size_t>(i)].bytes)); }
    // Needs a living capsule in the room, since it destroys that one first. Bullet takes the full
    // distance between the two sphere centres: a half_length of 0.1 becomes 0.2, and with a radius
    // of 0.05 the capsule is 0.3 long from tip to tip.
    void make_shape(int i, float radius, float half_length) {
        shape(i).~btCapsuleShape();
        new (shape_room[static_cast<std::size_t>(i)].bytes) btCapsuleShape(radius, 2.f * half_length);
    }
};

RagdollPool::RagdollPool(btDiscreteDynamicsWorld& world) : world_(world) {}

// Bullet keeps plain pointers to all of this, so things leave the world before they die: joints
// first, then bodies, then the capsules the bodies point at. Only a lent slot has joints in the
// world, while its bodies are there whether lent or not.
RagdollPool::~RagdollPool() {
    for (auto& s : slots_) {
        for (int i = 1; i < kRagdollParts; ++i)
            if (s->owner) world_.removeConstraint(s->joints[static_cast<std::size_t>(i)].get());
        for (auto& b : s->bodies) world_.removeRigidBody(b.get());
        for (int i = 0; i < kRagdollParts; ++i) s->shape(i).~btCapsuleShape();
    }
}

void RagdollPool::reserve(int count) {
    while (capacity() < count) {
        // Allocated on its own, so that the pointers Bullet keeps to its capsules and proxies stay
        // good when slots_ grows.
        auto s = std::make_unique<Slot>();
        const int n = capacity();
        for (int i = 0; i < kRagdollParts; ++i) {
            new (s->shape_room[static_cast<std::size_t>(i)].bytes) btCapsuleShape(0.05f, 0.1f);
            // lend replaces size, mass and inertia. The mass is above 0 because Bullet treats a
            // body of mass 0 as static. There is no motion state: poses are read from the bodies
            // themselves.
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &s->shape(i), btVector3(0.01f, 0.01f, 0.01f));
            info.m_friction = 0.9f;
            info.m_rollingFriction = 0.08f;
            info.m_spinningFriction = 0.05f;
            info.m_restitution = 0.f;
            info.m_linearDamping = 0.05f;
            info.m_angularDamping = 0.85f;
            info.m_linearSleepingThreshold = 0.25f;
            info.m_angularSleepingThreshold = 0.6f;
            auto body = std::make_unique<btRigidBody>(info);
            PhysicsProxy& p = s->proxies[static_cast<std::size_t>(i)];
            p.is_static = false;
            p.ragdoll = s.get();
            p.layer_bits = 0;    // no query and no mover sees a capsule
            p.collide_mask = 0;  // parked
            body->setUserPointer(&p);
            s->bodies[static_cast<std::size_t>(i)] = std::move(body);
        }
        s->park_at = btTransform(btQuaternion::getIdentity(), btVector3(kParkSpacing * static_cast<float>(n), kParkDepth, 0.f));
        for (int i = 0; i < kRagdollParts; ++i) {
            btRigidBody& b = *s->bodies[static_cast<std::size_t>(i)];
            btTransform at = s->park_at;
            at.getOrigin() += btVector3(0.f, 0.f, kParkSpacing * static_cast<float>(i));
            b.setWorldTransform(at);
            world_.addRigidBody(&b);
            // Bullet neither moves a body in this state nor lets activate() or
            // setActivationState() bring it out, so contact cannot wake a parked part. lend has to
            // force the state back.
            b.forceActivationState(DISABLE_SIMULATION);
        }
        // The joints, made once between this ragdoll's bodies; joined to the world only while lent.
        // Joining them once here lets the bodies keep room for their joint lists.
        for (int i = 1; i < kRagdollParts; ++i) {
            const auto part = static_cast<RagdollPart>(i);
            btRigidBody& parent = *s->bodies[static_cast<std::size_t>(ragdoll_parent(part))];
            btRigidBody& child = *s->bodies[static_cast<std::size_t>(i)];
            // The identity frames only let the joint exist; lend sets the real frames and limits
            // before the joint acts on anything.
            const btTransform id = btTransform::getIdentity();
            std::unique_ptr<btTypedConstraint> joint;
            if (ragdoll_hinged(part)) joint = std::make_unique<btHingeConstraint>(parent, child, id, id);
            else joint = std::make_unique<btConeTwistConstraint>(parent, child, id, id);
            world_.addConstraint(joint.get(), true);
            world_.removeConstraint(joint.get());
            s->joints[static_cast<std::size_t>(i)] = std::move(joint);
        }
        slots_.push_back(std::move(s));
    }
}

int RagdollPool::lent() const {
    int n = 0;
    for (const auto& s : slots_) n += s->owner != nullptr;
    return n;
}

// Null for a number out of range and for a free slot alike, which is how a number kept after its
// loan ended reads as nothing until the slot is lent again.
RagdollPool::Slot* RagdollPool::held(int ragdoll) const {
    if (ragdoll < 0 || ragdoll >= capacity()) return nullptr;
    Slot* s = slots_[static_cast<std::size_t>(ragdoll)].get();
    return s->owner ? s : nullptr;
}

void RagdollPool::park(Slot& s) {
    for (int i = 1; i < kRagdollParts; ++i) world_.removeConstraint(s.joints[static_cast<std::size_t>(i)].get());
    btOverlappingPairCache* pairs = world_.getPairCache();
    for (int i = 0; i < kRagdollParts; ++i) {
        btRigidBody& b = *s.bodies[static_cast<std::size_t>(i)];
        // Closed before the box moves, so that the move cannot form new pairs.
        s.proxies[static_cast<std::size_t>(i)].collide_mask = 0;
        // Drops the contact points cached for the part's pairs, which belong to the place it is
        // leaving.
        if (b.getBroadphaseHandle()) pairs->cleanProxyFromPairs(b.getBroadphaseHandle(), world_.getDispatcher());
        btTransform at = s.park_at;
        at.getOrigin() += btVector3(0.f, 0.f, kParkSpacing * static_cast<float>(i));
        b.setWorldTransform(at);
        b.setInterpolationWorldTransform(at);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        b.forceActivationState(DISABLE_SIMULATION);
        world_.updateSingleAabb(&b);
    }
    s.owner = nullptr;
}

int RagdollPool::lend(const RagdollSpec& spec, RagdollOwner& owner) {
    // Checked before a slot is chosen, so a refused spec does not cost another figure its ragdoll.
    for (const RagdollLimb& l : spec.limbs)
        if (!positive(l.radius) || !positive(l.half_length) || !positive(l.mass) || !finite(l.position) ||
            !finite(l.velocity) || !finite(l.angular_velocity))
            return -1;
    if (slots_.empty()) return -1;
    // A free ragdoll, else the one lent longest ago, a sleeping one before one still falling.
    int index = -1;
    for (int i = 0; i < capacity() && index < 0; ++i)
        if (!slots_[static_cast<std::size_t>(i)]->owner) index = i;
    // The first pass looks at sleeping ragdolls only. With loans 5 (falling), 6 and 7 (both
    // asleep) it takes 6. If none sleeps, oldest stays at the maximum, which matches no loan, and
    // the second pass takes 5. As there is at least one slot, index is set by the end.
    for (const bool sleeping_only : {true, false}) {
        std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
        for (int k = 0; k < capacity() && index < 0; ++k) {
            const Slot& c = *slots_[static_cast<std::size_t>(k)];
            if (c.lent_at < oldest && (!sleeping_only || asleep(k))) oldest = c.lent_at;
        }
        for (int k = 0; k < capacity() && index < 0; ++k)
            if (slots_[static_cast<std::size_t>(k)]->lent_at == oldest) index = k;
    }
    Slot* s = slots_[static_cast<std::size_t>(index)].get();
    if (s->owner) {
        RagdollOwner* before = s->owner;
        park(*s);
        // Told after park has cleared the owner: a give_back from inside the call finds nothing to
        // return, and pose leaves its outputs as they were.
        before->ragdoll_reclaimed();
    }
    const btVector3 gravity = world_.getGravity();
    for (int i = 0; i < kRagdollParts; ++i) {
        const RagdollLimb& l = spec.limbs[static_cast<std::size_t>(i)];
        btRigidBody& b = *s->bodies[static_cast<std::size_t>(i)];
        s->make_shape(i, l.radius, l.half_length);
        b.setCollisionShape(&s->shape(i));
        btVector3 inertia(0, 0, 0);
        s->shape(i).calculateLocalInertia(l.mass, inertia);
        b.setMassProps(l.mass, inertia);
        b.updateInertiaTensor();
        // Bullet hands a changed world gravity to active bodies only, so one that was parked may
        // still hold the old value.
        b.setGravity(gravity);
        const btTransform at = bt::pose(l.position, glm::normalize(l.rotation));
        b.setWorldTransform(at);
        b.setInterpolationWorldTransform(at);
        // Both start at the new pose; otherwise a frame drawn before the first step would blend
        // from the previous loan's place.
        s->before[static_cast<std::size_t>(i)] = s->last[static_cast<std::size_t>(i)] = at;
        b.setLinearVelocity(to_bt(l.velocity));
        b.setAngularVelocity(to_bt(l.angular_velocity));
        b.clearForces();
        // A fast thin limb sweeps its path instead of stepping through a thin wall.
        b.setCcdMotionThreshold(l.radius);
        // A limb of radius 0.05 that moves more than 0.05 in one step is swept as a sphere of
        // 0.04, which fits inside the capsule.
        b.setCcdSweptSphereRadius(l.radius * 0.8f);
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0.f);
        // Opened before the box update below, because the broadphase may ask about pairs during
        // it.
        s->proxies[static_cast<std::size_t>(i)].collide_mask = 0xFFFFFFFFu;
        world_.updateSingleAabb(&b);
    }
    for (int i = 1; i < kRagdollParts; ++i) {
        const auto part = static_cast<RagdollPart>(i);
        const RagdollJoint& j = spec.joints[static_cast<std::size_t>(i)];
        const btTransform joint = bt::pose(j.position, glm::normalize(j.rotation));
        btRigidBody& parent = *s->bodies[static_cast<std::size_t>(ragdoll_parent(part))];
        btRigidBody& child = *s->bodies[static_cast<std::size_t>(i)];
        // Needs the bodies already placed by the loop above. With no rotation, a parent at height
        // 1.0, a child at 1.5 and a joint at 1.25 give offsets of +0.25 and -0.25.
        const btTransform in_parent = parent.getWorldTransform().inverse() * joint;
        const btTransform in_child = child.getWorldTransform().inverse() * joint;
        btTypedConstraint* c = s->joints[static_cast<std::size_t>(i)].get();
        if (ragdoll_hinged(part)) {
            auto* h = static_cast<btHingeConstraint*>(c);
            h->setFrames(in_parent, in_child);
            // Sorted because Bullet takes a lower limit above the upper one to mean a hinge that
            // turns freely.
            h->setLimit(std::min(j.low, j.high), std::max(j.low, j.high), 0.9f, 0.3f, 1.f);
        } else {
            auto* k = static_cast<btConeTwistConstraint*>(c);
            k->setFrames(in_parent, in_child);
            k->setLimit(j.swing, j.swing, j.twist, 0.9f, 0.3f, 1.f);
        }
        world_.addConstraint(c, true);
    }
    s->owner = &owner;
    // Counts up from 1 and is unique to a loan, so comparing two values tells which loan is older.
    s->lent_at = ++lends_;
    s->quiet = 0;
    return index;
}

// The number alone is not enough: the slot may have been lent to someone else since, and a late
// return must not park the new owner's ragdoll.
void RagdollPool::give_back(int ragdoll, const RagdollOwner& owner) {
    if (Slot* s = held(ragdoll); s && s->owner == &owner) park(*s);
}

Vec3 RagdollPool::position(int ragdoll, RagdollPart part) const {
    const Slot* s = held(ragdoll);
    return s ? to_vt(s->bodies[static_cast<std::size_t>(part)]->getWorldTransform().getOrigin()) : Vec3(0.f);
}

Quat RagdollPool::rotation(int ragdoll, RagdollPart part) const {
    const Slot* s = held(ragdoll);
    return s ? to_vt(s->bodies[static_cast<std::size_t>(part)]->getWorldTransform().getRotation()) : Quat(1.f, 0.f, 0.f, 0.f);
}

// Leaves position and rotation untouched when the ragdoll is not lent. A blend that is not finite
// counts as 1. With x at 1.2 and then 1.3 after the last two steps, 0.5 gives 1.25.
void RagdollPool::pose(int ragdoll, RagdollPart part, float blend, Vec3& position, Quat& rotation) const {
    const Slot* s = held(ragdoll);
    if (!s) return;
    const auto i = static_cast<std::size_t>(part);
    const float k = std::isfinite(blend) ? std::clamp(blend, 0.f, 1.f) : 1.f;
    position = glm::mix(to_vt(s->before[i].getOrigin()), to_vt(s->last[i].getOrigin()), k);
    rotation = glm::normalize(glm::slerp(to_vt(s->before[i].getRotation()), to_vt(s->last[i].getRotation()), k));
}

Vec3 RagdollPool::velocity(int ragdoll, RagdollPart part) const {
    const Slot* s = held(ragdoll);
    return s ? to_vt(s->bodies[static_cast<std::size_t>(part)]->getLinearVelocity()) : Vec3(0.f);
}

Vec3 RagdollPool::angular_velocity(int ragdoll, RagdollPart part) const {
    const Slot* s = held(ragdoll);
    return s ? to_vt(s->bodies[static_cast<std::size_t>(part)]->getAngularVelocity()) : Vec3(0.f);
}

void RagdollPool::push(int ragdoll, const Vec3& impulse, const Vec3& at) {
    Slot* s = held(ragdoll);
    if (!s || !finite(impulse) || !finite(at)) return;
    // The part whose axis passes nearest the point takes the blow.
    int best = 0;
    float best_d = std::numeric_limits<float>::max();
    for (int i = 0; i < kRagdollParts; ++i) {
        const btRigidBody& b = *s->bodies[static_cast<std::size_t>(i)];
        const btTransform& x = b.getWorldTransform();
        const btCapsuleShape& c = s->shape(i);
        const btVector3 axis = x.getBasis().getColumn(1);
        const btVector3 rel = to_bt(at) - x.getOrigin();
        // The nearest point on the capsule's axis, held between its ends. For an upright capsule
        // with half height 0.2 and radius 0.05, a point 0.3 aside and 0.5 up is measured from 0.2
        // up: about 0.42 to the axis, 0.37 to the surface. Inside a capsule the distance is
        // negative, so the deepest one wins.
        const float along = std::clamp(rel.dot(axis), -c.getHalfHeight(), c.getHalfHeight());
        const float d = (rel - axis * along).length() - c.getRadius();
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    btRigidBody& b = *s->bodies[static_cast<std::size_t>(best)];
    // The whole figure wakes, not just the part struck, since the joints have to carry the blow on
    // to the others.
    for (auto& body : s->bodies) body->activate(true);
    s->quiet = 0;
    // Bullet wants the point relative to the body's centre; a blow off centre also turns the part.
    b.applyImpulse(to_bt(impulse), to_bt(at) - b.getWorldTransform().getOrigin());
}

void RagdollPool::blast(int ragdoll, const Vec3& centre, float radius, float speed, float lift) {
    Slot* s = held(ragdoll);
    if (!s || !finite(centre) || !std::isfinite(radius) || !std::isfinite(speed) || !std::isfinite(lift) ||
        radius <= 0.f || speed <= 0.f)
        return;
    for (auto& body : s->bodies) {
        const btVector3 at = body->getWorldTransform().getOrigin();
        btVector3 away = at - to_bt(centre);
        const float d = away.length();
        // With radius 4 and speed 10, a part 1 m away gets 0.75, so 7.5 m/s. Straight to the side
        // with a lift of 0.5, that becomes about 6.7 sideways and 3.4 up. The gain is a speed, so
        // the part's mass plays no role.
        const float falloff = 1.f - std::clamp(d / radius, 0.f, 1.f);
        if (falloff <= 0.f) continue;
        // Straight up from a blast under the part.
        away = d > 1e-4f ? away / d : btVector3(0, 1, 0);
        away += btVector3(0, lift, 0);
        away.normalize();
        body->activate(true);
        body->setLinearVelocity(body->getLinearVelocity() + away * (speed * falloff));
    }
    s->quiet = 0;
}

void RagdollPool::step_finished(float step) {
    for (auto& s : slots_) {
        if (!s->owner) continue;
        bool awake = false, quiet = true;
        for (const auto& b : s->bodies) {
            awake = awake || b->isActive();
            quiet = quiet && b->getLinearVelocity().length2() < kQuietSpeed * kQuietSpeed &&
                    b->getAngularVelocity().length2() < kQuietTurn * kQuietTurn;
        }
        // Time adds up only over consecutive quiet steps: at 0.02 s a step, about 50 of them. One
        // part above either limit, or a ragdoll already asleep, starts it again from 0.
        s->quiet = awake && quiet ? s->quiet + step : 0.f;
        if (s->quiet >= kQuietTime) {
            for (auto& b : s->bodies) {
                // Cleared so that a later wake does not resume the leftover shake.
                b->setLinearVelocity(btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
                b->setActivationState(ISLAND_SLEEPING);
            }
            s->quiet = 0;
            awake = false;
        }
        // A sleeping body is shown where it lies, not on its way there.
        for (std::size_t i = 0; i < s->bodies.size(); ++i) {
            // before must be taken from last before last is overwritten. For a sleeping ragdoll
            // the two become equal, so any blend gives the same pose.
            s->before[i] = awake ? s->last[i] : s->bodies[i]->getWorldTransform();
            s->last[i] = s->bodies[i]->getWorldTransform();
        }
    }
}

// False also for a number that is not lent, so false does not mean that something is moving.
bool RagdollPool::asleep(int ragdoll) const {
    const Slot* s = held(ragdoll);
    if (!s) return false;
    for (const auto& b : s->bodies)
        if (b->isActive()) return false;
    return true;
}

}  // namespace vt
