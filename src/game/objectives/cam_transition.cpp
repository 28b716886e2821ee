/*
 * Flies the object carrying this component through two chained position tweens while the player's
 * view is borrowed. on_enable takes the view and starts the first leg, whose completion starts the
 * second, whose completion hands everything back and raises the event. flying_ tells on_disable
 * whether a flight is still under way and has to be undone. The first leg begins wherever the
 * object stands, so it relies on on_disable having put it back at StartValue.
 */
#include "game/objectives/cam_transition.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"
#include "engine/tween/tween_system.h"
#include "game/enemies/indicator_setting.h"
#include "game/gameplay/game_play_manager.h"
#include "game/scripting/canvas_group_manager.h"

namespace vt::game {

VT_COMPONENT(CamTransition, "CamTransition");
VT_CONTEXT_MENU(CamTransition);
ZU_EDITOR_ATTRIBUTES(CamTransition);

const ZU::ZU_EditorAttributes& CamTransition::EditorAttributes() {
    static const ZU::ZU_EditorAttributes table{
        {ZU::ZU_ClassHeaderAttribute("Cam Transition",
                                     "Enabled, takes over the view and flies start -> mid -> end in 2 x Time, then "
                                     "hands the view back and raises On Complete.")},
        {}};
    return table;
}

void CamTransition::show_overlays(bool on) {
    if (GamePlayManager* manager = GamePlayManager::Instance()) {
        if (CanvasGroupManager* cross = manager->CrossHair.get()) {
            if (on) cross->ActivateGroup();
            else cross->DeactiveGroup();
        }
    }
    if (IndicatorSetting* markers = IndicatorSetting::Instance()) {
        if (on) markers->EnableIndicators();
        else markers->DisableIndicators();
    }
}

void CamTransition::on_enable() {
    PlayerScript = engine().find_object_of_type<PlayerMover>();
    if (PlayerMover* mover = PlayerScript.get()) {
        // Set before the toggle, so that the view it switches to is this object's.
        mover->CameraObject = &game_object();
        mover->ToggleCinemaCamera();
    } else {
        logf("'{}': no player mover in the scene; the fly-over runs without taking the view", game_object().name());
    }
    show_overlays(false);
    Open();
}

void CamTransition::on_disable() {
    if (flying_) {
        // Switched off mid-flight: the flight is abandoned and the player gets the view, the
        // controls and the overlays back, without the completion event.
        tweens().kill_tweens_of(transform());
        flying_ = false;
        show_overlays(true);
        if (PlayerMover* mover = PlayerScript.get(); mover && mover->cinema_on()) mover->ToggleCinemaCamera();
    }
    // Comes after the tween is dropped, which would otherwise go on moving the object away from
    // StartValue.
    InitStart();
}

void CamTransition::Open() {
    flying_ = true;
    // The callback holds a Ref rather than a bare this, because the component may be gone when the
    // tween ends; get() then gives null and the flight stops there.
    Ref<CamTransition> self(this);
    tweens().position(transform(), MidValue, Time).on_complete([self] {
        if (CamTransition* t = self.get()) t->MoveToEnd();
    });
}

void CamTransition::MoveToEnd() {
    Ref<CamTransition> self(this);
    tweens().position(transform(), EndValue, Time).on_complete([self] {
        if (CamTransition* t = self.get()) t->CompleteAction();
    });
}

void CamTransition::CompleteAction() {
    // Cleared before OnComplete is raised, so a listener that disables this object does not make
    // on_disable undo the flight a second time.
    flying_ = false;
    show_overlays(true);
    if (PlayerMover* mover = PlayerScript.get()) {
        // Only a view this fly-over holds is handed back: a second toggle would otherwise switch
        // the player's view away to the cinema camera.
        if (mover->cinema_on()) mover->ToggleCinemaCamera();
    }
    OnComplete.invoke();
}

void CamTransition::InitStart() { transform().set_position(StartValue); }

void CamTransition::FetchStartValue() { StartValue = transform().position(); }
void CamTransition::FetchMidValue() { MidValue = transform().position(); }
void CamTransition::FetchEndValue() { EndValue = transform().position(); }

}  // namespace vt::game
