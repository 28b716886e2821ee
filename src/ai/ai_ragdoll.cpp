/*
 * Hands a figure's skeleton over to physics capsules and lets them move the bones from then on. A
 * layout, built once per model from its rest pose, ties each capsule to a bone. While the figure
 * stands, each late update records its bones; fall() turns the current pose and the last two
 * records into limbs and joints, borrows a ragdoll, then holds the bones. After that late updates
 * run the other way, from capsules to bones, until the ragdoll is given back or reclaimed. The
 * index in run_.ragdoll decides which way data flows, and -1 means none is lent.
 */
#include "ai/ai_ragdoll.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/skinned_pose.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/model_data.h"

namespace vt {

VT_COMPONENT(AiRagdoll, "AiRagdoll");

namespace {

// Indexed by RagdollPart, as kShares is. make_layout also uses bare indices into this order (7 and
// 9 for the thighs, 11 for the right hand), so a reordering must reach all three.
constexpr const char* kBones[kRagdollParts] = {"Hips",      "Chest",   "Head",      "UpperArm.L", "Forearm.L", "UpperArm.R",
                                              "Forearm.R", "Thigh.L", "Shin.L", "Thigh.R",    "Shin.R",    "Hand.R"};
// Each part's share of the body's mass.
constexpr float kShares[kRagdollParts] = {0.16f, 0.26f, 0.08f, 0.03f, 0.025f, 0.03f, 0.02f, 0.11f, 0.055f, 0.11f, 0.055f, 0.03f};
constexpr float kLeastMass = 1.5f;  // kg of a part: far lighter parts than their neighbours shake
constexpr float kMostSpeed = 12.f;         // m/s a bone may carry into the fall
constexpr float kMostTurn = 15.f;          // rad/s
constexpr float kKneeBend = 2.4f, kElbowBend = 2.5f;  // radians from straight
constexpr const char* kHitBoxTag = "Flesh";  // the figures' hit boxes, which the capsules pass through

Vec3 origin(const glm::mat4& m) { return Vec3(m[3]); }
Vec3 axis_y(const glm::mat4& m) { return glm::normalize(Vec3(m[1])); }
// The columns are normalised first because a quaternion cast needs a matrix free of scale.
Quat rotation_of(const glm::mat4& m) {
    return glm::normalize(glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2])))));
}
// Reads the y column alone, so it holds for uniform scale only.
float scale_of(const glm::mat4& m) { return glm::length(Vec3(m[1])); }
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vec3 clamp_length(const Vec3& v, float most) {
    const float l = glm::length(v);
    return l > most ? v * (most / l) : v;
}

}  // namespace

// Lengths are in the units of the model's rest pose; fall() multiplies them by the live bone's
// scale. The shares add up to 1.
struct AiRagdoll::Layout {
    std::array<int, kRagdollParts> bone{};
    std::array<glm::mat4, kRagdollParts> capsule{};  // the capsule's frame (its axis is y) in its bone's frame
    std::array<float, kRagdollParts> radius{}, half{}, share{};
    std::array<Vec3, kRagdollParts> hinge{};   // a hinged part's bending axis in its parent's bone frame
};

