/*
 * Draws a frame of the scene with OpenGL, camera by camera in order of depth. Visible renderers
 * become items, equal items become instanced batches, and these are drawn as shadow casters, then
 * opaque pieces nearest first, the sky, and last transparent pieces and particles farthest first.
 * The passes share one instance list, filled for the whole camera and uploaded before its first
 * draw, so batches hold indices into it. Lights are gathered before items, because an item stores
 * the lights that reach it as bits. The shadow map is fitted at most once a frame and kept for
 * later cameras.
 */
#include "engine/window/scene_renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/skinned_pose.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/window/gl.h"

namespace vt::window {
namespace {

constexpr int kLowQualityLights = 2;
// The most, in metres, by which a piece's radius brings its sorting distance nearer: a radius of
// 20 at 30 metres sorts as 26, a radius of 1 as 29.
constexpr float kNearSide = 4.f;
constexpr float kOwnLightsRadius = 4.f;  // metres: pieces this big get a draw of their own lamps

// Must equal MAX_BONES in the layout below: collect() drops a longer palette, and the shader's
// array has no more room.
constexpr int kMaxBones = 40;  // joints a skinned model may have (uniform space of the smallest GPUs)

// The vertex layout every mesh is drawn with: position, normal and uv from the mesh; a vertex
// colour at location 3 (meshes without one read the constant white set before drawing); the
// model and normal matrices per instance at 4..7 and 8..10; a skinned mesh's joints and weights
// at 11 and 12. A skinned draw is one instance posed by its bone palette (u_skinned, u_bones,
// four weights a vertex); every other draw leaves u_skinned at 0.
constexpr const char* kVertexLayout = R"(
#define MAX_BONES 40
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normal_matrix;
layout(location = 11) in vec4 a_joints;
layout(location = 12) in vec4 a_weights;
uniform int u_skinned;
uniform mat4 u_bones[MAX_BONES];
mat4 skin_matrix() {
    if (u_skinned == 0) return mat4(1.0);
    return a_weights.x * u_bones[int(a_joints.x)] + a_weights.y * u_bones[int(a_joints.y)] +
           a_weights.z * u_bones[int(a_joints.z)] + a_weights.w * u_bones[int(a_joints.w)];
}
)";

// The empty fragment stage leaves just the depth. Positions go through the same skinning and model
// matrices as in the lit shader, so a shadow follows the pose of its figure.
constexpr const char* kDepthSource = R"(
#ifdef VERTEX
LAYOUT
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * (a_model * (skin_matrix() * vec4(a_position, 1.0))); }
#else
void main() {}
#endif
)";

