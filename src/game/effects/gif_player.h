#pragma once
// Flips a UI image through a list of sprites like an animated picture while its object is shown:
// frame `index` at once, the next one `Delay` seconds of game time later, wrapping to the first.
// The frame index survives disabling, so a player shown again resumes where it stopped.
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace vt::game {

class GifPlayer : public Behaviour {
public:
    std::vector<std::shared_ptr<Sprite>> TargetImages;
    Ref<Image> _TargetScreen;
    float Delay = 0.5f;  // seconds per frame (designer range 0.3 to 2)
    std::int32_t index = 0;

    void on_enable() override;

    BOOST_DESCRIBE_CLASS(GifPlayer, (), (TargetImages, _TargetScreen, Delay, index), (), ())

private:
    Routine play_frame();
};

}  // namespace vt::game
