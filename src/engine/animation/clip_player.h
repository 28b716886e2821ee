#pragma once
// Plays one clip on its object, for simple motions such as a camera's sweep: play, stop, and
// whether it plays. Disabling the player freezes the motion where it is; enabling it again goes on
// from there. Stepped after every frame's updates by the animation system.
#include <memory>

#include <boost/describe.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace vt {

class AnimationSystem;

class ClipPlayer : public Behaviour {
public:
    std::shared_ptr<const AnimationClip> clip;
    bool play_automatically = true;  // starts playing when first enabled
    float speed = 1;

    // Plays from where it stands (the start after stop() or after a clip that does not loop has
    // finished); a playing clip goes on undisturbed.
    void play();
    // Stops and goes back to the start; the object stays in its last pose.
    void stop();
    // Playing, even while disabled (frozen). A clip that does not loop stops at its end.
    bool is_playing() const { return rt_.playing; }
    double time() const { return rt_.time; }

    void step(float delta_time);

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(ClipPlayer, (), (clip, play_automatically, speed, play, stop), (), ())

private:
    friend class AnimationSystem;
    // Playback; a copy of the component starts afresh.
    struct Runtime {
        AnimationSystem* system = nullptr;
        int slot = -1;
        double time = 0;
        bool playing = false;
        bool fresh = true;
        bool started_once = false;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    Runtime rt_;
};

}  // namespace vt
