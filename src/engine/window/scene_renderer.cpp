#include "engine/window/scene_renderer.h"

#include <algorithm>
#include <array>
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

constexpr int kMaxBones = 40;  // joints a skinned model may have (uniform space of the smallest GPUs)

constexpr const char* kLitSource = R"(
#ifdef VERTEX
#define MAX_BONES 40
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_joints;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_model;
uniform int u_skinned;                   // 1: posed by u_bones (four joints a vertex)
uniform mat4 u_bones[MAX_BONES];
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform vec4 u_uv_st;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    mat4 skin = mat4(1.0);
    if (u_skinned != 0)
        skin = a_weights.x * u_bones[int(a_joints.x)] + a_weights.y * u_bones[int(a_joints.y)] +
               a_weights.z * u_bones[int(a_joints.z)] + a_weights.w * u_bones[int(a_joints.w)];
    vec4 w = u_model * (skin * vec4(a_position, 1.0));
    v_color = a_color;
    v_world = w.xyz;
    v_normal = u_normal_matrix * (mat3(skin) * a_normal);
    v_uv = a_uv * u_uv_st.xy + u_uv_st.zw;
    gl_Position = u_view_proj * w;
}
#else
#define MAX_LIGHTS 8
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_emissive;
uniform float u_alpha_cutoff;            // below it a fragment is dropped (-1: none)
uniform int u_lit;
uniform vec3 u_ambient;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform int u_light_count;
uniform vec4 u_light_pos[MAX_LIGHTS];    // position, range
uniform vec4 u_light_color[MAX_LIGHTS];  // colour times intensity, cosine of the cone's edge (-2: a point light)
uniform vec4 u_light_dir[MAX_LIGHTS];    // spot direction, cosine of the cone's full-strength part
uniform int u_specular;
uniform vec3 u_camera_pos;
uniform int u_fog_mode;                  // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 u_fog_color;
uniform vec3 u_fog;                      // density, start, end
uniform int u_skinned;                   // characters: a pale rim that reads against any map and fog
layout(location = 0) out vec4 o_color;
void main() {
    vec4 base = texture(u_texture, v_uv) * u_color * v_color;
    if (base.a < u_alpha_cutoff) discard;
    vec3 c = base.rgb;
    if (u_lit != 0) {
        vec3 n = normalize(v_normal);
        vec3 v = normalize(u_camera_pos - v_world);
        vec3 light = u_ambient;
        vec3 spec = vec3(0.0);
        float sun = max(dot(n, -u_sun_dir), 0.0);
        light += u_sun_color * sun;
        if (u_specular != 0 && sun > 0.0)
            spec += u_sun_color * pow(max(dot(n, normalize(v - u_sun_dir)), 0.0), 32.0) * 0.25;
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            if (i >= u_light_count) break;
            vec3 to = u_light_pos[i].xyz - v_world;
            float dist = length(to);
            vec3 l = to / max(dist, 0.0001);
            float r = max(u_light_pos[i].w, 0.0001);
            float att = clamp(1.0 - (dist * dist) / (r * r), 0.0, 1.0);
            att *= att;
            if (u_light_color[i].w > -1.5)
                att *= smoothstep(u_light_color[i].w, u_light_dir[i].w, dot(-l, u_light_dir[i].xyz));
            float ndl = max(dot(n, l), 0.0);
            light += u_light_color[i].rgb * ndl * att;
            if (u_specular != 0 && ndl > 0.0)
                spec += u_light_color[i].rgb * att * pow(max(dot(n, normalize(l + v)), 0.0), 32.0) * 0.25;
        }
        c = c * light + spec;
    }
    c += u_emissive;
    if (u_fog_mode != 0) {
        float dist = length(v_world - u_camera_pos);
        float f = 1.0;
        if (u_fog_mode == 1) f = clamp((u_fog.z - dist) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0);
        else if (u_fog_mode == 2) f = exp(-u_fog.x * dist);
        else { float e = u_fog.x * dist; f = exp(-e * e); }
        c = mix(u_fog_color.rgb, c, f);
    }
    if (u_skinned != 0) {
        float rim = 1.0 - max(dot(normalize(v_normal), normalize(u_camera_pos - v_world)), 0.0);
        c += vec3(0.75, 0.78, 0.7) * (rim * rim * rim * 0.6);
    }
    o_color = vec4(c, base.a);
}
#endif
)";

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

