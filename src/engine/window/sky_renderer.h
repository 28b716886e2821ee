#pragma once
// The sky behind the world: a gradient from the horizon colour up to the top colour (and down to
// a darker ground colour below the horizon), the sun's disc and glow where the sun stands, and at
// high quality a layer of clouds that drifts with time. Drawn after the opaque world with the
// depth test, so only the pixels the world leaves open run it.
#include <string>

#include "engine/core/math.h"
#include "engine/window/shader_program.h"

namespace vt::window {

struct SkyLook {
    Vec3 top{0.4f, 0.6f, 0.9f};      // display colours (sRGB)
    Vec3 horizon{0.8f, 0.85f, 0.9f};
    Vec3 ground{0.3f, 0.3f, 0.3f};
    Vec3 sun_direction{0.f, -1.f, 0.f};  // where the sunlight travels
    Vec3 sun_color{1.f, 0.95f, 0.85f};   // zero: no disc
    float cloud_cover = 0.5f;            // 0 none .. 1 overcast
    Vec3 cloud_color{1.f, 1.f, 1.f};
};

class SkyRenderer {
public:
    SkyRenderer() = default;
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    bool build(const char* glsl_version);
    // Draws over every pixel still at the far plane. `clouds` off draws the gradient and the sun
    // only; the clouds are shaped from the grey noise texture.
    void draw(const glm::mat4& view_proj, const Vec3& camera, const SkyLook& look, float time, bool clouds,
              unsigned noise_texture);

private:
    // Two programs: without the clouds and with them (a branch on a uniform still costs every
    // pixel its work on a software rasteriser, so the cloud-free sky has none compiled in).
    struct Program {
        ShaderProgram program;
        struct {
            int inv_view_proj, camera, top, horizon, ground, sun_dir, sun_color, cloud_cover, cloud_color, time, noise;
        } u{};
    };
    static bool build_one(Program& p, const char* name, const char* glsl_version, const std::string& source);
    Program programs_[2];  // by clouds
    unsigned vao_ = 0;
};

}  // namespace vt::window
