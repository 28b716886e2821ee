/*
 * Passes a noise and its loudness to the kit, which alerts the enemies in reach.
 */
#include "ai/ai_sound_maker.h"

#include "ai/ai_system.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(AiSoundMaker, "AiSoundMaker");

void AiSoundMaker::MakeSound(glm::vec3 position) { ai().make_sound(position, loudness); }

}  // namespace vt