namespace {

// The capsules of a model's rest skeleton, or null when it lacks a bone they need.
std::shared_ptr<const AiRagdoll::Layout> make_layout(const ModelData& m, const std::string& name) {
    auto out = std::make_shared<AiRagdoll::Layout>();
    std::array<glm::mat4, kRagdollParts> rest{};
    for (int i = 0; i < kRagdollParts; ++i) {
        out->bone[static_cast<std::size_t>(i)] = m.find_node(kBones[i]);
        if (out->bone[static_cast<std::size_t>(i)] < 0) {
            logf("skinned model '{}' has no bone '{}': its figures cannot fall as ragdolls", name, kBones[i]);
            return nullptr;
        }
        rest[static_cast<std::size_t>(i)] = m.node_to_model(out->bone[static_cast<std::size_t>(i)]);
    }
    const auto at = [&](const char* bone, int fallback) {
        const int n = m.find_node(bone);
        return n >= 0 ? origin(m.node_to_model(n)) : origin(rest[static_cast<std::size_t>(fallback)]);
    };
    const auto P = [&](RagdollPart p) { return origin(rest[static_cast<std::size_t>(p)]); };
    // The figure's size against a pelvis-to-head distance of 0.55, which scales every radius and
    // margin below. A distance of 1.1 gives 2, so the head's radius becomes 0.2 instead of 0.1.
    const float s = std::max(glm::distance(P(RagdollPart::pelvis), P(RagdollPart::head)) / 0.55f, 0.1f);
    struct Span {
        Vec3 a, b;
        float r;
    };
    std::array<Span, kRagdollParts> span{};
    const Vec3 up = glm::normalize(P(RagdollPart::chest) - P(RagdollPart::pelvis));
    // The pelvis lies across the hips, from one hip joint to the other; the chest reaches down over
    // the belly to meet it.
    const Vec3 hip_l = origin(rest[7]), hip_r = origin(rest[9]);
    const Vec3 across = glm::normalize(hip_r - hip_l);
    span[0] = {hip_l - across * 0.09f * s, hip_r + across * 0.09f * s, 0.12f * s};
    // Without a Neck bone the chest capsule reaches to the head's origin instead.
    const Vec3 neck = at("Neck", 2);
    span[1] = {P(RagdollPart::chest) - up * 0.12f * s, neck + glm::normalize(neck - P(RagdollPart::chest)) * 0.03f * s,
               0.14f * s};
    span[2] = {P(RagdollPart::head), P(RagdollPart::head) + axis_y(rest[2]) * 0.27f * s, 0.1f * s};
    for (const bool left : {true, false}) {
        const char* side = left ? ".L" : ".R";
        // Left takes parts 3, 4, 7 and 8, right takes 5, 6, 9 and 10.
        const int upper = left ? 3 : 5, fore = upper + 1, thigh = left ? 7 : 9, shin = thigh + 1;
        const Vec3 hand = at((std::string("Hand") + side).c_str(), fore);
        const Vec3 foot = at((std::string("Foot") + side).c_str(), shin);
        const Vec3 elbow = origin(rest[static_cast<std::size_t>(fore)]);
        const Vec3 knee = origin(rest[static_cast<std::size_t>(shin)]);
        span[static_cast<std::size_t>(upper)] = {origin(rest[static_cast<std::size_t>(upper)]), elbow, 0.05f * s};
        span[static_cast<std::size_t>(fore)] = {elbow, hand + glm::normalize(hand - elbow) * 0.04f * s, 0.045f * s};
        // Only the right hand is a part of its own; the left one is covered by the end of its
        // forearm's capsule.
        if (!left) {
            // The right hand, and the gun in it out to its muzzle.
            const int muzzle = m.find_node("Muzzle");
            const Vec3 tip = muzzle >= 0 ? origin(m.node_to_model(muzzle)) : hand;
            span[11] = muzzle >= 0 ? Span{hand, tip + glm::normalize(tip - hand) * 0.04f * s, 0.035f * s}
                                   : Span{hand, hand + glm::normalize(hand - elbow) * 0.1f * s, 0.04f * s};
        }
        span[static_cast<std::size_t>(thigh)] = {origin(rest[static_cast<std::size_t>(thigh)]), knee, 0.075f * s};
        span[static_cast<std::size_t>(shin)] = {knee, foot + glm::normalize(foot - knee) * 0.05f * s, 0.055f * s};
    }
    float total = 0;
    for (const float share : kShares) total += share;
    for (int i = 0; i < kRagdollParts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Span& sp = span[k];
        out->radius[k] = sp.r;
        // The span runs from tip to tip, so the round ends are taken off: a span of 0.38 with
        // radius 0.12 leaves 0.19 - 0.12 = 0.07. The floor keeps a length when the span is shorter
        // than its two radii.
        out->half[k] = std::max(glm::distance(sp.a, sp.b) * 0.5f - sp.r, 0.01f);
        const glm::mat4 to_bone = glm::inverse(rest[k]);
        const Vec3 along = glm::normalize(glm::mat3(to_bone) * (sp.b - sp.a));
        // Kept relative to the bone, so that bone × capsule places the capsule in fall(), and
        // drive() recovers the bone with the inverse.
        out->capsule[k] = glm::translate(glm::mat4(1.f), Vec3(to_bone * Vec4((sp.a + sp.b) * 0.5f, 1.f))) *
                          glm::mat4_cast(Quat(Vec3(0, 1, 0), along));
        // kShares adds up to 0.965, so dividing by the total makes the parts share the whole mass.
        out->share[k] = kShares[i] / total;
        if (!ragdoll_hinged(static_cast<RagdollPart>(i))) continue;
        // The axis about which the limb bends: the knee folds the shin back, the elbow brings the
        // forearm towards the way it already bends (or forward from a straight arm).
        const auto parent = static_cast<std::size_t>(ragdoll_parent(static_cast<RagdollPart>(i)));
        const Vec3 pdir = axis_y(rest[parent]), cdir = axis_y(rest[k]);
        const bool knee = i == static_cast<int>(RagdollPart::shin_l) || i == static_cast<int>(RagdollPart::shin_r);
        // For a thigh pointing down, (0,-1,0) × (0,0,-1) gives (1,0,0), and a positive turn about
        // that swings the shin towards -z. An elbow takes the plane its rest pose already bends
        // in.
        Vec3 axis = knee ? glm::cross(pdir, Vec3(0, 0, -1)) : glm::cross(pdir, cdir);
        // The length is the sine of the bend, so below about 11 degrees the plane is too uncertain
        // to use, and the forearm is made to fold towards +z.
        if (!knee && glm::length(axis) < 0.2f) axis = glm::cross(pdir, Vec3(0, 0, 1));
        // A limb lying along z leaves no cross product to normalise.
        if (glm::length(axis) < 1e-3f) axis = Vec3(1, 0, 0);
        // Stored in the parent's frame so that fall() can carry it along with the parent's live
        // pose.
        out->hinge[k] = glm::normalize(glm::inverse(glm::mat3(rest[parent])) * glm::normalize(axis));
    }
    return out;
}

std::shared_ptr<const AiRagdoll::Layout> layout_of(const SkinnedPose& pose) {
    static std::map<std::string, std::shared_ptr<const AiRagdoll::Layout>, std::less<>> cache;
    // Failures are cached as null too, so a model that lacks a bone is logged once and not
    // searched again for each figure.
    if (auto it = cache.find(pose.model); it != cache.end()) return it->second;
    const ModelData* m = pose.model_data();
    auto layout = m ? make_layout(*m, pose.model) : nullptr;
    cache.emplace(pose.model, layout);
    return layout;
}

}  // namespace

