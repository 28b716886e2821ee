#pragma once
// A security camera. Its view cone is a trigger volume on the same object. When the player enters
// the cone, one sight test (the AI kit's clear-line test from the camera to the player's chest,
// over every layer) decides: seen, the sweep stops, the green light goes off and the red group
// (with its LightBlink countdown) comes on; blocked, it stays green and sweeping, and it does not
// test again until the player enters anew. Another object entering, or the player leaving, puts
// it back to green and sweeping (hiding the red group cancels the countdown).
// DeactivateCam switches the camera off for 20 s of game time, after which StartCam runs on its
// own; nothing is noticed while it is off, and a sighting under way is dropped with it. DisableAlarm silences the alarm sound.
#include <boost/describe.hpp>

#include "engine/animation/clip_player.h"
#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/reflect/context_menu.h"

namespace vt {
class Collider;
}

namespace vt::game {

class DoneCCTVPlayerDetection : public Behaviour {
public:
    static constexpr float kSwitchedOffSeconds = 20.f;
    static constexpr ContextMenuEntry kContextMenu[] = {{"Enable Camera", "StartCam"}, {"Disable Camera", "DeactivateCam"}};

    Ref<GameObject> player;
    bool PlayerDetected = false;
    Ref<ClipPlayer> anim;
    Ref<GameObject> GreenLight;
    Ref<GameObject> RedBlinkLight;
    bool IsCamWorking = true;
    Ref<SoundSource> Alarm;

    void StartCam();
    void DeactivateCam();
    void DisableAlarm();

    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    BOOST_DESCRIBE_CLASS(DoneCCTVPlayerDetection, (),
                         (player, PlayerDetected, anim, GreenLight, RedBlinkLight, IsCamWorking, Alarm, StartCam,
                          DeactivateCam, DisableAlarm),
                         (), ())

private:
    bool is_player(const Collider& other) const;
    void show(bool seen);
    void set_cone(bool on);
};

}  // namespace vt::game
