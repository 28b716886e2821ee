#pragma once
// Draws the 3D world of a render system: every enabled camera in increasing depth, into its
// viewport rectangle, after its clear (depth, then the sky after the world; background colour;
// depth only or nothing); the renderers on the layers it shows and inside its view, opaque ones
// first, then transparent ones and particle systems from far to near; one directional light
// (the sun, with its shadow), the nearest point and spot lights, the hemisphere ambient and the
// scene's fog.
//
// Opaque renderers that share a mesh and a material are drawn as one instanced draw; the draws
// go nearest first so that hidden pixels fail the depth test before they are shaded. Lighting
// runs in linear light, mapped back through a soft-shouldered tone curve; fog is mixed in after,
// in display colours, so that it meets the sky's horizon colour exactly.
//
// Materials: a renderer's material draws a built-in mesh as it is: "_Color" tints the main
// texture (placed by its tiling and offset), "_EmissionColor" adds light of its own. A model
// file's parts draw with the file's materials (base colour and texture, emissive, alpha mode:
// masked parts drop what is under the cut-off and cast no shadow, blended parts are transparent,
// double-sided parts are not culled), tinted by the renderer's material of the same slot (the
// last slot for the rest) when it has materials: its colour multiplies, its texture replaces,
// its shader decides lit, additive and transparent. Vertex colours multiply in always. Every
// part of every renderer is an instance: parts sharing a mesh and a material are one draw.
// A skinned part (an object with a SkinnedPose, up to 40 bones) is drawn alone, posed by its
// bone palette in the vertex stage, in the shadow's depth pass too, with a pale rim on top.
// Shaders whose name holds "Unlit", "UI", "Sprite", "Particle" or "Skybox" are drawn without light; a shader holding "Transparent", "Fade", "Particle" or "Additive", or a
// colour with alpha below 1, is transparent ("Additive" adds its colour). The sky of a camera
// that clears with the skybox runs from the sky material's "_GroundColor" (else the fog colour)
// at the horizon to its "_SkyTint" (else its "_Color") overhead, with the sun's disc and clouds.
//
// Quality: High draws the sun's shadow, up to 8 point and spot lights per camera with highlights
// and the clouds; Low draws no shadow, 2 lights without highlights, no clouds and every other
// particle.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/window/ground_cells.h"
#include "engine/window/mesh_cache.h"
#include "engine/window/quad_batch.h"
#include "engine/window/shader_program.h"
#include "engine/window/shadow_map.h"
#include "engine/window/sky_renderer.h"
#include "engine/window/texture_cache.h"

namespace vt {
class RenderSystem;
class Camera;
class Renderer;
class Light;
class Material;
class ParticleSystem;
class SkinnedPose;
}  // namespace vt

namespace vt::window {

struct CameraView {
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    Vec3 position{0.f};
    Vec3 right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f}, forward{0.f, 0.f, 1.f};
};

// The view and projection of a camera for a viewport of this aspect.
CameraView camera_view(const Camera& camera, float aspect);

// Milliseconds each pass of the last frame took (zero unless timing is on).
struct PassTimes {
    double shadow_ms = 0, opaque_ms = 0, sky_ms = 0, transparent_ms = 0;
};

class SceneRenderer {
public:
    static constexpr int kMaxLights = 8;
    static constexpr int kShadowMapSize = 1024;

    SceneRenderer(const char* glsl_version, MeshCache& meshes, TextureCache& textures, QuadBatch& batch);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws every camera over a surface of this size in pixels; `time` moves the clouds.
    void draw(RenderSystem& render, int width, int height, float time = 0.f);

