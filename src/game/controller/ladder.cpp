/*
 * Turns a player's height inside a ladder trigger into a point on the ladder's line and hands it
 * to the walker. Ladder2 works out the climbing direction once in start, then refreshes the target
 * point on each stay callback. The results are written straight into the walker's public state,
 * which playercontroller reads in its own update. Respawn is independent of this and simply moves
 * whatever enters.
 */
#include "game/controller/ladder.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/reflect/component_registration.h"
#include "game/controller/player_controller.h"

namespace vt::game {

VT_COMPONENT(Ladder2, "Ladder2");
VT_COMPONENT(Respawn, "Respawn");

namespace {
constexpr float kTiny = 0.00001f;
constexpr const char* kPlayerTag = "Player";
}  // namespace

void Ladder2::start() {
    myrotation = transform().rotation();
    Transform* top = ladderTop.get();
    Transform* bottom = ladderBottom.get();
    if (!top || !bottom) return;
    const Vec3 d = top->position() - bottom->position();
    // Ends that coincide give a zero direction, since normalising a zero vector would yield NaN.
    direction = glm::length(d) <= kTiny ? Vec3{0.f} : glm::normalize(d);
}

void Ladder2::on_trigger_stay(Collider& other) {
    GameObject& o = other.game_object();
    playercontroller* walker = o.tag() == kPlayerTag ? o.get_component<playercontroller>() : nullptr;
    if (!walker) {
        test = false;
        return;
    }
    Transform* top = ladderTop.get();
    Transform* bottom = ladderBottom.get();
    if (!top || !bottom) return;
    const float y = o.transform().position().y;
    ControllerY = y;
    test = true;
    const Vec3 t = top->position();
    const Vec3 b = bottom->position();
    const float a = std::hypot(t.x - b.x, t.z - b.z);
    lengthDiagonal = a;
    delta = t - b;
    wantedX = b.x;
    wantedZ = b.z;
    // A slanted ladder whose ends stand level has no height to climb: keep to the bottom.
    if (a != 0.f && t.y != b.y) {
        // f is the share of the height climbed. With the bottom at (0,0,0), the top at (2,4,0) and
        // y = 1, f is 0.25, so wantedX is 0.5 and lengthB is 0.5.
        const float f = (y - b.y) / (t.y - b.y);
        lengthB = a * f;
        wantedX = b.x + (t.x - b.x) * f;
        wantedZ = b.z + (t.z - b.z) * f;
    }
    wantedLadderposition = Vec3{wantedX, y, wantedZ};
    walker->climbdirection = direction;
    walker->climbladder = true;
    walker->ladderposition = wantedLadderposition;
    // The negated forward makes the player look opposite to the way the ladder object faces.
    walker->ladderforward = -transform().forward();
}

void Ladder2::on_trigger_exit(Collider& other) {
    GameObject& o = other.game_object();
    if (o.tag() == kPlayerTag)
        if (auto* walker = o.get_component<playercontroller>()) walker->climbladder = false;
    test = false;
}

void Respawn::on_trigger_enter_2d(Collider2D& other) {
    if (Transform* node = RespawnNode.get()) other.game_object().transform().set_position(node->position());
}

}  // namespace vt::game
