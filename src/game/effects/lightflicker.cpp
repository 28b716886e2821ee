/*
 * Samples smooth noise along game time to drive a light, with a random offset drawn in start so
 * that lights need not flicker in step.
 */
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
    const float n = glm::perlin(glm::vec2(randomintensity, static_cast<float>(time().time())));
    // Perlin noise also goes negative, which the clamp holds at the minimum. With limits 0.5 and
    // 2.5, n = 0.25 gives 1.
    light->intensity = minFlickerIntensity + std::clamp(n, 0.f, 1.f) * (maxFlickerIntensity - minFlickerIntensity);
}

}  // namespace vt::game
