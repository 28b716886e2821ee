/*
 * Turns the frame's input into one CharacterMover step and publishes the resulting stance, sprint
 * and fall state. The order in update matters: stance is settled first, then sprint, jump and
 * speed, and the fall state is read after the move. Jumping and ground snap therefore use the
 * grounded flag left by the previous frame's move.
 */
#include "framework/player_walker.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/component_registration.h"
#include "framework/input_state.h"

namespace vt {

VT_COMPONENT(PlayerWalker, "PlayerWalker");

namespace {
constexpr float kMoveDeadZone = 0.1f;
constexpr float kCeilingMargin = 0.05f;
}  // namespace

void PlayerWalker::awake() {
    mover_ = get_component<CharacterMover>();
    if (!mover_) {
        logf("PlayerWalker on '{}': no CharacterMover on the object; the player cannot move", game_object().name());
        return;
    }
    if (!input) input = get_component<InputState>();
    mover_->set_height(standingHeight);
    mover_->set_center(Vec3(0.f, standingHeight * 0.5f, 0.f));
    midPos = standingCamHeight;
}

// Sweeps a sphere up from the centre of the capsule's top cap over the height to be regained plus
// a margin. From 1.1 to 1.8 that is 0.7 + 0.05 = 0.75. The sphere is slightly thinner than the
// capsule, so a wall alongside is less likely to count as a ceiling.
bool PlayerWalker::room_to_stand() const {
    auto* physics = engine().system<PhysicsWorld>();
    if (!physics || !mover_) return true;
    float r = mover_->radius() * 0.95f;
    Vec3 from = transform().position() + kVecUp * (mover_->height() - mover_->radius());
    float reach = standingHeight - mover_->height() + kCeilingMargin;
    RaycastHit hit;
    return !PhysicsQueries(*physics).sphere_cast(from, r, kVecUp, hit,
                                                {.max_distance = reach, .triggers = QueryTriggers::ignore});
}

bool PlayerWalker::set_crouch(bool on) {
    if (on == crouched) return true;
    if (!on && !room_to_stand()) return false;
    float h = on ? crouchHeight : standingHeight;
    mover_->set_height(h);
    // Centring at half the height keeps the capsule's bottom at the object's origin: height 1.1
    // gives 0.55.
    mover_->set_center(Vec3(0.f, h * 0.5f, 0.f));
    crouched = on;
    return true;
}

void PlayerWalker::update() {
    landed_ = false;
    if (!mover_) return;
    const float dt = engine().time().delta_time();
    InputState* in = input.get();
    if (!in && !warned_) {
        warned_ = true;
        logf("PlayerWalker on '{}': no InputState; the player stands still", game_object().name());
    }

    Vec2 move = in ? Vec2(in->moveX, in->moveY) : Vec2(0.f);
    if (!std::isfinite(move.x) || !std::isfinite(move.y)) move = Vec2(0.f);
    // A diagonal of (1, 1) becomes about (0.71, 0.71), so it is no faster than straight ahead;
    // shorter input keeps its length for slow walking.
    if (glm::length(move) > 1.f) move = glm::normalize(move);
    inputX = move.x;
    inputY = move.y;
    moving = glm::length(move) > kMoveDeadZone;

    if (in && in->crouchPressed) set_crouch(!crouched);

    bool wants_sprint = in && in->sprintHeld && !crouched && moving && (!forwardSprintOnly || move.y > kMoveDeadZone);
    // Compared with last frame's sprintActive, so it must run before the next line overwrites it.
    cancelSprint = sprintActive && !wants_sprint;
    sprintActive = wants_sprint;

    if (in && in->jumpPressed && grounded) {
        if (crouched) {
            set_crouch(false);  // the jump key stands up first
        } else {
            vertical_speed_ = jumpSpeed;
            jumping = true;
        }
    }

    const float speed = crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
    const Transform& t = transform();
    Vec3 fwd = t.transform_direction(kVecForward);
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : kVecForward;
    // The facing turned a quarter in the ground plane: (0, 0, 1) gives (1, 0, 0).
    const Vec3 right(fwd.z, 0.f, -fwd.x);
    Vec3 step = (right * move.x + fwd * move.y) * speed * dt;

    vertical_speed_ -= gravity * dt;
    step.y = vertical_speed_ * dt;
    // On the ground and not taking off: reach down to stay on steps and slopes going down.
    if (grounded && vertical_speed_ <= 0) step.y = std::min(step.y, -groundSnap);

    std::uint32_t flags = mover_->move(step);
    grounded = mover_->is_grounded();
    // Hitting a ceiling ends the rise at once; otherwise the player would hang there until gravity
    // used up the speed.
    if ((flags & mover_above) && vertical_speed_ > 0) vertical_speed_ = 0;

    const float y = t.position().y;
    if (!grounded) {
        // A fall is measured from the ground it left or the top of its jump, whichever is higher.
        if (!falling_) fall_start_y_ = std::max(y, ground_y_);
        else if (y > fall_start_y_) fall_start_y_ = y;
        falling_ = true;
        // Leaving ground at 0, peaking at 0.6 and now at -0.4 gives a fall of 1.0.
        fallingDistance = std::max(0.f, fall_start_y_ - y);
    } else {
        if (falling_) {
            // fallingDistance still holds the last airborne frame's value, and is cleared on the
            // next grounded frame.
            last_fall_ = fallingDistance;
            landed_ = last_fall_ >= kFallingThreshold;
            falling_ = false;
        } else {
            fallingDistance = 0;
        }
        // Without this reset, gravity would build up while standing and the player would drop at
        // high speed from the next ledge.
        if (vertical_speed_ < 0) vertical_speed_ = 0;
        jumping = false;
        ground_y_ = y;
    }

    const float eye = crouched ? crouchCamHeight : standingCamHeight;
    midPos += (eye - midPos) * (1.f - std::exp(-stanceSpeed * dt));
    playerHeightMod = mover_->height() - standingHeight;
}

}  // namespace vt
