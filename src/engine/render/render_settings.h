#pragma once
// Scene-wide look: fog, ambient light, exposure, the sun's shadows and the sky. Every scene starts
// with these defaults; the settings return to them when the active scene is unloaded. Colours are
// display (sRGB) colours; the renderer lights in linear light and maps the result back.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace vt {

enum class FogMode { linear, exponential, exponential_squared };

struct RenderSettings {
    bool fog = false;
    Color fog_color{0.5f, 0.5f, 0.5f, 1.f};
    FogMode fog_mode = FogMode::exponential_squared;
    float fog_density = 0.01f;
    float fog_start = 0.f;  // linear fog only
    float fog_end = 300.f;
    // The ambient light is a hemisphere: ambient_light from the sky above, ambient_ground_light
    // from the ground below, blended by which way a surface faces.
    Color ambient_light{0.2f, 0.2f, 0.2f, 1.f};
    Color ambient_ground_light{0.12f, 0.12f, 0.12f, 1.f};
    float exposure = 1.f;         // scales the light before it is mapped to the screen's range
    float shadow_strength = 1.f;  // 0: the sun casts no shadow, 1: full shadow
    float shadow_distance = 60.f; // metres from the camera that shadows reach
    float cloud_cover = 0.4f;     // the sky's clouds, 0 none .. 1 overcast
    std::shared_ptr<Material> skybox;  // none: cameras that clear with the sky show their background colour
};

}  // namespace vt
