/*
 * Moves an upright capsule through the Bullet world by casting it and stopping a skin short of
 * what it hits. A move pushes the capsule out of overlaps, lifts it by the climb and a possible
 * step, slides it level, then lowers it in search of ground and writes the result to the
 * transform. The callbacks share one filter for what blocks the mover. Whether a move ended on
 * ground decides if the next one may step up or snap down, so each move depends on the one before.
 */
#include "engine/physics/character_mover.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(CharacterMover, "CharacterMover");
VT_PROPERTIES(CharacterMover, (center, center, set_center), (height, height, set_height), (radius, radius, set_radius),
              (slope_limit, slope_limit, set_slope_limit), (step_offset, step_offset, set_step_offset),
              (skin_width, skin_width, set_skin_width));
namespace {

constexpr float kEpsilon = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The distance runs along the cast to the contact itself; callers take the skin off.
struct CharacterMover::Sweep {
    float distance = 0;
    Vec3 normal{0.f};
    Vec3 point{0.f};
};

// What the mover runs into: solid colliders its layer collides with, not itself, not ignored.
struct MoverAccess {
    // A first test on the whole collision object by its layer bits. solid() decides later, for the
    // single collider that was hit.
    static bool may_touch(const PhysicsWorld& w, const CharacterMover& self, const PhysicsProxy* p) {
        if (!p || p->collider == &self || p->trigger_only) return false;
        return (p->layer_bits & w.layer_masks_[self.layer_]) != 0;
    }
    static Collider* solid(const PhysicsWorld& w, const CharacterMover& self, const btCollisionObject* o, int child) {
        Collider* c = w.resolve(o, child);
        if (!c || c == &self || c->is_trigger() || !w.colliders_may_pair(self, *c)) return nullptr;
        return c;
    }
};

namespace {

// Bullet passes the child of a compound shape in the triangle index; -1 stands for no child.
int child_of(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct MoverSweep final : btCollisionWorld::ConvexResultCallback {
    MoverSweep(const PhysicsWorld& w, const CharacterMover& m, const btVector3& d) : world(w), self(m), dir(d) {}
    const PhysicsWorld& world;
    const CharacterMover& self;
    btVector3 dir;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    bool hit = false;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return MoverAccess::may_touch(world, self, bt::proxy_of(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world_normal) override {
        // Returning the closest fraction unchanged drops this hit, so a nearer refused collider
        // does not hide a solid one behind it.
        if (!MoverAccess::solid(world, self, r.m_hitCollisionObject, child_of(r.m_localShapeInfo))) return m_closestHitFraction;
        btVector3 n = world_normal ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces it moves away from or along do not stop it.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        point = r.m_hitPointLocal;
        hit = true;
        return r.m_hitFraction;
    }
};

struct MoverRay final : btCollisionWorld::RayResultCallback {
    MoverRay(const PhysicsWorld& w, const CharacterMover& m) : world(w), self(m) {}
    const PhysicsWorld& world;
    const CharacterMover& self;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* p) const override {
        return MoverAccess::may_touch(world, self, bt::proxy_of(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
        if (!MoverAccess::solid(world, self, r.m_collisionObject, child_of(r.m_localShapeInfo))) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() looks at this pointer, so ground_below() would see no hit without it.
        m_collisionObject = r.m_collisionObject;
        normal = world_normal ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Keeps just the deepest solid contact; recover() runs the test again after each push to deal with
// the others.
struct MoverContacts final : btCollisionWorld::ContactResultCallback {
    MoverContacts(const PhysicsWorld& w, const CharacterMover& m, const btCollisionObject& o) : world(w), self(m), own(o) {}
    const PhysicsWorld& world;
    const CharacterMover& self;
    const btCollisionObject& own;
    float depth = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* p) const override {
        return MoverAccess::may_touch(world, self, bt::proxy_of(p->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        float d = cp.getDistance();
        // Overlaps have a negative distance. Touching contacts and those no deeper than the one
        // kept are passed over.
        if (d >= -1e-4f || -d <= depth) return 0;
        // Bullet may hand over the mover as either object of the pair; the child index and the
        // sign of the push depend on which.
        bool own_first = w0->getCollisionObject() == &own;
        const btCollisionObject* other = own_first ? w1->getCollisionObject() : w0->getCollisionObject();
        if (!MoverAccess::solid(world, self, other, own_first ? i1 : i0)) return 0;
        // The normal points from the second object towards the first.
        push = own_first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        depth = -d;
        return 0;
    }
};

}  // namespace

void CharacterMover::set_center(const Vec3& c) {
    center_ = c;
    geometry_changed();
}

void CharacterMover::set_height(float h) {
    if (!std::isfinite(h) || h < 0) {
        logf("character mover: height {} refused", h);
        return;
    }
    height_ = h;
    geometry_changed();
}

void CharacterMover::set_radius(float r) {
    if (!std::isfinite(r) || r <= 0) {
        logf("character mover: radius {} refused", r);
        return;
    }
    radius_ = r;
    geometry_changed();
}

void CharacterMover::set_slope_limit(float degrees) {
    if (!std::isfinite(degrees)) return;
    // At 180 degrees every surface counts as walkable.
    slope_limit_ = std::clamp(degrees, 0.f, 180.f);
}

void CharacterMover::set_step_offset(float h) {
    if (!std::isfinite(h) || h < 0) {
        logf("character mover: step offset {} refused", h);
        return;
    }
    step_offset_ = h;
}

void CharacterMover::set_skin_width(float w) {
    if (!std::isfinite(w) || w < 0) {
        logf("character mover: skin width {} refused", w);
        return;
    }
    skin_width_ = w;
}

// Also stores the scaled radius and half height that the moves use. Radius 0.5 and height 2 at
// scale (1, 0.4, 1) give a height of max(0.8, 1) = 1: a sphere with a half height of 0.5.
std::unique_ptr<btCollisionShape> CharacterMover::build_shape(const Vec3& scale) {
    world_radius_ = radius_ * std::max(scale.x, scale.z);
    float h = std::max(height_ * scale.y, 2.f * world_radius_);
    half_height_ = h * 0.5f;
    return std::make_unique<btCapsuleShape>(world_radius_, h - 2.f * world_radius_);
}

// A limit of 45 degrees needs a normal with y of about 0.707: a 30 degree slope (0.866) passes, a
// 60 degree one (0.5) does not. The small tolerance keeps a slope exactly at the limit walkable.
bool CharacterMover::walkable(const Vec3& n) const { return n.y >= std::cos(slope_limit_ * kDeg2Rad) - 1e-4f; }

float CharacterMover::gap_along(const Vec3& dir, const Vec3& normal) const {
    // Stopping this far before the contact leaves the skin between the surfaces.
    float facing = -glm::dot(dir, normal);
    // With a skin of 0.1, a head-on contact stops 0.1 early, and one with a facing of 0.5 stops
    // 0.2 early. Near-parallel motion gets no gap, as the division would grow without bound.
    return facing > 1e-3f ? skin_width_ / facing : 0.f;
}

// True when the motion is blocked. For a motion of 1 and a skin of 0.1 the cast is 1.1 long; a hit
// at 1.05 blocks, since only 0.95 is free. The capsule stays upright whatever the object's
// rotation.
bool CharacterMover::sweep(const Vec3& from, const Vec3& motion, Sweep& hit) const {
    float len = glm::length(motion);
    if (len < kEpsilon) return false;
    // Cast a skin further than asked, so that a surface touched right at the end keeps its gap too.
    Vec3 dir = motion / len;
    float reach = len + skin_width_;
    MoverSweep cb(*world_, *this, bt::to_bt(dir));
    world_->bullet_world().convexSweepTest(static_cast<const btConvexShape*>(shape_.get()), bt::pose(from, kIdentity),
                                           bt::pose(from + dir * reach, kIdentity), cb, 0);
    if (!cb.hit) return false;
    hit.distance = cb.m_closestHitFraction * reach;
    hit.normal = glm::normalize(bt::to_vt(cb.normal));
    hit.point = bt::to_vt(cb.point);
    // Blocked only when the gap would shrink below the skin.
    return hit.distance - skin_width_ < len;
}

// Goes up to the first contact without sliding and returns the distance covered. `normal` may be
// null and is written only on a hit.
float CharacterMover::sweep_move(Vec3& pos, const Vec3& motion, std::uint32_t& flags, Vec3* normal) const {
    float len = glm::length(motion);
    if (len < kEpsilon) return 0;
    Sweep h;
    if (!sweep(pos, motion, h)) {
        pos += motion;
        return len;
    }
    // The lower bound keeps a capsule already closer than the skin from being moved backwards.
    float travel = std::clamp(h.distance - gap_along(motion / len, h.normal), 0.f, len);
    pos += motion / len * travel;
    if (h.normal.y < -0.1f) flags |= mover_above;
    if (normal) *normal = h.normal;
    return travel;
}

// Each pass moves up to a contact and turns what is left of the motion along the surface, for at
// most kSlideIterations passes. On a walkable slope the plane keeps its tilt, so level motion
// climbs it.
void CharacterMover::slide(Vec3& pos, const Vec3& motion, std::uint32_t& flags) const {
    Vec3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        float len = glm::length(remaining);
        if (len < kEpsilon) break;
        Sweep h;
        if (!sweep(pos, remaining, h)) {
            pos += remaining;
            break;
        }
        Vec3 dir = remaining / len;
        float travel = std::clamp(h.distance - gap_along(dir, h.normal), 0.f, len);
        pos += dir * travel;
        Vec3 plane = h.normal;
        if (h.normal.y < -0.1f)
            flags |= mover_above;
        else if (!walkable(h.normal))
            flags |= mover_sides;
        if (!walkable(h.normal)) {
            // Walls and steep slopes are slid along level, never climbed.
            plane.y = 0;
            float pl = glm::length(plane);
            // A surface facing almost straight down has no level direction to slide along.
            if (pl < 1e-4f) break;
            plane /= pl;
        }
        Vec3 rest = dir * (len - travel);
        // Removes the part that runs into the plane: a rest of (1, 0, 0) against the normal (-0.6,
        // 0, 0.8) becomes (0.64, 0, 0.48).
        remaining = rest - plane * glm::dot(rest, plane);
        // In a corner the slide could turn back against the motion asked for; it ends there
        // instead.
        if (glm::dot(remaining, motion) <= 0) break;
    }
}

// Casts a ray from the capsule's centre to `reach` below its feet. Unlike the sweep, it sees the
// surface under the centre and not the edge the round bottom rests on.
bool CharacterMover::ground_below(const Vec3& pos, float reach) const {
    MoverRay cb(*world_, *this);
    Vec3 to = pos - Vec3(0.f, half_height_ + reach, 0.f);
    world_->bullet_world().rayTest(bt::to_bt(pos), bt::to_bt(to), cb);
    return cb.hasHit() && walkable(glm::normalize(bt::to_vt(cb.normal)));
}

// `fall` is the descent to carry out, `snap` an extra reach used only to find ground. With no
// fall, a snap of 0.3 and a stair 0.2 lower, the capsule goes down 0.2; with nothing in reach it
// goes down by the fall alone. Returns true only when it stands on ground.
bool CharacterMover::descend(Vec3& pos, float fall, float snap, float highest_ground, std::uint32_t& flags) const {
    float reach = fall + snap;
    if (reach < kEpsilon) return false;
    Sweep h;
    if (!sweep(pos, Vec3(0.f, -reach, 0.f), h)) {
        pos.y -= fall;
        return false;
    }
    float travel = std::clamp(h.distance - skin_width_, 0.f, reach);
    Vec3 contact = pos - Vec3(0.f, travel, 0.f);
    // Ground: a walkable surface, or a ledge edge with walkable ground close under the centre;
    // after a step up, only what lies within the step offset of the feet.
    bool within_step = h.point.y <= highest_ground;
    if (within_step && (walkable(h.normal) || ground_below(contact, step_offset_ + 2.f * skin_width_))) {
        pos = contact;
        return true;
    }
    if (within_step && h.distance > fall + skin_width_) {
        // A steep surface only within the snapping reach: not ground, and no reason to go down.
        pos.y -= fall;
        return false;
    }
    // Steep, or too high to have been stepped onto: down to it, then slide down along it.
    pos = contact;
    flags |= mover_sides;
    float rest = fall - travel;
    if (rest > kEpsilon) {
        Vec3 down(0.f, -rest, 0.f);
        // Only the part of the fall along the surface is left: a rest of 1 on the normal (0.866,
        // 0.5, 0) gives about (0.433, -0.75, 0).
        Vec3 along = down - h.normal * glm::dot(down, h.normal);
        sweep_move(pos, along, flags, nullptr);
    }
    return false;
}

// contactTest() reads the pose from the object, so the mover's own object is set to each trial
// position and stays at the last one tested. place() syncs the collider at the end of the move.
void CharacterMover::recover(Vec3& pos) const {
    btCollisionObject& own = *object_;
    for (int i = 0; i < kRecoverIterations; ++i) {
        own.setWorldTransform(bt::pose(pos, kIdentity));
        MoverContacts cb(*world_, *this, own);
        world_->bullet_world().contactTest(&own, cb);
        if (cb.depth <= 0) break;
        // The extra millimetre separates the surfaces, so the next pass can turn to another
        // contact.
        pos += bt::to_vt(cb.push) * (cb.depth + 1e-3f);
    }
}

void CharacterMover::place(const Vec3& capsule_centre) {
    Transform& t = transform();
    const glm::mat4& m = t.local_to_world();
    // A w of 0 leaves out the translation: this is the centre's rotated and scaled offset from the
    // object's origin.
    Vec3 offset = Vec3(m * glm::vec4(center_, 0.f));
    t.set_position(capsule_centre - offset);
    world_->sync_collider(*this);
}

// Runs one move and returns its contact flags. The displacement is the whole motion of this call,
// not a speed, and gravity is not added here.
std::uint32_t CharacterMover::move(const Vec3& displacement) {
    if (!in_world()) {
        if (!warned_) {
            log("character mover: move ignored, the mover is not enabled in an active object");
            warned_ = true;
        }
        return mover_none;
    }
    if (!finite(displacement)) return mover_none;
    // Brings the collider up to date with the transform before its pose is read; membership is
    // tested again afterwards.
    world_->sync_collider(*this);
    if (!in_world()) return mover_none;

    const Vec3 start = Vec3(synced_ * glm::vec4(center_, 1.f));
    Vec3 pos = start;
    recover(pos);

    const float up = displacement.y;
    const Vec3 level(displacement.x, 0.f, displacement.z);
    const float climb = std::max(up, 0.f);
    // Snapping keeps a walking mover on stairs and slopes going down. Upward motion switches it
    // off, or a jump would be pulled back to the ground.
    const float snap = grounded_ && up <= 0 ? step_offset_ : 0.f;
    const Vec3 before = pos;
    const float feet = pos.y - half_height_;

    bool cramped = false;  // the step up was cut short overhead, or the lifted capsule caught on something
    // One pass of up, along and down, starting at `pos` and changing it; reset `pos` to `before`
    // ahead of another pass.
    auto attempt = [&](float step, std::uint32_t& flags, bool& steep) {
        flags = mover_none;
        float rise = climb + step;
        float risen = rise > 0 ? sweep_move(pos, Vec3(0.f, rise, 0.f), flags, nullptr) : 0.f;
        cramped = step > 0 && risen + kEpsilon < rise;
        const std::uint32_t rise_flags = flags;
        // A ceiling that only shortens the step is not reported; one that cuts into the climb
        // asked for is.
        if (risen + kEpsilon < climb) flags |= mover_above;
        else flags &= ~static_cast<std::uint32_t>(mover_above);
        slide(pos, level, flags);
        if (step > 0 && (flags & ~rise_flags & (mover_sides | mover_above))) cramped = true;
        // Gives back the height gained for the step on top of the fall asked for. With `up` at
        // -0.1 and a step of 0.3 fully risen, the fall is 0.4.
        float fall = std::max(-up, 0.f) + std::max(0.f, risen - climb);
        std::uint32_t before_flags = flags;
        // Measured from the feet before the lift, so that the lift and the slide together cannot
        // gain more than one step. Without a step there is no limit.
        float highest = step > 0 ? feet + step_offset_ + skin_width_ : kInfinity;
        bool ground = descend(pos, fall, snap, highest, flags);
        // Set only when the descent itself met the steep surface, not when the slide had already
        // touched a wall.
        steep = !ground && (flags & mover_sides) && !(before_flags & mover_sides);
        return ground;
    };

    bool moving = glm::length(level) > kEpsilon;
    // Steps are taken only from the ground and with level motion, so a mover in the air cannot
    // climb a ledge this way.
    float step = moving && grounded_ ? step_offset_ : 0.f;
    std::uint32_t flags = mover_none;
    bool steep = false;
    bool ground = attempt(step, flags, steep);
    if (steep && step > 0) {
        // The step up landed on a slope too steep to stand on: walk without stepping instead.
        pos = before;
        ground = attempt(0.f, flags, steep);
    } else if (cramped) {
        // Lifted for a step, the capsule can catch on the edge of a low ceiling that it would pass
        // under at floor height: walking without the step wins when it gets further.
        const Vec3 stepped = pos;
        const std::uint32_t stepped_flags = flags;
        const bool stepped_ground = ground;
        pos = before;
        ground = attempt(0.f, flags, steep);
        auto reach = [&](const Vec3& p) { return glm::length(Vec3(p.x - before.x, 0.f, p.z - before.z)); };
        // Only level distance counts, and a tie keeps the stepped result.
        if (reach(stepped) >= reach(pos) - kEpsilon) {
            pos = stepped;
            flags = stepped_flags;
            ground = stepped_ground;
        }
    }
    // Read by the next move to allow stepping and snapping.
    grounded_ = ground;
    if (ground) flags |= mover_below;
    flags_ = flags;
    place(pos);
    float dt = time().delta_time();
    // Measured from the position before recover(), so a push out of an overlap counts as velocity
    // too. A zero frame time gives zero.
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3(0.f);
    return flags;
}

}  // namespace vt
