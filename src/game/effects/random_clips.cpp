/*
 * Each enabling makes a fresh draw and remembers nothing, so the same clip may come twice running.
 */
#include "game/effects/random_clips.h"

#include "engine/audio/clip_field.h"
#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(RandomClips, "RandomClips");

void RandomClips::on_enable() {
    // With no clips there is no valid index to draw.
    if (Clips.empty()) return;
    if (SoundSource* source = get_component<SoundSource>())
        source->play_one_shot(Clips[static_cast<std::size_t>(random::range(0, static_cast<int>(Clips.size())))]);
}

}  // namespace vt::game
