/*
 * Sets the object's own light once, from the scene's weather.
 */
#include "game/environment/weapon_night_light.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/light.h"
#include "game/environment/weather_system.h"

namespace vt::game {

VT_COMPONENT(WeaponNightLight, "WeaponNightLight");

// Read in start because WeatherSystem sets its night flag in awake.
void WeaponNightLight::start() {
    const WeatherSystem* weather = WeatherSystem::Instance();
    if (Light* light = get_component<Light>()) light->set_on(weather && weather->night());
}

}  // namespace vt::game
