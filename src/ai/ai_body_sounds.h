#pragma once
// The sounds an enemy's body makes, on the enemy's root beside its health: it answers the clip
// events its figure's pose raises (sent to the root as messages) and watches a ragdoll's fall.
//
//   "BodyDown"  the death clip's body reaching the ground: `fallClip` on `source`, placed at the
//               body's hips;
//   "Flinch"    a hit reaction: `flinchClip` on `source`, sparingly: never while `source` still
//               sounds and at most once every `flinchGap` seconds, so a burst of hits does not
//               stack grunts (the voice's pain cry is the enemy's own, see AiBase);
//   "Leap"      a zombie's lunge leaving the ground: `leapClip` on `voice`.
//
// A body that falls as a ragdoll plays no death clip: the thud sounds once, when its pelvis or
// chest first comes down on the ground at `landSpeed` or more (the downward speed of the last
// step stops short: less than a third of the step before). A clip without a source, or a source
// that is off, plays nothing.
#include <cstdint>
#include <memory>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class SoundSource;

class AiBodySounds : public Behaviour {
public:
    // --- designer fields ------------------------------------------------------------------------
    Ref<SoundSource> source;  // at the body (a positioned source on the effects bus)
    Ref<SoundSource> voice;   // the enemy's mouth
    std::shared_ptr<const SoundClip> fallClip;
    std::shared_ptr<const SoundClip> flinchClip;
    std::shared_ptr<const SoundClip> leapClip;
    float flinchGap = 1.5f;   // seconds between two flinch grunts at most
    float landSpeed = 1.2f;   // m/s down at which a ragdoll's landing thuds

    // --- clip events ----------------------------------------------------------------------------
    void BodyDown();
    void Flinch();
    void Leap();

    // How many times the body thudded (death clip or ragdoll), for tests and tools.
    int thuds() const { return run_.thuds; }

    void late_update() override;

    BOOST_DESCRIBE_CLASS(AiBodySounds, (),
                         (source, voice, fallClip, flinchClip, leapClip, flinchGap, landSpeed, BodyDown, Flinch, Leap),
                         (), ())

private:
    void thud();

    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
        int thuds = 0;
        float next_flinch = -1.0f;
        // The ragdoll's pelvis and chest downward speed at the last step seen.
        float fall_speed[2] = {0.0f, 0.0f};
        Vec3 last_velocity[2] = {Vec3(0.0f), Vec3(0.0f)};
        bool landed = false;
    };
    Run run_;
};

}  // namespace vt