// The texture is raised to 2.2 on the way in and the result to 1/2.2 on the way out; fog is mixed
// after that, in display values. The tone map leaves values up to 0.6 alone, and 1.0 becomes 0.6 +
// 0.4 * (1 - exp(-1)) = 0.85. A lamp's strength is the square of 1 - d2/r2, so half its range
// leaves 0.5625 and the full range nothing. The shadow is the mean of four lookups half a texel
// off in x and y, and fades over the last 15 percent of its distance.
constexpr const char* kLitSource = R"(
#ifdef VERTEX
LAYOUT
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform float u_shadow_offset;  // world metres along the normal, against acne on slopes
uniform vec4 u_uv_st;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
#ifdef SHADOWS
out vec4 v_shadow;
#endif
void main() {
    mat4 skin = skin_matrix();
    vec4 w = a_model * (skin * vec4(a_position, 1.0));
    v_world = w.xyz;
    v_normal = a_normal_matrix * (mat3(skin) * a_normal);
    v_uv = a_uv * u_uv_st.xy + u_uv_st.zw;
    v_color = a_color;
#ifdef SHADOWS
    v_shadow = u_shadow_matrix * vec4(w.xyz + normalize(v_normal) * u_shadow_offset, 1.0);
#endif
    gl_Position = u_view_proj * w;
}
#else
#define MAX_LIGHTS 8
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
#ifdef SHADOWS
in vec4 v_shadow;
#endif
uniform sampler2D u_texture;
#ifdef SHADOWS
uniform highp sampler2DShadow u_shadow_map;
#endif
uniform vec4 u_color;                    // linear
uniform vec3 u_emissive;                 // linear
uniform float u_alpha_cutoff;            // below it a fragment is dropped (-1: none)
uniform int u_lit;
uniform vec3 u_ambient_sky;              // linear, from above
uniform vec3 u_ambient_ground;           // linear, from below
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;                // linear
uniform int u_shadows;
uniform vec3 u_shadow;                   // texel in map units, strength, distance it fades out at
uniform int u_light_count;
uniform vec4 u_light_pos[MAX_LIGHTS];    // position, range
uniform vec4 u_light_color[MAX_LIGHTS];  // linear colour times intensity, cosine of the cone's edge (-2: a point light)
uniform vec4 u_light_dir[MAX_LIGHTS];    // spot direction, cosine of the cone's full-strength part (-1.5: a point light)
uniform vec3 u_camera_pos;
uniform float u_exposure;
uniform vec4 u_fog_terms;                // exponential, squared exponential, linear share, fog on (0 or 1)
uniform vec4 u_fog_color;                // display colour, as the sky's horizon
uniform vec3 u_fog;                      // density, start, end
uniform int u_skinned;                   // characters: a pale rim that reads against any map and fog
layout(location = 0) out vec4 o_color;
#ifdef SPECULAR
// The highlight: the 32nd power of the half-vector's cosine, by squaring, a fifth of its strength.
float shine(float c) {
    float x = max(c, 0.0);
    x *= x; x *= x; x *= x; x *= x; x *= x;
    return x * 0.2;
}
#endif
// A soft shoulder: the palette's colours pass unchanged, brighter light rolls off instead of clipping.
vec3 tone_map(vec3 c) {
    const float k = 0.6;
    vec3 over = max(c - k, 0.0);
    return min(c, vec3(k)) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
}
#ifdef SHADOWS
float sun_visible(float dist) {
    vec3 p = v_shadow.xyz / v_shadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float d = u_shadow.x * 0.5;
    float lit = texture(u_shadow_map, vec3(p.xy + vec2(-d, -d), p.z)) + texture(u_shadow_map, vec3(p.xy + vec2(d, -d), p.z)) +
                texture(u_shadow_map, vec3(p.xy + vec2(-d, d), p.z)) + texture(u_shadow_map, vec3(p.xy + vec2(d, d), p.z));
    float fade = clamp((u_shadow.z - dist) / (u_shadow.z * 0.15), 0.0, 1.0);
    return 1.0 - (1.0 - lit * 0.25) * u_shadow.y * fade;
}
#endif
void main() {
    vec4 tex = texture(u_texture, v_uv);
    vec4 base = vec4(pow(tex.rgb, vec3(2.2)), tex.a) * u_color * v_color;
    if (base.a < u_alpha_cutoff) discard;
    vec3 c = base.rgb;
    float dist = length(v_world - u_camera_pos);
    if (u_lit != 0) {
        vec3 n = normalize(v_normal);
#ifdef SPECULAR
        vec3 v = (u_camera_pos - v_world) / max(dist, 0.0001);
#endif
        vec3 light = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
        vec3 spec = vec3(0.0);
        float sun = max(dot(n, -u_sun_dir), 0.0);
#ifdef SHADOWS
        if (sun > 0.0 && u_shadows != 0) sun *= sun_visible(dist);
#endif
        light += u_sun_color * sun;
#ifdef SPECULAR
        spec += u_sun_color * sun * shine(dot(n, normalize(v - u_sun_dir)));
#endif
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            if (i >= u_light_count) break;
            // Out of reach, outside the cone or facing away, the terms are zero (no branches:
            // every pixel would pay for both sides).
            vec3 to = u_light_pos[i].xyz - v_world;
            float r = max(u_light_pos[i].w, 0.0001);
            float d2 = dot(to, to);
            vec3 l = to * inversesqrt(max(d2, 1e-8));
            float att = max(1.0 - d2 / (r * r), 0.0);
            att *= att;
            att *= smoothstep(u_light_color[i].w, u_light_dir[i].w, dot(-l, u_light_dir[i].xyz));
            float ndl = max(dot(n, l), 0.0);
            light += u_light_color[i].rgb * ndl * att;
#ifdef SPECULAR
            spec += u_light_color[i].rgb * (att * float(ndl > 0.0)) * shine(dot(n, normalize(l + v)));
#endif
        }
        c = tone_map((c * light + spec + u_emissive) * u_exposure);
    } else {
        c += u_emissive;
    }
    c = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
    // The fog's modes as one sum without branches: a software rasteriser runs both sides of a
    // branch for every pixel.
    float e = exp(-(u_fog_terms.x + u_fog_terms.y * dist) * dist);
    float ramp = clamp((u_fog.z - dist) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0);
    c = mix(u_fog_color.rgb, c, mix(1.0, mix(e, ramp, u_fog_terms.z), u_fog_terms.w));
    if (u_skinned != 0) {
        float rim = 1.0 - max(dot(normalize(v_normal), normalize(u_camera_pos - v_world)), 0.0);
        c += vec3(0.75, 0.78, 0.7) * (rim * rim * rim * 0.6);
    }
    o_color = vec4(c, base.a);
}
#endif
)";

// A shader source with the shared vertex layout in place of its LAYOUT line, after `defines`.
std::string with_layout(std::string_view source, std::string_view defines = {}) {
    // The defines go in front so that the #ifdef lines see them. One LAYOUT is replaced, the
    // first, so the marker must come before other uses of that word in the source.
    std::string s = std::string(defines) + std::string(source);
    const auto at = s.find("LAYOUT");
    if (at != std::string::npos) s.replace(at, 6, kVertexLayout);
    return s;
}

// Display (sRGB) colour to linear light.
Vec3 linear(const Color& c) { return glm::pow(glm::max(Vec3(c), Vec3(0.f)), Vec3(2.2f)); }

// Case-sensitive and matching anywhere, so one shader name can answer to several words:
// "Particles/Additive" has both "Particle" and "Additive".
bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The inverse transpose keeps normals at right angles to a surface that is scaled unevenly: where
// x is stretched by 2, the normal's x is halved.
glm::mat3 normal_matrix(const glm::mat4& model) { return glm::transpose(glm::inverse(glm::mat3(model))); }

// The six planes of a view-projection's frustum, normals pointing inwards (unnormalised).
std::array<Vec4, 6> frustum_planes(const glm::mat4& m) {
    // glm stores columns, so the transpose makes t[i] the matrix's rows. Clip space keeps -w <= x
    // <= w, which gives row 3 plus and minus row 0; y and z go the same way.
    const glm::mat4 t = glm::transpose(m);
    return {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
}

bool sphere_visible(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
    for (const Vec4& p : planes) {
        // The planes are not normalised, so the radius is scaled instead: with a length of 2, a
        // value of -3 lies 1.5 units outside, and a sphere of radius 1 is dropped as -3 < -2.
        const float len = glm::length(Vec3(p));
        if (glm::dot(Vec3(p), centre) + p.w < -radius * len) return false;
    }
    return true;
}

}  // namespace

