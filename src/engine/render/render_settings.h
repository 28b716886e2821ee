#pragma once
// Scene-wide look: fog, ambient light and the sky. Every scene starts with these defaults; the
// settings return to them when the active scene is unloaded.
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
    Color ambient_light{0.2f, 0.2f, 0.2f, 1.f};
    std::shared_ptr<Material> skybox;  // none: cameras that clear with the sky show their background colour
};

}  // namespace vt
