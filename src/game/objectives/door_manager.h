#pragma once
// A sliding or lifting door: it moves from its closed position through a middle position to its
// open position, one tween of 1 s of game time per leg (the tweens' default ease), and back the
// same way when closed. The player's gaze opens it once (OpenDoor acts only while IsClosed is
// set); scene events open it regardless (OpenDoorManual, which also raises Action) or close it.
// Each movement plays the scene's shared door clip once, at its start, on the door's own sound
// source. Enabling the door puts it on the gaze layer and places it at its closed position.
#include <boost/describe.hpp>

#include "engine/core/math.h"
#include "engine/reflect/context_menu.h"
#include "engine/reflect/scene_event.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class DoorManager : public ZU::ZU_Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {
        {"Open Door", "OpenDoor"},          {"Close Door", "CloseDoor"},    {"Init State", "InitStart"},
        {"Fetch Start", "FetchStartValue"}, {"Fetch Mid", "FetchMidValue"}, {"Fetch End", "FetchEndValue"}};
    static constexpr int kGazeLayer = 24;
    static constexpr float kLegSeconds = 1.f;

    bool IsClosed = true;
    Vec3 StartValue{0.f};
    Vec3 MidValue{0.f};
    Vec3 EndValue{0.f};
    SceneEvent Action;

    void OpenDoor();
    void OpenDoorManual();
    void CloseDoor();
    void MoveToEnd();
    void MoveToStart();
    void PlaySound();
    void InitStart();
    void FetchStartValue();
    void FetchMidValue();
    void FetchEndValue();

    static const ZU::ZU_EditorAttributes& EditorAttributes();

    void on_enable() override;

    BOOST_DESCRIBE_CLASS(DoorManager, (ZU::ZU_Behaviour),
                         (IsClosed, StartValue, MidValue, EndValue, Action, OpenDoor, OpenDoorManual, CloseDoor,
                          MoveToEnd, MoveToStart, PlaySound, InitStart, FetchStartValue, FetchMidValue, FetchEndValue),
                         (), ())

private:
    // Tweens to the middle, then runs `second_leg`.
    void move_via_middle(void (DoorManager::*second_leg)());
};

}  // namespace vt::game