    int draw_calls() const { return draw_calls_; }
    long long triangles() const { return triangles_; }
    // With timing on, each pass waits for the GPU to finish so that its time is its own.
    void set_timing(bool on) { timing_ = on; }
    const PassTimes& pass_times() const { return times_; }

private:
    struct MaterialLook {
        Vec4 color{1.f};  // linear
        Vec3 emissive{0.f};
        Vec4 uv_st{1.f, 1.f, 0.f, 0.f};
        unsigned texture = 0;
        float alpha_cutoff = -1.f;
        bool lit = true, transparent = false, additive = false, double_sided = false;
        bool own_texture = false;  // a picture of its own (else white)
    };
    // One part of a renderer's model to draw, and what colours it.
    struct Item {
        float distance;
        Vec3 centre;  // the renderer's bounding sphere in the world
        float radius;
        unsigned lights;     // the view's lights that reach it
        unsigned light_key;  // a big piece's lights (members of a batch share it), else 0
        const GpuMesh* mesh;
        const Material* material;         // the renderer's, in the part's slot (a tint over a file's)
        const GpuMaterial* gpu_material;  // the model file's own (or the stand-in's)
        const Renderer* renderer;
        const GpuParts* parts;  // nullptr: a ground cell, placed in the world already
        int part;
        const SkinnedPose* pose;  // a skinned part: drawn alone with its bone palette
    };
    struct Batch {
        const GpuMesh* mesh;
        MaterialLook look;
        int first, count;  // instances
        float distance;
        const SkinnedPose* pose;  // set: one skinned instance
        unsigned lights = ~0u;    // which of the view's point and spot lights reach its members
    };
    struct Transparent {
        float distance;
        const GpuMesh* mesh;  // nullptr: a particle system
        MaterialLook look;
        int instance;
        const ParticleSystem* particles;
        const SkinnedPose* pose;
    };
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };

    void draw_camera(RenderSystem& render, Camera& camera, int width, int height);
    // Clears the camera's area; true when the sky is to be drawn after the world.
    bool clear(RenderSystem& render, const Camera& camera);
    const Light* find_sun(RenderSystem& render) const;
    void collect(RenderSystem& render, const Camera& camera, const std::array<Vec4, 6>& planes, const Vec3& eye,
                 std::vector<Item>& out, bool casters = false);
    void make_batches(RenderSystem& render, std::vector<Item>& items, std::vector<Batch>& batches, bool casters);
    void upload_instances();
    void draw_instances(const GpuMesh& mesh, int first, int count);
    void draw_look(const GpuMesh& mesh, const MaterialLook& look, int first, int count, const SkinnedPose* pose);
    // Skins the next draw by the pose's bone palette (or not, without one).
    static void set_pose(const ShaderProgram& program, int skinned, int bones, const SkinnedPose* pose);
    SkyLook sky_look(RenderSystem& render, const Light* sun, const Vec3& sun_dir) const;
    // The view's nearest point and spot lights, before the batches are made.
    void gather_lights(RenderSystem& render, const CameraView& view);
    // The sun, and every gathered light, for the program of this view.
    void set_lights(const Light* sun, const Vec3& sun_dir);
    // The view's lights (bits of light_pos_...) whose reach touches a sphere.
    unsigned lights_touching(const Vec3& centre, float radius) const;
    // Uploads the lights of this set unless they are the ones the program has.
    void use_lights(unsigned mask);
    MaterialLook look_of(const Material* material, RenderSystem& render);
    MaterialLook look_of(const GpuMaterial& material);
    MaterialLook look_for(const Item& item, RenderSystem& render);
    void draw_particles(const ParticleSystem& ps, RenderSystem& render, const CameraView& view);
    void set_blend(const MaterialLook& look);
    double mark();

    MeshCache& meshes_;
    TextureCache& textures_;
    QuadBatch& batch_;
    struct LitUniforms {
        int view_proj, uv_st, texture, color, emissive, lit, ambient_sky, ambient_ground, sun_dir, sun_color,
            light_count, light_pos, light_color, light_dir, camera_pos, fog_terms, fog_color, fog, exposure, shadows,
            shadow, shadow_map, shadow_matrix, shadow_offset, alpha_cutoff, skinned, bones;
    };
    struct LitProgram {
        ShaderProgram program;
        LitUniforms u{};
    };
    static void build_lit(LitProgram& lit, const char* name, const char* glsl_version, const std::string& source);

    LitProgram lit_[2];  // by quality level
    LitProgram* current_ = &lit_[1];
    ShadowMap shadow_;
    SkyRenderer sky_;
    GroundCells cells_;
    GpuMaterial stand_in_material_;  // marks the stand-in box's parts
    bool shadows_ok_ = false, shadow_ready_ = false;
    int depth_skinned_ = -1, depth_bones_ = -1;
    unsigned instance_buffer_ = 0;
    long instance_capacity_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Item> items_, casters_;
    std::vector<Batch> batches_, caster_batches_;
    std::vector<Transparent> transparent_;
    std::vector<Instance> instances_;
    std::vector<std::pair<float, const Light*>> local_lights_;
    // The view's nearest point and spot lights (set_lights) and the set the program was given.
    int light_count_ = 0;
    Vec4 light_pos_[kMaxLights], light_color_[kMaxLights], light_dir_[kMaxLights];
    unsigned lights_used_ = ~0u;
    int draw_calls_ = 0;
    long long triangles_ = 0;
    int quality_ = 1;
    float time_ = 0.f;
    bool timing_ = false;
    PassTimes times_;
};

}  // namespace vt::window
