/*
 * Turns trigger events on the camera's cone into one of two displays, seen or unseen. Entry and
 * exit go through is_player and end in show, which sets the flag, sweep and lights together.
 * IsCamWorking gates both handlers; DeactivateCam clears it and schedules StartCam, which sets it
 * again.
 */
#include "game/enemies/done_cctv_player_detection.h"

#include "ai/ai_system.h"
#include "engine/physics/collider.h"
#include "framework/player_agent.h"
#include "engine/physics/physics_queries.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"

namespace vt::game {

VT_COMPONENT(DoneCCTVPlayerDetection, "DoneCCTVPlayerDetection");
VT_CONTEXT_MENU(DoneCCTVPlayerDetection);

// Climbs from the collider through its parents, so a hit on a child collider of the player counts.
// An unset player gives false, which is why on_trigger_enter may dereference player after this
// test.
bool DoneCCTVPlayerDetection::is_player(const Collider& other) const {
    const GameObject* p = player.get();
    if (!p) return false;
    for (const Transform* t = &other.transform(); t; t = t->parent())
        if (&t->game_object() == p) return true;
    return false;
}

void DoneCCTVPlayerDetection::show(bool seen) {
    PlayerDetected = seen;
    if (ClipPlayer* sweep = anim.get()) {
        sweep->set_enabled(!seen);
        // Play is called only on a stopped sweep, so a repeated unseen result does not call it on
        // one still running.
        if (!seen && !sweep->is_playing()) sweep->play();
    }
    if (GameObject* green = GreenLight.get()) green->set_active(!seen);
    if (GameObject* red = RedBlinkLight.get()) red->set_active(seen);
}

void DoneCCTVPlayerDetection::on_trigger_enter(Collider& other) {
    if (!IsCamWorking) return;
    if (!is_player(other)) {
        show(false);
        return;
    }
    const Transform& body = player->transform();
    // The chest point belongs to the AI system's player; if that is a different object, the body's
    // own position is tested.
    const Vec3 chest = ai().player() && &ai().player()->game_object() == player.get() ? ai().player_chest()
                                                                                      : body.position();
    show(ai().line_clear(transform().position(), chest, kAllLayers, &transform(), &body));
}

void DoneCCTVPlayerDetection::on_trigger_exit(Collider& other) {
    if (IsCamWorking && is_player(other)) show(false);
}

void DoneCCTVPlayerDetection::set_cone(bool on) {
    if (Collider* cone = get_component<Collider>()) cone->set_enabled(on);
}

void DoneCCTVPlayerDetection::DeactivateCam() {
    if (GameObject* green = GreenLight.get()) green->set_active(false);
    // A camera switched off while it sees the player drops the sighting, so its countdown cannot
    // still raise the alarm while it is off.
    PlayerDetected = false;
    if (GameObject* red = RedBlinkLight.get()) red->set_active(false);
    IsCamWorking = false;
    set_cone(false);
    if (ClipPlayer* sweep = anim.get()) sweep->stop();
    invoke("StartCam", kSwitchedOffSeconds);
}

void DoneCCTVPlayerDetection::StartCam() {
    if (GameObject* green = GreenLight.get()) green->set_active(true);
    IsCamWorking = true;
    set_cone(true);
    if (ClipPlayer* sweep = anim.get()) {
        // A sighting may have left the sweep disabled, so it is enabled before playing.
        sweep->set_enabled(true);
        sweep->play();
    }
}

void DoneCCTVPlayerDetection::DisableAlarm() {
    if (SoundSource* alarm = Alarm.get()) alarm->stop();
}

}  // namespace vt::game