// Left-handed, looking along the transform's +Z. The view inverts position and rotation alone, so
// the scale of the camera's object does not enter it. `aspect` is width over height and must not
// be 0.
CameraView camera_view(const Camera& camera, float aspect) {
    CameraView v;
    const Transform& t = camera.transform();
    const glm::quat rot = t.rotation();
    v.position = t.position();
    v.right = rot * Vec3(1.f, 0.f, 0.f);
    v.up = rot * Vec3(0.f, 1.f, 0.f);
    v.forward = rot * Vec3(0.f, 0.f, 1.f);
    v.view = glm::inverse(glm::translate(glm::mat4(1.f), v.position) * glm::mat4_cast(rot));
    // Keeps the planes apart and in front of the eye, as the projections divide by their distance:
    // near 0 becomes 0.0001, and a far plane at or before near moves just past it.
    const float near = std::max(camera.near_clip_plane, 1e-4f);
    const float far = std::max(camera.far_clip_plane, near * 1.001f);
    if (camera.orthographic) {
        // Half the visible height: 5 at an aspect of 2 shows 20 by 10 units.
        const float h = camera.orthographic_size;
        v.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near, far);
    } else {
        const float fov = std::clamp(camera.field_of_view, 0.01f, 179.f);
        v.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, near, far);
    }
    return v;
}

// Both quality programs are built here, so a change of quality between frames needs no compile.
SceneRenderer::SceneRenderer(const char* glsl_version, MeshCache& meshes, TextureCache& textures, QuadBatch& batch)
    : meshes_(meshes), textures_(textures), batch_(batch), cells_(meshes) {
    // High quality: the sun's shadow and highlights; low: neither, compiled out.
    build_lit(lit_[1], "lit", glsl_version, with_layout(kLitSource, "#define SHADOWS\n#define SPECULAR\n"));
    build_lit(lit_[0], "lit (low)", glsl_version, with_layout(kLitSource));
    const std::string depth = with_layout(kDepthSource);
    // If this build fails, the renderer goes without shadows: draw_camera() asks for this flag
    // before it fits them.
    shadows_ok_ = shadow_.build(glsl_version, depth.c_str(), kShadowMapSize);
    depth_skinned_ = shadow_.depth_program().uniform("u_skinned");
    depth_bones_ = shadow_.depth_program().uniform("u_bones");
    sky_.build(glsl_version);
    glGenBuffers(1, &instance_buffer_);
    cameras_.reserve(8);
    items_.reserve(4096);
    casters_.reserve(4096);
    batches_.reserve(1024);
    caster_batches_.reserve(1024);
    transparent_.reserve(1024);
    instances_.reserve(8192);
    local_lights_.reserve(64);
}

// The braces fill `lit.u` by position, so the order here must follow the order of its fields; two
// swapped names would still compile.
void SceneRenderer::build_lit(LitProgram& lit, const char* name, const char* glsl_version, const std::string& source) {
    ShaderProgram& p = lit.program;
    p.build(name, glsl_version, source);
    lit.u = {p.uniform("u_view_proj"),     p.uniform("u_uv_st"),          p.uniform("u_texture"),
             p.uniform("u_color"),         p.uniform("u_emissive"),       p.uniform("u_lit"),
             p.uniform("u_ambient_sky"),   p.uniform("u_ambient_ground"), p.uniform("u_sun_dir"),
             p.uniform("u_sun_color"),     p.uniform("u_light_count"),    p.uniform("u_light_pos"),
             p.uniform("u_light_color"),   p.uniform("u_light_dir"),      p.uniform("u_camera_pos"),
             p.uniform("u_fog_terms"),      p.uniform("u_fog_color"),      p.uniform("u_fog"),
             p.uniform("u_exposure"),      p.uniform("u_shadows"),        p.uniform("u_shadow"),
             p.uniform("u_shadow_map"),    p.uniform("u_shadow_matrix"),  p.uniform("u_shadow_offset"),
             p.uniform("u_alpha_cutoff"),  p.uniform("u_skinned"),        p.uniform("u_bones")};
}

SceneRenderer::~SceneRenderer() {
    if (instance_buffer_) glDeleteBuffers(1, &instance_buffer_);
}

// Counters, timings and the shadow flag start afresh, and the quality is read once so that the
// cameras of a frame agree on it.
void SceneRenderer::draw(RenderSystem& render, int width, int height, float time) {
    draw_calls_ = 0;
    triangles_ = 0;
    times_ = PassTimes{};
    time_ = time;
    shadow_ready_ = false;
    batch_.reset_stats();
    quality_ = render.quality().level();
    // Copied, so that the sort below leaves the render system's own list in its order.
    cameras_.assign(render.cameras().begin(), render.cameras().end());
    // By depth, ties in the order they were enabled (an insertion sort: no scratch memory).
    for (std::size_t i = 1; i < cameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);
    glViewport(0, 0, width, height);
    glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);  // the vertex colour of meshes that bring none
    // With no camera, no later step would clear the window. The scissor is off because glClear
    // keeps to its box.
    if (cameras_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras_)
        if (c->is_active_and_enabled()) draw_camera(render, *c, width, height);
    render.set_current_camera(nullptr);
    cells_.end_frame();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // Particles go through the quad batch, which counts its own draws since the reset above.
    draw_calls_ += batch_.draw_calls();
}