SkinnedPose* AiRagdoll::body_pose() {
    if (!pose) pose = game_object().get_component_in_children<SkinnedPose>();
    SkinnedPose* p = pose.get();
    if (!p || !p->ready()) return nullptr;
    // Set only once the pose is ready, so earlier calls try again, while a model without a layout
    // is looked up just once per figure.
    if (!run_.looked) {
        run_.looked = true;
        run_.layout = layout_of(*p);
    }
    return run_.layout ? p : nullptr;
}

void AiRagdoll::awake() {
    RagdollPool& pool = physics_world().ragdolls();
    pool.reserve(RagdollPool::kDefaultCount);
    // Each waking enemy passes here, but the tag is written only when it differs.
    if (pool.pass_through_tag() != kHitBoxTag) pool.set_pass_through_tag(kHitBoxTag);
}

void AiRagdoll::record() {
    SkinnedPose* p = body_pose();
    if (!p) return;
    const std::int64_t frame = time().frame_count();
    // A second record in one frame would push the older sample out and leave two with the same
    // time, and so no speed to measure.
    if (frame == run_.seen_frame) return;
    run_.seen_frame = frame;
    run_.seen[1] = run_.seen[0];
    run_.seen_body[1] = run_.seen_body[0];
    run_.seen_at[1] = run_.seen_at[0];
    run_.seen_body[0] = p->transform().local_to_world();
    for (int i = 0; i < kRagdollParts; ++i)
        run_.seen[0][static_cast<std::size_t>(i)] = p->bone_to_model(run_.layout->bone[static_cast<std::size_t>(i)]);
    run_.seen_at[0] = time().time();
}

