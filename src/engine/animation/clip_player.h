#pragma once
// Plays one clip on its object, for simple motions such as a camera's sweep: play, stop, and
// whether it plays. Disabling the player freezes the motion where it is; enabling it again goes on
// from there. Stepped after every frame's updates by the animation system.
#include <memory>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace vt {

class AnimationSystem;

class ClipPlayer : public Behaviour {
public:
    std::shared_ptr<const AnimationClip> clip;
    bool play_automatically = true;  // starts playing when first enabled
    float speed = 1;

    ClipPlayer() = default;
    // Copies (instantiate) take the settings only, starting from a fresh Behaviour: the base's own
    // copy would carry the original's enable and update-list bookkeeping.
    ClipPlayer(const ClipPlayer& o)
        : Behaviour(), clip(o.clip), play_automatically(o.play_automatically), speed(o.speed) {}
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // Plays from where it stands (the start after stop() or after a clip that does not loop has
    // finished); a playing clip goes on undisturbed.
    void play();
    // Stops and goes back to the start; the object stays in its last pose.
    void stop();
    // Playing, even while disabled (frozen). A clip that does not loop stops at its end.
    bool is_playing() const { return playing_; }
    double time() const { return time_; }

    void step(float delta_time);

    void on_enable() override;
    void on_disable() override;

private:
    friend class AnimationSystem;
    struct Runtime {
        AnimationSystem* system = nullptr;
        int slot = -1;
    };
    Runtime rt_;
    double time_ = 0;
    bool playing_ = false;
    bool fresh_ = true;
    bool started_once_ = false;
};

}  // namespace vt
