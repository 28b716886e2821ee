#include "game/effects/lightflicker.h"

#include <algorithm>

#include <glm/gtc/noise.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(Lightflicker, "Lightflicker");

namespace {
constexpr float kSeedRange = 6.f;
}  // namespace

void Lightflicker::start() { randomintensity = random::range(0.f, kSeedRange); }

void Lightflicker::update() {
    mylight = get_component<Light>();
    Light* light = mylight.get();
    if (!light) return;
    // Perlin noise lies about -1..1 around 0; moved into 0..1 it wanders about the middle of the range
    // instead of resting at the minimum whenever it dips below 0.
    const float n = glm::perlin(glm::vec2(randomintensity, static_cast<float>(time().time())));
    const float unit = std::clamp(0.5f * (n + 1.f), 0.f, 1.f);
    light->intensity = minFlickerIntensity + unit * (maxFlickerIntensity - minFlickerIntensity);
}

}  // namespace vt::game
