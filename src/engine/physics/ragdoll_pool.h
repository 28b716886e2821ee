#pragma once
// Ragdolls for fallen human figures, lent out of a fixed set made ahead of play (a scene's load
// reserves them), so that a death in play makes nothing on the heap. Each ragdoll is twelve
// capsules on the main bones (pelvis, chest, head, upper and lower arms, upper and lower legs, and
// the right hand with the gun it holds) joined by cone-twist joints at the waist, the neck, the
// shoulders, the hips and the right wrist and by hinges at the elbows and the knees.
//
// A lent ragdoll collides with the static world and with the other ragdolls, never with itself,
// with triggers, with moving bodies, with character movers (the player walks through a corpse) or
// with static colliders whose object carries the pass-through tag (the figures' hit boxes, which
// ride the bones the ragdoll drives). No query sees its capsules: shots, sight lines and overlaps
// meet the figure's hit boxes instead. It sleeps when it comes to rest.
//
// When every ragdoll is lent, lending one more takes back the one lent longest ago (a sleeping one
// first); its owner is told, and keeps its body where it lies. Ragdolls that are not lent stay in
// the physics world, parked far below it, asleep and colliding with nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class btDiscreteDynamicsWorld;

namespace vt {

enum class RagdollPart : int {
    pelvis, chest, head,
    upper_arm_l, forearm_l, upper_arm_r, forearm_r,
    thigh_l, shin_l, thigh_r, shin_r,
    hand_r,  // the right hand with what it holds (a gun from the hand to its muzzle)
};
inline constexpr int kRagdollParts = 12;

// The part each part hangs from (the pelvis from none).
RagdollPart ragdoll_parent(RagdollPart part);
// Whether the joint with its parent is a hinge (elbows, knees) or a cone-twist.
bool ragdoll_hinged(RagdollPart part);

struct RagdollLimb {
    // The capsule's centre and frame in the world (its axis along the frame's y), its size and mass.
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    float radius = 0.05f;
    float half_length = 0.1f;  // of the axis between the two half spheres
    float mass = 1.f;
    Vec3 velocity{0.f};
    Vec3 angular_velocity{0.f};  // radians per second about the world axes
};

struct RagdollJoint {
    // Where the part meets its parent, in the world. A cone-twist twists about the frame's x and
    // swings up to `swing` radians away from it; a hinge turns about the frame's z from `low` to
    // `high` radians (0 is the pose the ragdoll starts in).
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    float swing = 0.5f, twist = 0.3f;
    float low = -0.1f, high = 2.0f;
};

struct RagdollSpec {
    std::array<RagdollLimb, kRagdollParts> limbs{};
    std::array<RagdollJoint, kRagdollParts> joints{};  // the pelvis's is not used
};

// Told when its ragdoll is taken back for another figure.
class RagdollOwner {
public:
    virtual void ragdoll_reclaimed() = 0;

protected:
    ~RagdollOwner() = default;
};

class RagdollPool {
public:
    static constexpr int kDefaultCount = 8;

    explicit RagdollPool(btDiscreteDynamicsWorld& world);
    ~RagdollPool();
    RagdollPool(const RagdollPool&) = delete;
    RagdollPool& operator=(const RagdollPool&) = delete;

    // Makes ragdolls until there are `count` (never fewer than there are).
    void reserve(int count);
    int capacity() const { return static_cast<int>(slots_.size()); }
    int lent() const;

    // Static colliders whose object carries this tag are passed through ("" for none).
    const std::string& pass_through_tag() const { return pass_tag_; }
    void set_pass_through_tag(std::string tag) { pass_tag_ = std::move(tag); }

    // Lends a ragdoll set up as `spec` (for `owner`) and returns its number, or -1 when there are
    // none at all. A spec with a size or a mass that is not positive and finite is refused (-1).
    int lend(const RagdollSpec& spec, RagdollOwner& owner);
    // Takes a ragdoll back from its owner (nothing when `owner` does not hold it).
    void give_back(int ragdoll, const RagdollOwner& owner);

    // A lent ragdoll's part: its capsule's centre and frame as the last step left them.
    Vec3 position(int ragdoll, RagdollPart part) const;
    Quat rotation(int ragdoll, RagdollPart part) const;
    // The same between the last two steps: `blend` 0 the one before the last, 1 the last (a frame
    // that falls between two steps, as slow motion makes most, shows the body on its way).
    void pose(int ragdoll, RagdollPart part, float blend, Vec3& position, Quat& rotation) const;
    Vec3 velocity(int ragdoll, RagdollPart part) const;
    Vec3 angular_velocity(int ragdoll, RagdollPart part) const;
    // An impulse (newton-seconds) at a point of the world, on the part nearest to it; wakes it.
    void push(int ragdoll, const Vec3& impulse, const Vec3& at);
    // A blast at `centre` reaching `radius`: every part is given a speed away from the centre
    // (tilted up by `lift`), `speed` metres a second at the centre falling linearly to 0 at the
    // radius by the part's own distance, so the near side of the body is thrown harder and the
    // body turns; wakes it. Nothing for values that are not finite or a radius not above 0.
    void blast(int ragdoll, const Vec3& centre, float radius, float speed, float lift);
    // Every part of the ragdoll is asleep.
    bool asleep(int ragdoll) const;

    // After each physics step of `step` seconds: a lent ragdoll that has barely moved for a while
    // (its joints' limits and its contacts trading small shakes) is put to sleep where it lies.
    void step_finished(float step);

private:
    struct Slot;
    Slot* held(int ragdoll) const;
    void park(Slot& s);

    btDiscreteDynamicsWorld& world_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::string pass_tag_;
    std::uint64_t lends_ = 0;
};

}  // namespace vt