// Everything that can fail comes before run_ or the pose's hold is touched, so a false leaves the
// figure free to play its clip. A body that has already fallen answers true and ignores the push;
// later blows go through push().
bool AiRagdoll::fall(const Vec3& push_by, const Vec3* at) {
    if (run_.ragdoll >= 0) return true;
    SkinnedPose* p = body_pose();
    if (!p) return false;
    const Layout& l = *run_.layout;
    const glm::mat4& world = p->transform().local_to_world();
    const float dt = run_.seen_at[0] - run_.seen_at[1];
    // The times start at -1, so this needs two recorded frames, and enough time between them to
    // divide by. Otherwise no speeds are set.
    const bool moving = run_.seen_at[1] >= 0.f && dt > 1e-4f;
    std::array<glm::mat4, kRagdollParts> bone{};
    RagdollSpec spec;
    const float total = std::isfinite(mass) && mass > 0.f ? mass : 75.f;
    for (int i = 0; i < kRagdollParts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        bone[k] = world * p->bone_to_model(l.bone[k]);
        const float s = scale_of(bone[k]);
        RagdollLimb& limb = spec.limbs[k];
        const glm::mat4 capsule = bone[k] * l.capsule[k];
        limb.position = origin(capsule);
        limb.rotation = rotation_of(capsule);
        limb.radius = l.radius[k] * s;
        limb.half_length = l.half[k] * s;
        // At 60 kg the right forearm's share is 60 × 0.02 / 0.965, about 1.24 kg, and is raised to
        // 1.5. The limbs can therefore weigh more together than `mass`.
        limb.mass = std::max(total * l.share[k], kLeastMass);
        if (moving) {
            // The speed over the last two frames seen (the pose may or may not have stepped yet
            // in this frame).
            const glm::mat4 late = run_.seen_body[0] * run_.seen[0][k];
            const glm::mat4 early = run_.seen_body[1] * run_.seen[1][k];
            // Measured at the capsule's centre, so a limb swinging about a still joint has speed
            // too. A move of 0.4 in 0.02 s would be 20 m/s and is cut to 12.
            limb.velocity = clamp_length((origin(late * l.capsule[k]) - origin(early * l.capsule[k])) / dt, kMostSpeed);
            const Quat turn = rotation_of(late) * glm::inverse(rotation_of(early));
            const float angle = glm::angle(turn);
            const Vec3 axis = glm::axis(turn);
            if (std::isfinite(angle) && finite(axis)) {
                // A quaternion may describe the long way round: 6.1 radians becomes about -0.18,
                // the short turn the bone really made.
                const float a = angle > glm::pi<float>() ? angle - glm::two_pi<float>() : angle;
                limb.angular_velocity = clamp_length(axis * (a / dt), kMostTurn);
            }
        }
    }
    // Starts at 1 because the pelvis is the root and hangs from no joint.
    for (int i = 1; i < kRagdollParts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto part = static_cast<RagdollPart>(i);
        const auto parent = static_cast<std::size_t>(ragdoll_parent(part));
        RagdollJoint& j = spec.joints[k];
        j.position = origin(bone[k]);
        const Quat child = rotation_of(bone[k]);
        // Limits are in radians. Forearms and shins pass through the default as well, then get
        // their own frame and bend range below.
        switch (part) {
            case RagdollPart::chest: j.swing = 0.45f, j.twist = 0.35f; break;
            case RagdollPart::head: j.swing = 0.7f, j.twist = 0.9f; break;
            case RagdollPart::upper_arm_l:
            case RagdollPart::upper_arm_r: j.swing = 1.4f, j.twist = 1.0f; break;
            case RagdollPart::hand_r: j.swing = 0.35f, j.twist = 0.25f; break;
            default: j.swing = 0.9f, j.twist = 0.35f; break;  // hips
        }
        // The quarter turn about z carries the frame's x onto y, the axis the bones run along.
        if (!ragdoll_hinged(part)) {
            // The twist axis (the frame's x) along the child bone.
            j.rotation = child * glm::angleAxis(glm::half_pi<float>(), Vec3(0, 0, 1));
            continue;
        }
        // For a hinge, z is the bending axis and x the child's direction with its part along z
        // removed, which keeps the frame square.
        const Vec3 z = glm::normalize(glm::mat3(bone[parent]) * l.hinge[k]);
        const Vec3 cdir = axis_y(bone[k]), pdir = axis_y(bone[parent]);
        Vec3 x = cdir - z * glm::dot(cdir, z);
        // A child lying along the hinge leaves nothing to normalise, so another direction square
        // to z stands in; the small offset covers a vertical z, whose cross product is zero.
        x = glm::length(x) > 1e-4f ? glm::normalize(x) : glm::normalize(glm::cross(z, Vec3(0, 1, 0)) + Vec3(1e-4f));
        j.rotation = glm::normalize(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
        // 0 is the bend the limb has now; it may straighten, and fold as far as a limb folds.
        const float bent = std::atan2(glm::dot(glm::cross(pdir, cdir), z), glm::dot(pdir, cdir));
        const bool knee = part == RagdollPart::shin_l || part == RagdollPart::shin_r;
        // A knee already bent by 0.4 gets -0.45 to 2.0: back to straight with 0.05 to spare, and
        // on to the full 2.4. The clamps to 0 keep the starting pose inside the range even when
        // the limb is bent beyond it.
        j.low = std::min(-bent - 0.05f, 0.f);
        j.high = std::max((knee ? kKneeBend : kElbowBend) - bent, 0.f);
    }
    const int lent = physics_world().ragdolls().lend(spec, *this);
    if (lent < 0) return false;
    run_.ragdoll = lent;
    // Must come before drive(), which returns at once unless the bones are held.
    p->hold_bones();
    push(push_by, at ? *at : spec.limbs[static_cast<std::size_t>(RagdollPart::chest)].position);
    drive();
    return true;
}

void AiRagdoll::push(const Vec3& push_by, const Vec3& at) {
    // The finite checks keep a bad value out of the simulation, where it would spread through the
    // joints.
    if (run_.ragdoll < 0 || !finite(push_by) || !finite(at) || glm::dot(push_by, push_by) <= 0.f) return;
    // With the default scale a push of 50 becomes an impulse of 10 newton-seconds.
    physics_world().ragdolls().push(run_.ragdoll, push_by * pushScale, at);
}

void AiRagdoll::blast(const Vec3& centre, float radius, float speed, float lift) {
    // pushScale plays no part here, since the throw is given as a speed and not as a blow's force.
    if (run_.ragdoll >= 0) physics_world().ragdolls().blast(run_.ragdoll, centre, radius, speed, lift);
}

// Reads each capsule's place between physics steps and works back to its bone. Bones that carry no
// capsule are not set here.
void AiRagdoll::drive() {
    SkinnedPose* p = pose.get();
    if (!p || !run_.layout || !p->bones_held()) return;
    const RagdollPool& pool = physics_world().ragdolls();
    const Layout& l = *run_.layout;
    const glm::mat4 to_model = glm::inverse(p->transform().local_to_world());
    const float s = scale_of(p->transform().local_to_world());
    // Where the frame's time falls between the last two physics steps.
    const Time& clock = time();
    // With steps of 0.02 s, a clock at 1.03 and the last step at 1.02 give 0.5, halfway between
    // two poses. Without the blend the body would jerk whenever frames and steps do not line up.
    const float blend = clock.fixed_delta_time() > 0.f ? (clock.time() - clock.fixed_time()) / clock.fixed_delta_time() : 1.f;
    for (int i = 0; i < kRagdollParts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto part = static_cast<RagdollPart>(i);
        Vec3 at(0.f);
        Quat turn(1.f, 0.f, 0.f, 0.f);
        pool.pose(run_.ragdoll, part, blend, at, turn);
        // The pool gives only position and rotation, so the body's scale is put back here; without
        // it a scaled figure's bones would change size on falling.
        const glm::mat4 capsule = glm::translate(glm::mat4(1.f), at) * glm::mat4_cast(turn) * glm::scale(glm::mat4(1.f), Vec3(s));
        // Solves capsule = body × bone × layout capsule for the bone, in the model's frame.
        p->set_bone(l.bone[k], to_model * capsule * glm::inverse(l.capsule[k]));
    }
    p->step(0.f);
}

// Three states: a lent ragdoll drives the bones, a standing figure is recorded, and held bones
// without a ragdoll are left alone so the body stays as it lies. An empty `pose` goes to record(),
// which looks for it.
void AiRagdoll::late_update() {
    if (run_.ragdoll >= 0) drive();
    else if (!pose || !pose->bones_held()) record();
}

// Disabling and then destroying calls this twice; the cleared index makes the second call do
// nothing.
void AiRagdoll::give_back() {
    if (run_.ragdoll < 0) return;
    // The physics world is asked for and checked, since it may be gone by the time the enemy is
    // destroyed.
    if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->ragdolls().give_back(run_.ragdoll, *this);
    run_.ragdoll = -1;
}

// Forgetting the index keeps later pushes, blasts and give_back() away from a ragdoll that now
// belongs to another body.
void AiRagdoll::ragdoll_reclaimed() { run_.ragdoll = -1; }  // the bones stay where the body lies

void AiRagdoll::on_disable() { give_back(); }

void AiRagdoll::on_destroy() { give_back(); }

}  // namespace vt
