#pragma once
// A camera fly-over. Enabling the object hands the view to it (through the player mover's cinema
// camera toggle, which also hides the on-screen controls), hides the crosshair and the objective
// markers, and flies it start -> mid -> end, each leg a tween of Time seconds of game time.
// At the end the crosshair and the markers come back, the view returns to the player and
// OnComplete is raised. Disabling the object places it back at StartValue for the next flight;
// disabled mid-flight, the flight is dropped and the view and overlays return (no OnComplete).
// Open() runs the flight alone (nothing switched or hidden first); its end hands back a cinema
// view the player mover holds, and never switches the view away from the player.
#include <boost/describe.hpp>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/context_menu.h"
#include "engine/reflect/scene_event.h"
#include "framework/player_mover.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class CamTransition : public ZU::ZU_Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {{"Open", "Open"},
                                                        {"Init State", "InitStart"},
                                                        {"Fetch Start", "FetchStartValue"},
                                                        {"Fetch Mid", "FetchMidValue"},
                                                        {"Fetch End", "FetchEndValue"}};
    Ref<PlayerMover> PlayerScript;
    float Time = 1.f;
    Vec3 StartValue{0.f};
    Vec3 MidValue{0.f};
    Vec3 EndValue{0.f};
    SceneEvent OnComplete;

    void Open();
    void MoveToEnd();
    void CompleteAction();
    void InitStart();
    void FetchStartValue();
    void FetchMidValue();
    void FetchEndValue();

    bool flying() const { return flying_; }

    static const ZU::ZU_EditorAttributes& EditorAttributes();

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(CamTransition, (ZU::ZU_Behaviour),
                         (PlayerScript, Time, StartValue, MidValue, EndValue, OnComplete, Open, MoveToEnd,
                          CompleteAction, InitStart, FetchStartValue, FetchMidValue, FetchEndValue),
                         (), ())

private:
    void show_overlays(bool on);
    bool flying_ = false;
};

}  // namespace vt::game