glm::mat3 normal_matrix(const glm::mat4& model) { return glm::transpose(glm::inverse(glm::mat3(model))); }

// The six planes of a view-projection's frustum, normals pointing inwards (unnormalised).
std::array<Vec4, 6> frustum_planes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    return {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
}

bool sphere_visible(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
    for (const Vec4& p : planes) {
        const float len = glm::length(Vec3(p));
        if (glm::dot(Vec3(p), centre) + p.w < -radius * len) return false;
    }
    return true;
}

}  // namespace

CameraView camera_view(const Camera& camera, float aspect) {
    CameraView v;
    const Transform& t = camera.transform();
    const glm::quat rot = t.rotation();
    v.position = t.position();
    v.right = rot * Vec3(1.f, 0.f, 0.f);
    v.up = rot * Vec3(0.f, 1.f, 0.f);
    v.forward = rot * Vec3(0.f, 0.f, 1.f);
    v.view = glm::inverse(glm::translate(glm::mat4(1.f), v.position) * glm::mat4_cast(rot));
    const float near = std::max(camera.near_clip_plane, 1e-4f);
    const float far = std::max(camera.far_clip_plane, near * 1.001f);
    if (camera.orthographic) {
        const float h = camera.orthographic_size;
        v.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near, far);
    } else {
        const float fov = std::clamp(camera.field_of_view, 0.01f, 179.f);
        v.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, near, far);
    }
    return v;
}

SceneRenderer::SceneRenderer(const char* glsl_version, MeshCache& meshes, TextureCache& textures, QuadBatch& batch)
    : meshes_(meshes), textures_(textures), batch_(batch) {
    lit_.build("lit", glsl_version, kLitSource);
    u_ = {lit_.uniform("u_model"),       lit_.uniform("u_normal_matrix"), lit_.uniform("u_view_proj"),
          lit_.uniform("u_uv_st"),       lit_.uniform("u_texture"),       lit_.uniform("u_color"),
          lit_.uniform("u_lit"),         lit_.uniform("u_ambient"),       lit_.uniform("u_sun_dir"),
          lit_.uniform("u_sun_color"),   lit_.uniform("u_light_count"),   lit_.uniform("u_light_pos"),
          lit_.uniform("u_light_color"), lit_.uniform("u_light_dir"),     lit_.uniform("u_specular"),
          lit_.uniform("u_camera_pos"),  lit_.uniform("u_fog_mode"),      lit_.uniform("u_fog_color"),
          lit_.uniform("u_fog"),         lit_.uniform("u_emissive"),      lit_.uniform("u_alpha_cutoff")};
    u_skinned_ = lit_.uniform("u_skinned");
    u_bones_ = lit_.uniform("u_bones");
    cameras_.reserve(8);
    opaque_.reserve(4096);
    transparent_.reserve(1024);
    local_lights_.reserve(64);
}

void SceneRenderer::draw(RenderSystem& render, int width, int height) {
    draw_calls_ = 0;
    batch_.reset_stats();
    quality_ = render.quality().level();
    cameras_.assign(render.cameras().begin(), render.cameras().end());
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    glViewport(0, 0, width, height);
    if (cameras_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras_)
        if (c->is_active_and_enabled()) draw_camera(render, *c, width, height);
    render.set_current_camera(nullptr);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    draw_calls_ += batch_.draw_calls();
}