// Milliseconds, read after the GPU has finished what it was given, so the difference of two marks
// holds the GPU's work too. glFinish stalls the frame, hence the zeros when timing is off.
double SceneRenderer::mark() {
    if (!timing_) return 0.0;
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The brightest active directional light, the first one on a tie; null when there is none. Other
// directional lights add nothing, as gather_lights() leaves them out.
const Light* SceneRenderer::find_sun(RenderSystem& render) const {
    const Light* sun = nullptr;
    for (const Light* l : render.lights())
        if (l->is_active_and_enabled() && l->type == LightType::directional && (!sun || l->intensity > sun->intensity)) sun = l;
    return sun;
}

// Lists what the given frustum sees, one item per part or ground cell. For shadow casters the
// planes are the sun's, while `eye` and the layers stay the camera's. Items point into the mesh
// cache, the renderers and their materials, so none of these may be replaced before the camera is
// drawn.
void SceneRenderer::collect(RenderSystem& render, const Camera& camera, const std::array<Vec4, 6>& planes,
                            const Vec3& eye, std::vector<Item>& out, bool casters) {
    out.clear();
    for (const Renderer* r : render.renderers()) {
        if (!r->visible() || r->mesh.empty() || !camera.shows_layer(r->game_object().layer())) continue;
        if (casters && !r->cast_shadows) continue;
        if (r->game_object().get_component<ParticleSystem>()) continue;  // the particles' look
        GpuModel& model = meshes_.get(r->mesh);
        const GpuParts& parts = model.parts_of(r->node, r->mesh);
        const glm::mat4& to_world = r->transform().local_to_world();
        // A sphere around the bounds: their centre moved to the world, and half their diagonal
        // times the largest axis scale. A unit cube scaled by (2, 1, 1) gets 0.866 * 2 = 1.73,
        // more than it needs but enough however it is turned.
        const Vec3 centre = Vec3(to_world * Vec4((parts.bounds_min + parts.bounds_max) * 0.5f, 1.f));
        const float scale = std::max({glm::length(Vec3(to_world[0])), glm::length(Vec3(to_world[1])), glm::length(Vec3(to_world[2]))});
        const float radius = glm::length(parts.bounds_max - parts.bounds_min) * 0.5f * scale;
        const auto& mats = r->shared_materials();
        // A pose with no joints or more than kMaxBones is dropped further down; the figure is then
        // drawn unposed, by its parts' own transforms.
        const SkinnedPose* pose = r->game_object().get_component<SkinnedPose>();
        if (!pose && !parts.stand_in && r->node.empty() && parts.parts.size() == 1 &&
            GroundCells::wide(Vec3(glm::length(Vec3(to_world[0])), glm::length(Vec3(to_world[1])), glm::length(Vec3(to_world[2]))) *
                              (parts.bounds_max - parts.bounds_min))) {
            // A ground slab: drawn cell by cell, each culled and lit on its own.
            if (const std::vector<GroundCell>* cells = cells_.cells(*r, to_world)) {
                const Material* material = mats.empty() ? nullptr : mats.front().get();
                for (const GroundCell& c : *cells) {
                    if (!sphere_visible(planes, c.centre, c.radius)) continue;
                    const float d = std::max(glm::length(c.centre - eye) - std::min(c.radius, kNearSide), 0.f);
                    // The depth pass uses no lights; a mask of 0 keeps casters from being split
                    // into more batches by their lamps.
                    const unsigned lights = casters ? 0u : lights_touching(c.centre, c.radius);
                    // The null `parts` marks a cell, whose vertices make_batches() takes as being
                    // in the world. The lights are the batch key too, so cells under different
                    // lamps are drawn apart.
                    out.push_back({d, c.centre, c.radius, lights, lights, &c.mesh, material, nullptr, r, nullptr, 0, nullptr});
                }
                continue;
            }
        }
        if (!sphere_visible(planes, centre, radius)) continue;  // outside the view: not drawn
        // Nearest first, by the distance to the bounds' near side for things up to a few metres
        // across, so that a wall the camera stands by comes before what it hides; the ground and
        // other huge pieces, which hide little, count from their middle and come late.
        const float d = std::max(glm::length(centre - eye) - std::min(radius, kNearSide), 0.f);
        // A skinned figure's pose (bones in its model frame) replaces its parts' node transforms;
        // its parts are drawn one by one with its bone palette, never in a shared batch.
        if (pose && (pose->joint_matrices().empty() || pose->joint_matrices().size() > kMaxBones)) pose = nullptr;
        const unsigned lights = casters ? 0u : lights_touching(centre, radius);
        // Big pieces (buildings, long fences) reached by other lamps than their like are drawn
        // apart, so that each pays for its own lamps; small props stay in one draw with their like.
        const unsigned light_key = radius >= kOwnLightsRadius ? lights : 0u;
        for (std::size_t i = 0; i < parts.parts.size(); ++i) {
            const GpuPart& part = parts.parts[i];
            const GpuMesh* mesh = parts.stand_in ? &meshes_.get("cube").meshes[0]
                                                 : &model.meshes[static_cast<std::size_t>(part.mesh)];
            if (!mesh->index_count) continue;
            // What colours the part: the stand-in's checker; else the model file's material, tinted
            // by the renderer's material in the part's slot (the last slot for the rest) when the
            // renderer has any; parts without a file material draw with the renderer's as it is.
            Item it{d, centre, radius, lights, light_key, mesh, nullptr, nullptr, r, &parts, static_cast<int>(i), mesh->skinned ? pose : nullptr};
            if (parts.stand_in) {
                it.gpu_material = &stand_in_material_;
            } else {
                if (part.material >= 0 && static_cast<std::size_t>(part.material) < model.materials.size())
                    it.gpu_material = &model.materials[static_cast<std::size_t>(part.material)];
                if (!mats.empty()) {
                    // With two renderer materials, part material 1 takes slot 1, material 5 also
                    // slot 1, and a part without one (-1) slot 0.
                    const std::size_t slot = std::min(static_cast<std::size_t>(std::max(part.material, 0)), mats.size() - 1);
                    it.material = mats[slot].get();
                }
            }
            out.push_back(it);
        }
    }
}

SceneRenderer::MaterialLook SceneRenderer::look_for(const Item& it, RenderSystem& render) {
    if (it.gpu_material == &stand_in_material_) {
        MaterialLook look = look_of(nullptr, render);
        look.texture = textures_.stand_in().id;
        return look;
    }
    if (!it.material) return it.gpu_material ? look_of(*it.gpu_material) : look_of(nullptr, render);
    const MaterialLook tint = look_of(it.material, render);
    if (!it.gpu_material) return tint;
    // The file's material tinted: the colour multiplies, a picture of the renderer's own replaces
    // the file's, the shader decides lit, additive and transparent.
    MaterialLook look = look_of(*it.gpu_material);
    // Alpha multiplies as well: 0.5 from the file and 0.5 from the renderer give 0.25.
    look.color *= tint.color;
    // A material without a picture carries the white texture, which must not replace the file's;
    // its tiling is left aside with it.
    if (tint.own_texture) {
        look.texture = tint.texture;
        look.uv_st = tint.uv_st;
    }
    look.emissive += tint.emissive;
    look.lit = tint.lit;
    look.additive = tint.additive;
    // Either side can make the piece transparent. Cutoff and sidedness are not touched and stay
    // the file's.
    look.transparent = look.transparent || tint.transparent;
    return look;
}

// Sorts the items so that equal ones stand together, then turns each run into instances and one
// batch; for the camera's own pass, transparent runs go to `transparent_` instead. Both calls of a
// camera append to `instances_`, so `first` is an index, which stays right when the list grows.
void SceneRenderer::make_batches(RenderSystem& render, std::vector<Item>& items, std::vector<Batch>& batches,
                                 bool casters) {
    // Renderers sharing a mesh and a material become one instanced draw; batches are then drawn
    // nearest first (by their nearest member), members nearest first within a batch.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.material != b.material) return a.material < b.material;
        if (a.gpu_material != b.gpu_material) return a.gpu_material < b.gpu_material;
        if (a.pose != b.pose) return a.pose < b.pose;
        if (a.light_key != b.light_key) return a.light_key < b.light_key;
        return a.distance < b.distance;
    });
    batches.clear();
    // A posed item stands alone even beside its equal, because the bone palette is a uniform and
    // serves a whole draw.
    const auto same = [](const Item& a, const Item& b) {
        return a.mesh == b.mesh && a.material == b.material && a.gpu_material == b.gpu_material && a.light_key == b.light_key &&
               !a.pose && !b.pose;
    };
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && same(items[j], items[i])) ++j;
        const MaterialLook look = look_for(items[i], render);
        // Masked parts (leaves, fences) cast no shadow: the depth pass does not read their alpha.
        const bool casts = look.lit && !look.transparent && look.alpha_cutoff < 0.f;
        const int first = static_cast<int>(instances_.size());
        if (casters ? casts : true)
            for (std::size_t k = i; k < j; ++k) {
                const Item& it = items[k];
                if (!it.parts) {  // a ground cell: in the world already
                    instances_.push_back({glm::mat4(1.f), glm::mat3(1.f)});
                    continue;
                }
                const glm::mat4& to_world = it.renderer->transform().local_to_world();
                // The joint matrices place a posed mesh in its model frame already; the part's
                // transform on top would move it twice.
                const glm::mat4 model =
                    it.pose ? to_world : to_world * it.parts->parts[static_cast<std::size_t>(it.part)].to_model;
                instances_.push_back({model, normal_matrix(model)});
            }
        if (casters) {
            if (casts)
                batches.push_back({items[i].mesh, look, first, static_cast<int>(j - i), items[i].distance, items[i].pose});
        } else if (look.transparent) {
            // Each piece becomes an entry of its own so that it can be sorted by distance: a run
            // of three starting at instance 10 gives 10, 11 and 12.
            for (std::size_t k = i; k < j; ++k)
                transparent_.push_back({items[k].distance, items[k].mesh, look, first + static_cast<int>(k - i), nullptr, items[k].pose});
        } else {
            // Small pieces share a batch whatever lamps reach them, so the draw gets the union:
            // bits 001 and 100 give 101.
            unsigned lights = 0;
            for (std::size_t k = i; k < j; ++k) lights |= items[k].lights;
            batches.push_back({items[i].mesh, look, first, static_cast<int>(j - i), items[i].distance, items[i].pose, lights});
        }
        i = j;
    }
    // Nearest first lets the depth test reject hidden pixels before they are shaded; at equal
    // distance, batches of one texture stand together.
    if (!casters)
        std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.look.texture < b.look.texture;
        });
}

