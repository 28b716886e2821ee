#pragma once
// The camera bullet's impact: on an enemy hit box it splashes blood at every contact point, plays
// the death sound on its own detached source (heard through the audio pause), deals the box 500
// points as the player's damage (the box takes the bullet's push first, so that the body falls
// the way the bullet flew), ends the slow motion and stops the follow camera, and leaves that
// camera in the scene, and gives the player back the look the shot took. Whatever it hits, the
// bullet is then destroyed. A bullet that hits a wall
// leaves the slow motion on until something else ends bullet time.
#include <memory>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class CustomDamage : public Behaviour {
public:
    static constexpr float kImpactDamage = 500.f;
    static constexpr float kImpactPush = 300.f;  // the blow's force, as a gun's shot counts it

    Ref<GameObject> Blood;  // spawned at each contact point
    std::shared_ptr<const SoundClip> Death;
    Ref<SoundSource> Source;  // a child of the bullet

    void on_collision_enter(const Collision& collision) override;

    BOOST_DESCRIBE_CLASS(CustomDamage, (), (Blood, Death, Source), (), ())
};

}  // namespace vt::game
