#pragma once
// The player's feet heard: on the walker's object, a loop of steps while it walks or runs on the
// ground, by the surface under it, and one-shots for the jump and the landing on a source of
// their own.
//
// The surface is the tag of the collider under the feet (a short ray down, tested every
// kSurfaceInterval seconds, not every frame): the first row of `surfaces` with that tag, else the
// default clips. Walking plays `walk`, sprinting `run`, crouching `walk` at `crouchVolume`; the
// loop pauses when the player stops or leaves the ground. A landing after a fall of at least
// PlayerWalker's falling threshold plays the landing of the surface landed on (probed at that
// moment), else `landClip`.
#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_types.h"

namespace vt {

class PlayerWalker;
class SoundSource;

class PlayerFootsteps : public Behaviour {
public:
    struct Surface {
        std::string tag;
        std::shared_ptr<const SoundClip> walk;
        std::shared_ptr<const SoundClip> run;
        std::shared_ptr<const SoundClip> land;  // the landing on it; landClip when empty
        BOOST_DESCRIBE_CLASS(Surface, (), (tag, walk, run, land), (), ())
    };
    static constexpr float kSurfaceInterval = 0.25f;

    Ref<SoundSource> source;      // the loop; the object's own when empty
    Ref<SoundSource> jumpSource;  // the jump and the landing (the loop's source pauses in the air)
    std::shared_ptr<const SoundClip> walk;
    std::shared_ptr<const SoundClip> run;
    std::vector<Surface> surfaces;
    std::shared_ptr<const SoundClip> jumpClip;
    std::shared_ptr<const SoundClip> landClip;
    float volume = 0.5f;
    float crouchVolume = 0.5f;  // of `volume`
    LayerMask groundLayers{1u};

    // The surface's tag found under the feet the last time ("" when none or untagged).
    const std::string& surface_tag() const { return run_.tag; }
    // The jump or landing sound played last (nullptr before the first).
    const SoundClip* last_one_shot() const { return run_.last_one_shot; }

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(PlayerFootsteps, (),
                         (source, jumpSource, walk, run, surfaces, jumpClip, landClip, volume, crouchVolume, groundLayers), (), ())

private:
    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
        PlayerWalker* walker = nullptr;
        SoundSource* source = nullptr;
        SoundSource* jumps = nullptr;
        std::string tag;
        const SoundClip* last_one_shot = nullptr;
        float next_probe = 0;
        bool was_grounded = true;
        bool was_jumping = false;
    };
    void probe_surface();
    // The row of the surface found last, or nullptr.
    const Surface* surface_row() const;
    Run run_;
};

}  // namespace vt