// Called after the camera's last make_batches() and before its first draw. A store that is too
// small grows to twice the need: 100000 bytes lead to 200000, while a small first need gets the
// minimum of 65536.
void SceneRenderer::upload_instances() {
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    if (bytes > instance_capacity_) instance_capacity_ = std::max<GLsizeiptr>(bytes * 2, 64 * 1024);
    // Asking for a new store leaves the old one to draws still under way, so the upload need not
    // wait for them.
    glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);  // a fresh store each frame
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The start is put into the attribute offsets, which the mesh's vertex array remembers, so they
// are set anew for each draw.
void SceneRenderer::draw_instances(const GpuMesh& mesh, int first, int count) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    // A matrix attribute takes one location per column: four of 16 bytes here, three of 12 bytes
    // below. Divisor 1 moves on once per instance instead of once per vertex.
    for (unsigned c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Instance, model) + c * 16));
        glVertexAttribDivisor(4 + c, 1);
    }
    for (unsigned c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(8 + c);
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Instance, normal) + c * 12));
        glVertexAttribDivisor(8 + c, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, count);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++draw_calls_;
    triangles_ += static_cast<long long>(mesh.index_count / 3) * count;
}

// Renders one camera from its lights to its particles. The steps depend on each other: lights
// before items, both batch lists before the upload, the upload before the draws.
void SceneRenderer::draw_camera(RenderSystem& render, Camera& camera, int width, int height) {
    const Rect px = camera.pixel_rect();
    // A rectangle under a pixel shows nothing, and a height of 0 would spoil the aspect below.
    if (px.width < 1.f || px.height < 1.f) return;
    render.set_current_camera(&camera);
    const auto x = static_cast<GLint>(px.x), y = static_cast<GLint>(px.y);
    const auto w = static_cast<GLsizei>(px.width), h = static_cast<GLsizei>(px.height);
    const float aspect = px.width / px.height;
    const CameraView view = camera_view(camera, aspect);
    const glm::mat4 view_proj = view.projection * view.view;
    const RenderSettings& s = render.settings();
    const Light* sun = find_sun(render);
    // A light shines along its +Z. Without a sun the direction is straight down and the colour
    // zero, so the shader and the sky still get a unit vector.
    const Vec3 sun_dir = sun ? glm::normalize(sun->transform().rotation() * Vec3(0.f, 0.f, 1.f)) : Vec3(0.f, -1.f, 0.f);

    double t0 = mark();
    instances_.clear();
    transparent_.clear();
    gather_lights(render, view);
    collect(render, camera, frustum_planes(view_proj), view.position, items_);
    make_batches(render, items_, batches_, false);
    // The sun's shadow, fitted to the first camera that draws the world; later cameras reuse it.
    const bool want_shadows = quality_ >= 1 && shadows_ok_ && sun && s.shadow_strength > 0.f && !camera.orthographic;
    // A camera that clears depth only or nothing does not fit the map, but it uses one that is
    // ready.
    const bool fit_now = want_shadows && !shadow_ready_ && camera.clear_flags != CameraClear::depth_only &&
                         camera.clear_flags != CameraClear::nothing;
    if (fit_now) {
        shadow_.fit(view, camera.field_of_view, aspect, camera.near_clip_plane, sun_dir,
                    std::min(s.shadow_distance, camera.far_clip_plane));
        // Culled by the sun's frustum, not the camera's: a piece outside the view can still throw
        // its shadow into it.
        collect(render, camera, frustum_planes(shadow_.light_view_proj()), view.position, casters_, true);
        make_batches(render, casters_, caster_batches_, true);
    }
    upload_instances();
    if (fit_now) {
        shadow_.begin();
        for (const Batch& b : caster_batches_) {
            // Set for unposed batches too, since the uniform would keep the value of the figure
            // before.
            set_pose(shadow_.depth_program(), depth_skinned_, depth_bones_, b.pose);
            draw_instances(*b.mesh, b.first, b.count);
        }
        shadow_.end(width, height);
        shadow_ready_ = true;
    }
    double t1 = mark();
    // Covers gathering, sorting and uploading as well, which lie between the two marks.
    times_.shadow_ms += t1 - t0;

    glViewport(x, y, w, h);
    // glClear ignores the viewport; the scissor box is what keeps a camera from clearing beyond
    // its rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const bool sky = clear(render, camera);

    current_ = &lit_[quality_ >= 1 ? 1 : 0];
    current_->program.use();
    current_->program.set(current_->u.view_proj, view_proj);
    current_->program.set(current_->u.camera_pos, view.position);
    current_->program.set(current_->u.texture, 0);
    // The shadow map gets a unit of its own: GL refuses a draw in which samplers of different
    // types share one.
    current_->program.set(current_->u.shadow_map, 1);
    current_->program.set(current_->u.exposure, s.exposure);
    current_->program.set(current_->u.ambient_sky, linear(s.ambient_light));
    current_->program.set(current_->u.ambient_ground, linear(s.ambient_ground_light));
    const bool shadows = want_shadows && shadow_ready_;
    current_->program.set(current_->u.shadows, shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow_.texture() : 0);
    // Back to unit 0, where draw_look() binds its textures.
    glActiveTexture(GL_TEXTURE0);
    if (shadows) {
        current_->program.set(current_->u.shadow_matrix, shadow_.lookup());
        current_->program.set(current_->u.shadow, Vec3(1.f / static_cast<float>(shadow_.size()), std::clamp(s.shadow_strength, 0.f, 1.f),
                                 std::min(s.shadow_distance, camera.far_clip_plane)));
        // Lookups start one and a half texels off the surface along its normal, so that it does
        // not shadow itself.
        current_->program.set(current_->u.shadow_offset, shadow_.texel() * 1.5f);
    } else {
        current_->program.set(current_->u.shadow_offset, 0.f);
    }
    if (s.fog) {
        const float d = s.fog_density;
        // Picks the mode by its terms. Exponential fog of density 0.02 leaves exp(-1) = 0.37 of
        // the scene at 50 metres, and the squared mode the same there. Linear fog from 10 to 60
        // leaves half at 35.
        const Vec4 terms = s.fog_mode == FogMode::linear        ? Vec4(0.f, 0.f, 1.f, 1.f)
                           : s.fog_mode == FogMode::exponential ? Vec4(d, 0.f, 0.f, 1.f)
                                                                : Vec4(0.f, d * d, 0.f, 1.f);
        current_->program.set(current_->u.fog_terms, terms);
        current_->program.set(current_->u.fog_color, Vec4(s.fog_color));
        current_->program.set(current_->u.fog, Vec3(s.fog_density, s.fog_start, s.fog_end));
    } else {
        // With the last term 0 the shader's mix gives the scene's colour unchanged, whatever the
        // other fog uniforms hold.
        current_->program.set(current_->u.fog_terms, Vec4(0.f));
    }
    set_lights(sun, sun_dir);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const Batch& b : batches_) {
        use_lights(b.lights);
        draw_look(*b.mesh, b.look, b.first, b.count, b.pose);
    }
    use_lights(~0u);  // transparent things and particles see every light
    double t2 = mark();
    times_.opaque_ms += t2 - t1;

    if (sky) {
        sky_.draw(view_proj, view.position, sky_look(render, sun, sun_dir), time_, quality_ >= 1, textures_.get("noise").id);
        ++draw_calls_;
        // The transparent draws below set uniforms on the lit program, so it must be the one in
        // use again after the sky.
        current_->program.use();
    }
    double t3 = mark();
    times_.sky_ms += t3 - t2;

    for (const ParticleSystem* ps : render.particle_systems()) {
        if (!ps->is_active_and_enabled() || ps->particle_count() == 0 ||
            !camera.shows_layer(ps->game_object().layer()))
            continue;
        // A system enters the list once, by the distance of its transform, so its particles are
        // not sorted against other pieces one by one. The null mesh marks it as particles.
        transparent_.push_back({glm::length(ps->transform().position() - view.position), nullptr, MaterialLook{}, 0, ps, nullptr});
    }
    // Farthest first: blending needs what lies behind to be in the picture already.
    std::sort(transparent_.begin(), transparent_.end(), [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Depth is tested but not written, so that one transparent piece does not cut out another.
    glDepthMask(GL_FALSE);
    for (const Transparent& it : transparent_) {
        if (it.mesh) {
            set_blend(it.look);
            draw_look(*it.mesh, it.look, it.instance, 1, it.pose);
        } else {
            draw_particles(*it.particles, render, view);
            // Puts back the program and the culling for the pieces after the particles.
            current_->program.use();
            glEnable(GL_CULL_FACE);
        }
    }
    // glClear obeys the depth mask, and clear() does not set it for a depth-only camera; left off,
    // the next such clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    times_.transparent_ms += mark() - t3;
}

// Returns true when the caller must draw the sky. Without a skybox material the skybox mode falls
// back to the background colour.
bool SceneRenderer::clear(RenderSystem& render, const Camera& camera) {
    const RenderSettings& s = render.settings();
    switch (camera.clear_flags) {
        case CameraClear::nothing:
            return false;
        case CameraClear::depth_only:
            glClear(GL_DEPTH_BUFFER_BIT);
            return false;
        case CameraClear::solid_color:
            break;
        case CameraClear::skybox:
            if (s.skybox) {
                glDepthMask(GL_TRUE);
                glClear(GL_DEPTH_BUFFER_BIT);  // every colour pixel is drawn by the world or the sky
                return true;
            }
            break;
    }
    const Color& bg = camera.background_color;
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return false;
}

// Needs a skybox material: call it only once clear() has returned true, which it does only when
// one is set.
SkyLook SceneRenderer::sky_look(RenderSystem& render, const Light* sun, const Vec3& sun_dir) const {
    const RenderSettings& s = render.settings();
    const Material* m = s.skybox.get();
    SkyLook look;
    look.top = Vec3(m->has_color("_SkyTint") ? m->color("_SkyTint") : m->color());
    look.horizon = Vec3(m->has_color("_GroundColor") ? m->color("_GroundColor") : s.fog_color);
    look.ground = look.horizon * 0.7f;
    look.sun_direction = sun_dir;
    // Intensity and colour are capped at 1, so a sun of intensity 3 tints the sky like one of 1.
    look.sun_color = sun ? glm::min(Vec3(sun->color) * std::min(sun->intensity, 1.f), Vec3(1.f)) : Vec3(0.f);
    look.cloud_cover = s.cloud_cover;
    // Three fifths of the way to white: a horizon value of 0.5 gives 0.8.
    look.cloud_color = glm::mix(look.horizon, Vec3(1.f), 0.6f);
    return look;
}

void SceneRenderer::gather_lights(RenderSystem& render, const CameraView& view) {
    // The point and spot lights whose reach touches the view, nearest first.
    local_lights_.clear();
    const auto planes = frustum_planes(view.projection * view.view);
    for (const Light* l : render.lights())
        if (l->is_active_and_enabled() && l->type != LightType::directional &&
            sphere_visible(planes, l->transform().position(), std::max(l->range, 0.f)))
            local_lights_.push_back({glm::length(l->transform().position() - view.position), l});
    const int max_lights = quality_ >= 1 ? kMaxLights : kLowQualityLights;
    std::sort(local_lights_.begin(), local_lights_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Farther lights are left out for this camera. The count must stay within the shader's
    // MAX_LIGHTS of 8 and below 32, the width of the light masks.
    light_count_ = std::min(max_lights, static_cast<int>(local_lights_.size()));
    for (int i = 0; i < light_count_; ++i) {
        const Light& l = *local_lights_[static_cast<std::size_t>(i)].second;
        light_pos_[i] = Vec4(l.transform().position(), std::max(l.range, 0.f));
        // Half the cone's angle: 60 degrees give an edge at 30 (cosine 0.866) and full strength
        // within 24 (0.914). For a point light the limits -2 and -1.5 lie below every cosine, so
        // the shader's smoothstep is 1 all round.
        const float half = glm::radians(std::clamp(l.spot_angle, 1.f, 179.f) * 0.5f);
        light_color_[i] = Vec4(linear(l.color) * l.intensity, l.type == LightType::spot ? std::cos(half) : -2.f);
        light_dir_[i] = Vec4(glm::normalize(l.transform().rotation() * Vec3(0.f, 0.f, 1.f)),
                             l.type == LightType::spot ? std::cos(half * 0.8f) : -1.5f);
    }
}

// Bit i stands for slot i of the light arrays and holds for the current camera. A lamp of range 10
// touches a sphere of radius 2 when the centres are less than 12 apart, compared as squares to
// spare the root.
unsigned SceneRenderer::lights_touching(const Vec3& centre, float radius) const {
    unsigned mask = 0;
    for (int i = 0; i < light_count_; ++i) {
        const float reach = light_pos_[i].w + radius;
        const Vec3 d = Vec3(light_pos_[i]) - centre;
        if (glm::dot(d, d) < reach * reach) mask |= 1u << i;
    }
    return mask;
}

void SceneRenderer::set_lights(const Light* sun, const Vec3& sun_dir) {
    current_->program.set(current_->u.sun_dir, sun_dir);
    current_->program.set(current_->u.sun_color, sun ? linear(sun->color) * sun->intensity : Vec3(0.f));
    // A value no real mask has, so that use_lights() uploads even if the set is the same as
    // before: the program or the lights behind the bits may have changed.
    lights_used_ = ~0u;
    use_lights((1u << light_count_) - 1u);
}

void SceneRenderer::use_lights(unsigned mask) {
    // Drops bits beyond the lights in use, which lets ~0u stand for all of them.
    mask &= (1u << light_count_) - 1u;
    if (mask == lights_used_) return;
    lights_used_ = mask;
    // Only the lights of the set, packed: a fragment runs through those alone.
    Vec4 pos[kMaxLights], color[kMaxLights], dir[kMaxLights];
    // Bits 101 put lights 0 and 2 into slots 0 and 1.
    int n = 0;
    for (int i = 0; i < light_count_; ++i)
        if (mask & (1u << i)) {
            pos[n] = light_pos_[i];
            color[n] = light_color_[i];
            dir[n] = light_dir_[i];
            ++n;
        }
    current_->program.set(current_->u.light_count, n);
    if (n > 0) {
        current_->program.set_array(current_->u.light_pos, pos, n);
        current_->program.set_array(current_->u.light_color, color, n);
        current_->program.set_array(current_->u.light_dir, dir, n);
    }
}

SceneRenderer::MaterialLook SceneRenderer::look_of(const Material* m, RenderSystem& render) {
    MaterialLook look;
    if (!m) {
        look.texture = textures_.white().id;
        return look;
    }
    const std::string_view shader = m->shader();
    // Flashes and smoke carry their strength in a tint of their own.
    const Color c = m->has_color("_TintColor") ? m->color("_TintColor") : m->color();
    look.color = Vec4(linear(c), c.a);
    if (m->has_color("_EmissionColor")) look.emissive = linear(m->color("_EmissionColor"));
    const Vec2 tiling = m->main_texture_scale(), offset = m->main_texture_offset();
    look.uv_st = Vec4(tiling, offset);
    look.lit = !(has(shader, "Unlit") || has(shader, "UI") || has(shader, "Sprite") || has(shader, "Particle") ||
                 has(shader, "Skybox"));
    look.additive = has(shader, "Additive");
    // These words put the piece in the blended pass; so does an alpha below 0.999, whatever the
    // shader's name.
    look.transparent = look.additive || has(shader, "Transparent") || has(shader, "Fade") ||
                       has(shader, "Particle") || c.a < 0.999f;
    if (const auto& tex = m->main_texture(); tex && !tex->name.empty()) {
        const GpuTexture& t = textures_.get(tex->name);
        // A width of 0 is taken as a size not yet filled in; the loaded picture's is written back
        // to the material's texture.
        if (tex->width == 0) {
            tex->width = t.width;
            tex->height = t.height;
        }
        look.texture = t.id;
        // Tells look_for() that this picture may replace the file's.
        look.own_texture = true;
    } else {
        look.texture = textures_.white().id;
    }
    (void)render;
    return look;
}

// A model file's material: its colours are linear already.
SceneRenderer::MaterialLook SceneRenderer::look_of(const GpuMaterial& m) {
    MaterialLook look;
    look.color = Vec4(m.base_color);
    look.texture = m.texture ? m.texture : textures_.white().id;
    look.emissive = m.emissive;
    look.transparent = m.alpha_mode == AlphaMode::blend;
    // With -1 no fragment is dropped, as alpha does not go below 0; make_batches() also reads a
    // negative cutoff as leave to cast a shadow.
    look.alpha_cutoff = m.alpha_mode == AlphaMode::mask ? m.alpha_cutoff : -1.f;
    look.double_sided = m.double_sided;
    return look;
}

// Additive adds to what is there and does not darken it; the other blend covers it by the alpha's
// share.
void SceneRenderer::set_blend(const MaterialLook& look) {
    if (look.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The program must be in use. collect() lets through poses of 1 to kMaxBones matrices, so the
// first one exists and the shader's array has room.
void SceneRenderer::set_pose(const ShaderProgram& program, int skinned, int bones, const SkinnedPose* pose) {
    program.set(skinned, pose ? 1 : 0);
    if (!pose) return;
    const std::span<const glm::mat4> m = pose->joint_matrices();
    if (bones >= 0) glUniformMatrix4fv(bones, static_cast<GLsizei>(m.size()), GL_FALSE, &m[0][0][0]);
}

// Expects the lit program in use, texture unit 0 active and culling on: after a double-sided
// piece, culling is switched on again.
void SceneRenderer::draw_look(const GpuMesh& mesh, const MaterialLook& look, int first, int count,
                              const SkinnedPose* pose) {
    set_pose(current_->program, current_->u.skinned, current_->u.bones, pose);
    current_->program.set(current_->u.uv_st, look.uv_st);
    current_->program.set(current_->u.color, look.color);
    current_->program.set(current_->u.emissive, look.emissive);
    current_->program.set(current_->u.alpha_cutoff, look.alpha_cutoff);
    current_->program.set(current_->u.lit, look.lit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, look.texture);
    if (look.double_sided) glDisable(GL_CULL_FACE);
    draw_instances(mesh, first, count);
    if (look.double_sided) glEnable(GL_CULL_FACE);
}
void SceneRenderer::draw_particles(const ParticleSystem& ps, RenderSystem& render, const CameraView& view) {
    const Renderer* look_r = ps.game_object().get_component<Renderer>();
    const Material* m = look_r && !look_r->shared_materials().empty() ? look_r->shared_materials()[0].get() : nullptr;
    MaterialLook look = look_of(m, render);
    // Without a picture of the material's own, the "particle" texture takes the place of plain
    // white, which would show as full squares.
    if (!m || !m->main_texture()) look.texture = textures_.get("particle").id;
    set_blend(look);
    glDisable(GL_CULL_FACE);  // the quads face the camera whichever way they wind
    batch_.begin(view.projection * view.view);
    batch_.set_texture(look.texture);
    // Low quality shows every second particle: of 101, the 51 with even indices.
    const int step = quality_ >= 1 ? 1 : 2;
    const auto& list = ps.particles();
    for (std::size_t i = 0; i < list.size(); i += static_cast<std::size_t>(step)) {
        const Particle& p = list[i];
        const Vec3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
        batch_.quad({p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u},
                    {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}, p.color * look.color);
    }
    // Drawn before returning, because the blend mode set for this system may change with the next
    // piece.
    batch_.flush();
}

}  // namespace vt::window
