#pragma once
// Sliding and scaling menu elements: one tween per movement, forward (MoveToEnd) or backward
// (MoveToStart), each starting from its own starting state whatever the element's state is, with
// a designer event when a direction arrives, optional events when enabled or disabled, and sounds
// the bound events can play.
//
//   UI_Transition_Motion           world position between two stored positions
//   UI_Transition_MotionTransform  world position between two marker nodes (read at each call)
//   UI_Transition_Scale            local scale between two stored sizes
//
// A movement sets the tweens' default ease to in-out exponential first (as the menu does). A
// running tween is not stopped: a second call starts a second tween and both finish, each raising
// its own event. PlaySound with no such clip or no sound source is a line in the log.
//
// The settings every transition shares sit in the base; each kind adds its two end states
// (StartPosition, EndPosition) and how it places and tweens the element.
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/context_menu.h"
#include "engine/reflect/scene_event.h"
#include "engine/tween/tween_system.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class UiTransition : public ZU::ZU_Behaviour {
public:
    bool PerformOnEnable = false;
    bool PerformOnDisable = false;
    float Duration = 0.f;  // seconds of game time, in either direction
    SceneEvent ReachEndAction;
    SceneEvent ReachStartAction;
    SceneEvent EnableAction;
    SceneEvent DisableAction;
    std::vector<std::shared_ptr<const SoundClip>> Clips;

    void MoveToEnd() { move(true); }
    void MoveToStart() { move(false); }
    void InitState() { place(false); }
    void EndState() { place(true); }
    void OnReachEndAction() { ReachEndAction.invoke(); }
    void OnReachStartAction() { ReachStartAction.invoke(); }
    void PlaySound(int index);

    static const ZU::ZU_EditorAttributes& EditorAttributes();

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(UiTransition, (ZU::ZU_Behaviour),
                         (PerformOnEnable, PerformOnDisable, Duration, ReachEndAction, ReachStartAction, EnableAction,
                          DisableAction, Clips, MoveToEnd, MoveToStart, InitState, EndState, OnReachEndAction,
                          OnReachStartAction, PlaySound),
                         (), ())

protected:
    virtual void place(bool at_end) = 0;
    // The one tween of a movement, towards the end or the start state, over `seconds`.
    virtual Tween tween_towards(bool to_end, float seconds) = 0;

private:
    void move(bool to_end);
};

class UI_Transition_Motion : public UiTransition {
public:
    Vec3 StartPosition{0.f};
    Vec3 EndPosition{0.f};

    static constexpr ContextMenuEntry kContextMenu[] = {{"MoveToEnd", "MoveToEnd"},   {"MoveToStart", "MoveToStart"},
                                                        {"FetchStart", "FetchStart"}, {"FetchEnd", "FetchEnd"},
                                                        {"Init", "InitState"},        {"EndState", "EndState"}};

    void FetchStart() { StartPosition = transform().position(); }
    void FetchEnd() { EndPosition = transform().position(); }

    BOOST_DESCRIBE_CLASS(UI_Transition_Motion, (UiTransition), (StartPosition, EndPosition, FetchStart, FetchEnd),
                         (), ())

protected:
    void place(bool at_end) override;
    Tween tween_towards(bool to_end, float seconds) override;
};

class UI_Transition_MotionTransform : public UiTransition {
public:
    Ref<Transform> StartPosition;
    Ref<Transform> EndPosition;

    static constexpr ContextMenuEntry kContextMenu[] = {{"Init", "InitState"}, {"EndState", "EndState"}};

    BOOST_DESCRIBE_CLASS(UI_Transition_MotionTransform, (UiTransition), (StartPosition, EndPosition), (), ())

protected:
    void place(bool at_end) override;
    Tween tween_towards(bool to_end, float seconds) override;
};

class UI_Transition_Scale : public UiTransition {
public:
    Vec3 StartPosition{0.f};  // local scale at the start
    Vec3 EndPosition{0.f};    // local scale at the end

    static constexpr ContextMenuEntry kContextMenu[] = {{"MoveToEnd", "MoveToEnd"},   {"MoveToStart", "MoveToStart"},
                                                        {"FetchStart", "FetchStart"}, {"FetchEnd", "FetchEnd"},
                                                        {"Init", "InitState"},        {"EndState", "EndState"}};

    void FetchStart() { StartPosition = transform().local_scale(); }
    void FetchEnd() { EndPosition = transform().local_scale(); }

    BOOST_DESCRIBE_CLASS(UI_Transition_Scale, (UiTransition), (StartPosition, EndPosition, FetchStart, FetchEnd), (),
                         ())

protected:
    void place(bool at_end) override;
    Tween tween_towards(bool to_end, float seconds) override;
};

}  // namespace vt::game
