/*
 * Runs a UI element's transition between a start and an end state, in either direction. The shared
 * base drives the sequence: it puts the element at the opposite end, starts a tween lasting
 * Duration and calls the matching reach action on completion. Each kind supplies just the two
 * steps, place and tween_towards, working on a position, a marker's position or a local scale.
 * Enabling or disabling the object can also invoke an action, if the matching flag is set.
 */
#include "game/effects/ui_transition.h"

#include "engine/audio/clip_field.h"
#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(UI_Transition_Motion, "UI_Transition_Motion");
VT_COMPONENT(UI_Transition_MotionTransform, "UI_Transition_MotionTransform");
VT_COMPONENT(UI_Transition_Scale, "UI_Transition_Scale");
VT_CONTEXT_MENU(UI_Transition_Motion);
VT_CONTEXT_MENU(UI_Transition_MotionTransform);
VT_CONTEXT_MENU(UI_Transition_Scale);
ZU_EDITOR_ATTRIBUTES(UI_Transition_Motion);
ZU_EDITOR_ATTRIBUTES(UI_Transition_MotionTransform);
ZU_EDITOR_ATTRIBUTES(UI_Transition_Scale);

const ZU::ZU_EditorAttributes& UiTransition::EditorAttributes() {
    static const ZU::ZU_EditorAttributes table{
        {ZU::ZU_ClassHeaderAttribute("UI Transitions",
                                     "MoveToEnd slides or scales the element from its start to its end; MoveToStart back.")},
        {}};
    return table;
}

void UiTransition::on_enable() {
    if (PerformOnEnable) EnableAction.invoke();
}

void UiTransition::on_disable() {
    if (PerformOnDisable) DisableAction.invoke();
}

void UiTransition::move(bool to_end) {
    tweens().set_default_ease(Ease::in_out_expo);
    // Snaps to the opposite end first, so move(true) covers the full way from start to end
    // wherever the element stood.
    place(!to_end);
    // The callback holds a Ref, not a bare this, because the element may be gone when the tween
    // completes; then neither action runs.
    Ref<UiTransition> self(this);
    tween_towards(to_end, Duration).on_complete([self, to_end] {
        UiTransition* t = self.get();
        if (!t) return;
        if (to_end) t->OnReachEndAction();
        else t->OnReachStartAction();
    });
}

void UiTransition::PlaySound(int index) {
    // With three clips, 0 to 2 play, while -1 and 3 are logged and dropped.
    if (index < 0 || static_cast<std::size_t>(index) >= Clips.size()) {
        logf("'{}': no transition sound {} (Clips has {})", game_object().name(), index, Clips.size());
        return;
    }
    SoundSource* source = get_component<SoundSource>();
    if (!source) {
        logf("'{}': a transition sound needs a sound source on the object", game_object().name());
        return;
    }
    source->play_one_shot(Clips[static_cast<std::size_t>(index)]);
}

// ----- the three kinds ------------------------------------------------------------------------

void UI_Transition_Motion::place(bool at_end) { transform().set_position(at_end ? EndPosition : StartPosition); }

Tween UI_Transition_Motion::tween_towards(bool to_end, float seconds) {
    return tweens().position(transform(), to_end ? EndPosition : StartPosition, seconds);
}

// A missing marker leaves the element where it is: the movement then runs in place.
void UI_Transition_MotionTransform::place(bool at_end) {
    if (const Transform* marker = (at_end ? EndPosition : StartPosition).get()) transform().set_position(marker->position());
}

Tween UI_Transition_MotionTransform::tween_towards(bool to_end, float seconds) {
    const Transform* marker = (to_end ? EndPosition : StartPosition).get();
    // Without a marker the tween still runs for its full time towards the current position, so the
    // reach action comes after the usual delay.
    return tweens().position(transform(), marker ? marker->position() : transform().position(), seconds);
}

void UI_Transition_Scale::place(bool at_end) { transform().set_local_scale(at_end ? EndPosition : StartPosition); }

Tween UI_Transition_Scale::tween_towards(bool to_end, float seconds) {
    return tweens().local_scale(transform(), to_end ? EndPosition : StartPosition, seconds);
}

}  // namespace vt::game
