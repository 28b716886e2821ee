#pragma once
// Ladder2: a trigger volume along a ladder. While a "Player"-tagged walker (playercontroller)
// stays inside, it is told to climb along the bottom-to-top line, pulled to the point of that
// line at its own height, and turned to face the ladder. Leaving ends the climb at once.
//
// Respawn: a two-dimensional trigger that puts whatever enters it at RespawnNode.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt::game {

class Ladder2 : public Behaviour {
public:
    bool test = false;
    Quat myrotation{1.f, 0.f, 0.f, 0.f};
    Vec3 direction{0.f};
    Ref<Transform> ladderTop;
    Ref<Transform> ladderBottom;
    Vec3 wantedLadderposition{0.f};
    float ControllerY = 0.f;
    float lengthDiagonal = 0.f;
    Vec3 delta{0.f};
    float lengthB = 0.f;
    float wantedZ = 0.f;
    float wantedX = 0.f;

    void start() override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    BOOST_DESCRIBE_CLASS(Ladder2, (),
                         (test, myrotation, direction, ladderTop, ladderBottom, wantedLadderposition, ControllerY,
                          lengthDiagonal, delta, lengthB, wantedZ, wantedX),
                         (), ())
};

class Respawn : public Behaviour {
public:
    Ref<Transform> RespawnNode;

    void on_trigger_enter_2d(Collider2D& other) override;

    BOOST_DESCRIBE_CLASS(Respawn, (), (RespawnNode), (), ())
};

}  // namespace vt::game
