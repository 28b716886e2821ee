#pragma once
// Puts the player at a designer-placed point for scripted transitions, through the player mover,
// and turns the view. TargetRotation holds the view per point (x yaw, y pitch, degrees).
//   MoveToTransform(i)          to point i, view level and straight ahead (yaw 0, pitch 0)
//   MoveToTransformWithLook(i)  to point i, view TargetRotation[i] (also set on the look control)
//   LookAt(i)                   the view only
// The forms without an index use CurrentIndex. An index outside the lists is a log line and
// changes nothing.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/context_menu.h"
#include "framework/player_mover.h"

namespace vt::game {

class MovePlayerTo : public Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {{"LookAt", "MoveToTransformWithLookEditor"}};
    Ref<PlayerMover> PlayerScript;
    std::vector<Ref<Transform>> TargetLocations;
    std::vector<Vec2> TargetRotation;
    int CurrentIndex = 0;

    void MoveToTransform(int index);
    void MoveTo() { MoveToTransform(CurrentIndex); }
    void MoveToTransformWithLook(int index);
    void MoveToTransformWithLookEditor() { MoveToTransformWithLook(CurrentIndex); }
    void LookAt(int index);
    void LookAtTransform() { LookAt(CurrentIndex); }

    BOOST_DESCRIBE_CLASS(MovePlayerTo, (),
                         (PlayerScript, TargetLocations, TargetRotation, CurrentIndex, MoveToTransform, MoveTo,
                          MoveToTransformWithLook, MoveToTransformWithLookEditor, LookAt, LookAtTransform),
                         (), ())

private:
    const Transform* location(int index) const;
    const Vec2* rotation(int index) const;
    void look(const Vec2& view) const;
};

}  // namespace vt::game
