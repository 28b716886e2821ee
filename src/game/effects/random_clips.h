#pragma once
// Plays one of its clips, picked at random, as a one-shot on the sound source of its object each
// time it is enabled.
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"

namespace vt::game {

class RandomClips : public Behaviour {
public:
    std::vector<std::shared_ptr<const SoundClip>> Clips;

    void on_enable() override;

    BOOST_DESCRIBE_CLASS(RandomClips, (), (Clips), (), ())
};

}  // namespace vt::game
