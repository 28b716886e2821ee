#pragma once
// How each place looks: the sun's colour and strength, the ambient light from the sky and from
// the ground, the exposure, how dark the sun's shadows are and how far they reach, the clouds,
// and the haze at the horizon (the fog colour, which the sky's horizon takes too) with its
// density. Colours are display (sRGB) colours, from the art direction's palette.
//
//   look     used by
//   day      the compound (map 2) in forest weather
//   forest   the forested valley (map 3) in forest weather
//   night    the industrial yard (map 4) in forest weather: the lamps light it
//   dusk     the still-mission valleys (maps 5 and 6) in forest weather, with the longest shadows
//   snow     any map in snow weather
//   zombie   any map in zombie weather: a moonlit fog thin enough to see the nearest zombies
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace vt::game {

struct WeatherLook {
    Color sun{1.f, 1.f, 1.f, 1.f};
    float sun_intensity = 1.f;
    Color ambient_sky{0.5f, 0.5f, 0.5f, 1.f};
    Color ambient_ground{0.3f, 0.3f, 0.3f, 1.f};
    float exposure = 1.f;
    float shadow_strength = 0.8f;
    float shadow_distance = 60.f;
    float cloud_cover = 0.4f;
    Color haze{0.8f, 0.8f, 0.8f, 1.f};  // the fog and the sky's horizon
    float haze_density = 0.005f;         // exponential squared fog
};

// The look of this name, or nothing for a name that has none.
std::optional<WeatherLook> weather_look(std::string_view name);

}  // namespace vt::game
