/*
 * Paints the background with one screen-covering triangle whose fragment shader turns each pixel's
 * view ray into a colour. build() compiles the same source twice, with and without the cloud
 * block, and draw() picks one of the two by its arguments and the look's cloud cover. The depth
 * buffer must already hold the opaque world, because the triangle lies at the far plane and fills
 * only what is still at the cleared depth.
 */
#include "engine/window/sky_renderer.h"

#include "engine/window/gl.h"

namespace vt::window {
namespace {

// The gradient climbs quickly from the horizon: at h = 0.5 the mix is 1 - 0.5 cubed, or 0.875 of
// the top colour, and below the horizon the ground colour is full from h = -1/6. The sun terms
// need a unit u_sun_dir, as the disc's edge lies between cosines 0.99955 and 0.99975. In the
// clouds, the 0.08 keeps the division finite near the horizon, where the cover fades to nothing,
// and full cover leaves a fifth of the sun's light.
constexpr const char* kSkySource = R"(
#ifdef VERTEX
uniform mat4 u_inv_view_proj;
uniform vec3 u_camera;
out vec3 v_ray;
void main() {
    // One triangle over the whole screen, on the far plane. The ray to a far point, multiplied by
    // its homogeneous w (the same sign everywhere), varies linearly over the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = u_inv_view_proj * vec4(p, 1.0, 1.0);
    v_ray = (far.xyz - u_camera * far.w) * sign(far.w);
    gl_Position = vec4(p, 1.0, 1.0);
}
#else
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform float u_cloud_cover;
uniform vec3 u_cloud_color;
uniform float u_time;
uniform sampler2D u_noise;  // grey noise, repeating: filtered at a low frequency it is soft blobs
layout(location = 0) out vec4 o_color;
void main() {
    vec3 dir = normalize(v_ray);
    float h = dir.y;
    float up = 1.0 - max(1.0 - h, 0.0) * max(1.0 - h, 0.0) * max(1.0 - h, 0.0);
    vec3 c = h >= 0.0 ? mix(u_horizon, u_top, up) : mix(u_horizon, u_ground, clamp(-h * 6.0, 0.0, 1.0));
    float s = dot(dir, -u_sun_dir);
    // The glow round the sun: its 48th and 6th powers, by squaring.
    float s2 = max(s, 0.0) * max(s, 0.0);
    float s6 = s2 * s2 * s2;
    float s12 = s6 * s6;
    float s24 = s12 * s12;
    float glow = s24 * s24 * 0.35 + s6 * 0.08;
    float disc = smoothstep(0.99955, 0.99975, s);
    float shade = 1.0;
#ifdef CLOUDS
    if (h > 0.0) {
        // A cloud deck overhead: the direction's point on a plane above, drifting with the wind.
        vec2 uv = dir.xz / (h + 0.08) * 1.6 + vec2(u_time * 0.012, u_time * 0.004);
        float n = texture(u_noise, uv * 0.006).r * 0.62 + texture(u_noise, uv * 0.017 + 0.37).r * 0.38;
        n = clamp((n - 0.35) * 2.2, 0.0, 1.0);  // the noise's greys spread over 0..1
        float cover = smoothstep(1.0 - u_cloud_cover, 1.15 - u_cloud_cover * 0.5, n) * smoothstep(0.0, 0.12, h);
        c = mix(c, u_cloud_color * (0.85 + 0.15 * n), cover * 0.85);
        shade = 1.0 - cover * 0.8;
    }
#endif
    if (h > -0.02) c += u_sun_color * (glow + disc * 2.0) * shade;
    o_color = vec4(min(c, vec3(1.0)), 1.0);
}
#endif
)";

}  // namespace

SkyRenderer::~SkyRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyRenderer::build_one(Program& p, const char* name, const char* glsl_version, const std::string& source) {
    ShaderProgram& g = p.program;
    if (!g.build(name, glsl_version, source)) return false;
    // The values fill the struct by position, so this order must match the order of its fields.
    // The cloud-free program does not use the cloud, time and noise uniforms, so their locations
    // can be -1 there.
    p.u = {g.uniform("u_inv_view_proj"), g.uniform("u_camera"),      g.uniform("u_top"),
           g.uniform("u_horizon"),       g.uniform("u_ground"),      g.uniform("u_sun_dir"),
           g.uniform("u_sun_color"),     g.uniform("u_cloud_cover"), g.uniform("u_cloud_color"),
           g.uniform("u_time"),          g.uniform("u_noise")};
    return true;
}

bool SkyRenderer::build(const char* glsl_version) {
    // Both programs are built even when the first fails, so a false result can still leave one
    // that draw() is able to use.
    const bool plain = build_one(programs_[0], "sky", glsl_version, kSkySource);
    // The define travels as part of the source, because the version line has to stay ahead of it.
    const bool clouds = build_one(programs_[1], "sky (clouds)", glsl_version, std::string("#define CLOUDS\n") + kSkySource);
    glGenVertexArrays(1, &vao_);
    return plain && clouds;
}

void SkyRenderer::draw(const glm::mat4& view_proj, const Vec3& camera, const SkyLook& look, float time, bool clouds,
                       unsigned noise_texture) {
    // A cover of zero takes the cloud-free program even when clouds are asked for.
    Program& p = programs_[clouds && look.cloud_cover > 0.f ? 1 : 0];
    if (!p.program.valid()) return;
    ShaderProgram& g = p.program;
    g.use();
    // The inverse takes screen corners on the far plane back to world points, from which the
    // shader subtracts the camera to get its rays.
    g.set(p.u.inv_view_proj, glm::inverse(view_proj));
    g.set(p.u.camera, camera);
    g.set(p.u.top, look.top);
    g.set(p.u.horizon, look.horizon);
    g.set(p.u.ground, look.ground);
    g.set(p.u.sun_dir, look.sun_direction);
    g.set(p.u.sun_color, look.sun_color);
    g.set(p.u.cloud_cover, look.cloud_cover);
    g.set(p.u.cloud_color, look.cloud_color);
    g.set(p.u.time, time);
    g.set(p.u.noise, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, noise_texture);
    glEnable(GL_DEPTH_TEST);
    // The triangle's depth is exactly 1, the same as a cleared pixel's, so a strict less-than test
    // would reject the whole sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The vertex array holds no attributes, but a core profile refuses to draw without one bound.
    glBindVertexArray(vao_);
    // Vertex numbers 0, 1 and 2 become the corners (-1, -1), (3, -1) and (-1, 3), which enclose
    // the whole screen. Only depth writing is restored afterwards; blending and culling stay off
    // for the next pass to set.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace vt::window
