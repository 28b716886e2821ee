#pragma once
// Draws the 3D world of a render system: every enabled camera in increasing depth, into its
// viewport rectangle, after its clear (sky gradient, background colour, depth only or nothing);
// the renderers on the layers it shows, opaque ones first, then transparent ones and particle
// systems from far to near; one directional light, the nearest point and spot lights, the
// ambient colour and the scene's fog.
//
// Materials: a renderer's material draws a built-in mesh as it is: "_Color" tints the main
// texture (placed by its tiling and offset), "_EmissionColor" is added after lighting. A model
// file's parts draw with the file's materials (base colour and texture, emissive, alpha mode:
// masked parts drop what is under the cut-off, blended parts are transparent, double-sided parts
// are not culled), tinted by the renderer's material of the same slot when it has materials (its
// colour multiplies, its texture replaces, its shader decides lit, additive and transparent).
// Vertex colours multiply in always. Shaders whose
// name holds "Unlit", "UI", "Sprite", "Particle" or "Skybox" are drawn without light; a shader
// holding "Transparent", "Fade", "Particle" or "Additive", or a colour with alpha below 1, is
// transparent ("Additive" adds its colour). The sky of a camera that clears with the skybox is a
// gradient from the sky material's "_SkyTint" (else its "_Color") at the top to its
// "_GroundColor" (else the fog colour) at the bottom.
//
// Quality: High draws up to 8 point and spot lights per camera with highlights; Low draws 2
// without highlights and every other particle.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/window/mesh_cache.h"
#include "engine/window/quad_batch.h"
#include "engine/window/shader_program.h"
#include "engine/window/texture_cache.h"

namespace vt {
class RenderSystem;
class Camera;
class Renderer;
class Light;
class Material;
class ParticleSystem;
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

class SceneRenderer {
public:
    static constexpr int kMaxLights = 8;

    SceneRenderer(const char* glsl_version, MeshCache& meshes, TextureCache& textures, QuadBatch& batch);

    // Draws every camera over a surface of this size in pixels.
    void draw(RenderSystem& render, int width, int height);

    int draw_calls() const { return draw_calls_; }

private:
    struct Item {
        float distance;
        const Renderer* renderer;
        const ParticleSystem* particles;
        const GpuParts* parts;  // what of the renderer's model it draws
    };
    struct MaterialLook {
        Color color{1.f};
        Vec4 uv_st{1.f, 1.f, 0.f, 0.f};
        unsigned texture = 0;
        Vec3 emissive{0.f};
        float alpha_cutoff = -1.f;
        bool lit = true, transparent = false, additive = false, double_sided = false;
        bool own_texture = false;  // a picture of its own (else white)
    };

    void draw_camera(RenderSystem& render, Camera& camera, int width, int height);
    void clear(RenderSystem& render, const Camera& camera, const CameraView& view);
    void set_lights(RenderSystem& render, const CameraView& view);
    MaterialLook look_of(const Material* material, RenderSystem& render);
    MaterialLook look_of(const GpuMaterial& material);
    void draw_renderer(const Renderer& r, const GpuParts& parts, RenderSystem& render, bool transparent_pass);
    void draw_particles(const ParticleSystem& ps, RenderSystem& render, const CameraView& view);
    void set_blend(const MaterialLook& look);

    MeshCache& meshes_;
    TextureCache& textures_;
    QuadBatch& batch_;
    ShaderProgram lit_;
    struct {
        int model, normal_matrix, view_proj, uv_st, texture, color, lit, ambient, sun_dir, sun_color, light_count,
            light_pos, light_color, light_dir, specular, camera_pos, fog_mode, fog_color, fog, emissive, alpha_cutoff;
    } u_{};
    int u_skinned_ = -1, u_bones_ = -1;
    std::vector<Camera*> cameras_;
    std::vector<Item> opaque_, transparent_;
    std::vector<std::pair<float, const Light*>> local_lights_;
    int draw_calls_ = 0;
    int quality_ = 1;
};

}  // namespace vt::window