void SceneRenderer::draw_camera(RenderSystem& render, Camera& camera, int width, int height) {
    const Rect px = camera.pixel_rect();
    if (px.width < 1.f || px.height < 1.f) return;
    render.set_current_camera(&camera);
    const auto x = static_cast<GLint>(px.x), y = static_cast<GLint>(px.y);
    const auto w = static_cast<GLsizei>(px.width), h = static_cast<GLsizei>(px.height);
    (void)width;
    (void)height;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const CameraView view = camera_view(camera, px.width / px.height);
    clear(render, camera, view);
    const auto planes = frustum_planes(view.projection * view.view);

    opaque_.clear();
    transparent_.clear();
    for (const Renderer* r : render.renderers()) {
        if (!r->visible() || r->mesh.empty() || !camera.shows_layer(r->game_object().layer())) continue;
        if (r->game_object().get_component<ParticleSystem>()) continue;  // the particles' look
        // Outside the view: not drawn.
        GpuModel& model = meshes_.get(r->mesh);
        const GpuParts& parts = model.parts_of(r->node, r->mesh);
        const glm::mat4& to_world = r->transform().local_to_world();
        const Vec3 centre = Vec3(to_world * Vec4((parts.bounds_min + parts.bounds_max) * 0.5f, 1.f));
        const float scale = std::max({glm::length(Vec3(to_world[0])), glm::length(Vec3(to_world[1])), glm::length(Vec3(to_world[2]))});
        if (!sphere_visible(planes, centre, glm::length(parts.bounds_max - parts.bounds_min) * 0.5f * scale)) continue;
        const float d = glm::length(centre - view.position);
        const auto& mats = r->shared_materials();
        bool opaque = parts.has_opaque, transparent = parts.has_transparent;
        if (parts.stand_in) {
            opaque = true;
            transparent = false;
        } else if (!mats.empty()) {
            // The renderer's first material decides the pass of every part it colours alone, and
            // a transparent one makes the model's parts transparent too.
            const bool t = look_of(mats[0].get(), render).transparent;
            const bool has_file_materials = !model.materials.empty();
            opaque = has_file_materials ? parts.has_opaque && !t : !t;
            transparent = has_file_materials ? parts.has_transparent || t : t;
        }
        if (opaque) opaque_.push_back({d, r, nullptr, &parts});
        if (transparent) transparent_.push_back({d, r, nullptr, &parts});
    }
    for (const ParticleSystem* ps : render.particle_systems()) {
        if (!ps->is_active_and_enabled() || ps->particle_count() == 0 ||
            !camera.shows_layer(ps->game_object().layer()))
            continue;
        transparent_.push_back({glm::length(ps->transform().position() - view.position), nullptr, ps, nullptr});
    }
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    lit_.use();
    lit_.set(u_.view_proj, view.projection * view.view);
    lit_.set(u_.camera_pos, view.position);
    lit_.set(u_.texture, 0);
    lit_.set(u_.specular, quality_ >= 1 ? 1 : 0);
    const RenderSettings& s = render.settings();
    lit_.set(u_.ambient, Vec3(s.ambient_light));
    if (s.fog) {
        const int mode = s.fog_mode == FogMode::linear ? 1 : s.fog_mode == FogMode::exponential ? 2 : 3;
        lit_.set(u_.fog_mode, mode);
        lit_.set(u_.fog_color, Vec4(s.fog_color));
        lit_.set(u_.fog, Vec3(s.fog_density, s.fog_start, s.fog_end));
    } else {
        lit_.set(u_.fog_mode, 0);
    }
    set_lights(render, view);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const Item& it : opaque_) draw_renderer(*it.renderer, *it.parts, render, false);

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const Item& it : transparent_) {
        if (it.renderer) {
            draw_renderer(*it.renderer, *it.parts, render, true);
        } else {
            draw_particles(*it.particles, render, view);
            lit_.use();
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::clear(RenderSystem& render, const Camera& camera, const CameraView&) {
    const RenderSettings& s = render.settings();
    switch (camera.clear_flags) {
        case CameraClear::nothing:
            return;
        case CameraClear::depth_only:
            glClear(GL_DEPTH_BUFFER_BIT);
            return;
        case CameraClear::solid_color:
            break;
        case CameraClear::skybox:
            if (const Material* sky = s.skybox.get()) {
                const Color top = sky->has_color("_SkyTint") ? sky->color("_SkyTint") : sky->color();
                const Color bottom = sky->has_color("_GroundColor") ? sky->color("_GroundColor") : s.fog_color;
                glClear(GL_DEPTH_BUFFER_BIT);
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                batch_.begin(glm::mat4(1.f));
                batch_.set_texture(textures_.white().id);
                batch_.quad_gradient({Vec3(-1, -1, 0), Vec3(-1, 1, 0), Vec3(1, 1, 0), Vec3(1, -1, 0)},
                                     {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)},
                                     {Color(Vec3(bottom), 1.f), Color(Vec3(top), 1.f), Color(Vec3(top), 1.f), Color(Vec3(bottom), 1.f)});
                batch_.flush();
                return;
            }
            break;
    }
    const Color& bg = camera.background_color;
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::set_lights(RenderSystem& render, const CameraView& view) {
    const Light* sun = nullptr;
    local_lights_.clear();
    for (const Light* l : render.lights()) {
        if (!l->is_active_and_enabled()) continue;
        if (l->type == LightType::directional) {
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else {
            local_lights_.push_back({glm::length(l->transform().position() - view.position), l});
        }
    }
    if (sun) {
        lit_.set(u_.sun_dir, glm::normalize(sun->transform().rotation() * Vec3(0.f, 0.f, 1.f)));
        lit_.set(u_.sun_color, Vec3(sun->color) * sun->intensity);
    } else {
        lit_.set(u_.sun_dir, Vec3(0.f, -1.f, 0.f));
        lit_.set(u_.sun_color, Vec3(0.f));
    }
    const int max_lights = quality_ >= 1 ? kMaxLights : kLowQualityLights;
    std::sort(local_lights_.begin(), local_lights_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const int n = std::min(max_lights, static_cast<int>(local_lights_.size()));
    Vec4 pos[kMaxLights], color[kMaxLights], dir[kMaxLights];
    for (int i = 0; i < n; ++i) {
        const Light& l = *local_lights_[static_cast<std::size_t>(i)].second;
        pos[i] = Vec4(l.transform().position(), l.range);
        const float half = glm::radians(std::clamp(l.spot_angle, 1.f, 179.f) * 0.5f);
        color[i] = Vec4(Vec3(l.color) * l.intensity, l.type == LightType::spot ? std::cos(half) : -2.f);
        dir[i] = Vec4(glm::normalize(l.transform().rotation() * Vec3(0.f, 0.f, 1.f)), std::cos(half * 0.8f));
    }
    lit_.set(u_.light_count, n);
    if (n > 0) {
        lit_.set_array(u_.light_pos, pos, n);
        lit_.set_array(u_.light_color, color, n);
        lit_.set_array(u_.light_dir, dir, n);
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
    look.color = m->has_color("_TintColor") ? m->color("_TintColor") : m->color();
    if (m->has_color("_EmissionColor")) look.emissive = Vec3(m->color("_EmissionColor"));
    const Vec2 tiling = m->main_texture_scale(), offset = m->main_texture_offset();
    look.uv_st = Vec4(tiling, offset);
    look.lit = !(has(shader, "Unlit") || has(shader, "UI") || has(shader, "Sprite") || has(shader, "Particle") ||
                 has(shader, "Skybox"));
    look.additive = has(shader, "Additive");
    look.transparent = look.additive || has(shader, "Transparent") || has(shader, "Fade") ||
                       has(shader, "Particle") || look.color.a < 0.999f;
    if (const auto& tex = m->main_texture(); tex && !tex->name.empty()) {
        const GpuTexture& t = textures_.get(tex->name);
        if (tex->width == 0) {
            tex->width = t.width;
            tex->height = t.height;
        }
        look.texture = t.id;
        look.own_texture = true;
    } else {
        look.texture = textures_.white().id;
    }
    (void)render;
    return look;
}

void SceneRenderer::set_blend(const MaterialLook& look) {
    if (look.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

SceneRenderer::MaterialLook SceneRenderer::look_of(const GpuMaterial& m) {
    MaterialLook look;
    look.color = m.base_color;
    look.texture = m.texture ? m.texture : textures_.white().id;
    look.emissive = m.emissive;
    look.transparent = m.alpha_mode == AlphaMode::blend;
    look.alpha_cutoff = m.alpha_mode == AlphaMode::mask ? m.alpha_cutoff : -1.f;
    look.double_sided = m.double_sided;
    return look;
}

void SceneRenderer::draw_renderer(const Renderer& r, const GpuParts& parts, RenderSystem& render, bool transparent_pass) {
    const auto& mats = r.shared_materials();
    GpuModel& model = meshes_.get(r.mesh);
    const glm::mat4& to_world = r.transform().local_to_world();
    // Each part draws with the model's material where it has one, tinted by the renderer's
    // material of the same slot (the last slot for the rest) when the renderer has any; parts
    // without a material of their own (the built-in meshes) draw with the renderer's as it is.
    MaterialLook own;
    if (!mats.empty()) own = look_of(mats[0].get(), render);
    const MaterialLook plain = look_of(nullptr, render);
    // A skinned figure's pose (bones in its model frame) replaces its parts' node transforms.
    const SkinnedPose* pose = r.game_object().get_component<SkinnedPose>();
    const std::span<const glm::mat4> bones = pose ? pose->joint_matrices() : std::span<const glm::mat4>();
    for (const GpuPart& part : parts.parts) {
        const bool has_file = part.material >= 0 && static_cast<std::size_t>(part.material) < model.materials.size();
        MaterialLook look = has_file ? look_of(model.materials[static_cast<std::size_t>(part.material)]) : plain;
        if (parts.stand_in) {
            look = plain;
            look.texture = textures_.stand_in().id;
        } else if (!mats.empty()) {
            const std::size_t slot = std::min(static_cast<std::size_t>(std::max(part.material, 0)), mats.size() - 1);
            const MaterialLook tint = slot == 0 ? own : look_of(mats[slot].get(), render);
            if (has_file) {
                look.color *= tint.color;
                if (tint.own_texture) {
                    look.texture = tint.texture;
                    look.uv_st = tint.uv_st;
                }
                look.emissive += tint.emissive;
                look.lit = tint.lit;
                look.additive = tint.additive;
                look.transparent = look.transparent || tint.transparent;
            } else {
                look = tint;
            }
        }
        if (look.transparent != transparent_pass) continue;
        if (transparent_pass) set_blend(look);
        const GpuMesh& mesh = parts.stand_in ? meshes_.get("cube").meshes[0]
                                             : model.meshes[static_cast<std::size_t>(part.mesh)];
        if (!mesh.index_count) continue;
        const bool skinned = mesh.skinned && !bones.empty() && bones.size() <= kMaxBones;
        const glm::mat4 m = skinned ? to_world : to_world * part.to_model;
        lit_.set(u_skinned_, skinned ? 1 : 0);
        if (skinned) glUniformMatrix4fv(u_bones_, static_cast<GLsizei>(bones.size()), GL_FALSE, &bones[0][0][0]);
        lit_.set(u_.model, m);
        lit_.set(u_.normal_matrix, normal_matrix(m));
        lit_.set(u_.uv_st, look.uv_st);
        lit_.set(u_.color, Vec4(look.color));
        lit_.set(u_.emissive, look.emissive);
        lit_.set(u_.alpha_cutoff, look.alpha_cutoff);
        lit_.set(u_.lit, look.lit ? 1 : 0);
        if (look.double_sided) glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, look.texture);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        if (look.double_sided) glEnable(GL_CULL_FACE);
        ++draw_calls_;
    }
}

void SceneRenderer::draw_particles(const ParticleSystem& ps, RenderSystem& render, const CameraView& view) {
    const Renderer* look_r = ps.game_object().get_component<Renderer>();
    const Material* m = look_r && !look_r->shared_materials().empty() ? look_r->shared_materials()[0].get() : nullptr;
    MaterialLook look = look_of(m, render);
    if (!m || !m->main_texture()) look.texture = textures_.get("particle").id;
    set_blend(look);
    batch_.begin(view.projection * view.view);
    batch_.set_texture(look.texture);
    const int step = quality_ >= 1 ? 1 : 2;
    const auto& list = ps.particles();
    for (std::size_t i = 0; i < list.size(); i += static_cast<std::size_t>(step)) {
        const Particle& p = list[i];
        const Vec3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
        batch_.quad({p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u},
                    {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}, p.color * look.color);
    }
    batch_.flush();
}

}  // namespace vt::window
