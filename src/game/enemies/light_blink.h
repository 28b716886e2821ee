#pragma once
// The alarm countdown on a security camera's red light group. Enabled (the camera has seen the
// player), it turns Cam once towards Player, blinks Target (on and off for BlinkSpeed seconds
// each) and, 3 s of game time later, shows RedLight, hides RedBlinkLight and raises onDie.
// Disabling the group before then cancels the countdown; the blink goes on, and is restarted
// (one chain, not two) when the group is shown again.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/scene_event.h"

namespace vt::game {

class LightBlink : public Behaviour {
public:
    static constexpr float kAlarmSeconds = 3.f;

    SceneEvent onDie;
    Ref<GameObject> Cam;
    Ref<Transform> Player;
    Ref<GameObject> Target;
    float BlinkSpeed = 0.5f;
    Ref<GameObject> RedLight;
    Ref<GameObject> RedBlinkLight;

    void On();
    void Off();
    void PlayerDetected();

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(LightBlink, (),
                         (onDie, Cam, Player, Target, BlinkSpeed, RedLight, RedBlinkLight, On, Off, PlayerDetected), (),
                         ())
};

}  // namespace vt::game
