#pragma once
// A skinned enemy's death as a body: on the enemy's root beside its health (`AiHealth`), which
// asks it to fall when the enemy dies (at high graphics quality: the kit's `ragdoll_deaths` hook).
// The body goes limp as a ragdoll of the physics world's pool (capsules on the pelvis, chest, head,
// upper and lower arms and legs, and the right hand with its gun), started from the pose the figure stands in with the speed its
// bones had over the last frames, and the push of the killing blow at the point it struck. From
// then on the ragdoll's capsules drive the bones of the figure's `SkinnedPose` (and so the drawn
// body and the hit boxes that ride the bones). The ragdoll goes back to the pool with the body;
// when the pool lends it to a newer death first, the body stays where it lies.
//
// The capsules are sized from the model's rest skeleton (its bone names: Hips, Chest, Neck, Head,
// UpperArm/Forearm/Hand and Thigh/Shin/Foot with .L and .R, and Muzzle for a gun in the right hand),
// once per model. A model without the main ones cannot fall this way: the health plays the death
// clip instead.
#include <array>
#include <cstdint>
#include <memory>

#include <boost/describe.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/ragdoll_pool.h"

namespace vt {

class SkinnedPose;

class AiRagdoll : public Behaviour, public RagdollOwner {
public:
    // --- designer fields --------------------------------------------------------------------------
    Ref<SkinnedPose> pose;    // found on the enemy's children when empty
    float mass = 75.0f;       // kg of the whole body
    float pushScale = 0.2f;   // newton-seconds of push per unit of a blow's force

    // Starts the fall with `push` (in units of a blow's force) at `at` (the chest when null). False,
    // and nothing changed, when the body cannot fall this way (no skeleton, no ragdoll to lend).
    bool fall(const Vec3& push, const Vec3* at);
    // A later blow on the fallen body, in the same units.
    void push(const Vec3& push, const Vec3& at);
    // A blast's throw of the fallen body (see RagdollPool::blast): metres a second at the centre.
    void blast(const Vec3& centre, float radius, float speed, float lift);
    bool fallen() const { return run_.ragdoll >= 0; }
    // The ragdoll lent from the pool (-1 before the fall and once it went back).
    int ragdoll() const { return run_.ragdoll; }

    void awake() override;
    void late_update() override;
    void on_disable() override;
    void on_destroy() override;
    void ragdoll_reclaimed() override;

    struct Layout;  // a model's capsules and joints on its bones

    BOOST_DESCRIBE_CLASS(AiRagdoll, (), (pose, mass, pushScale), (), ())

private:
    SkinnedPose* body_pose();
    void record();
    void drive();
    void give_back();

    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
        std::shared_ptr<const Layout> layout;
        bool looked = false;
        int ragdoll = -1;
        // The driven bones (in the model's frame) and the body's world transform over the last two
        // frames, for their speed at the fall.
        std::array<std::array<glm::mat4, kRagdollParts>, 2> seen{};
        std::array<glm::mat4, 2> seen_body{};
        std::array<float, 2> seen_at{-1.f, -1.f};
        std::int64_t seen_frame = -1;
    };
    Run run_;
};

}  // namespace vt
