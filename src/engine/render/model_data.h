#pragma once
// Models on the CPU side, read from glTF 2.0 files (.glb, or .gltf with its buffers beside it):
// meshes, the node hierarchy, materials, embedded pictures, skins and animation clips. Nothing
// here needs a display, so tests and tools read models headless; the window front-end uploads
// what it draws.
//
// Coordinates: glTF is right-handed (+Y up, an asset's front towards +Z, -Z forward), the game is
// left-handed (+X right, +Y up, +Z forward). The loader makes one conversion, a mirror in Z:
// every position, normal, translation and tangent has its z negated, a rotation (x, y, z, w)
// becomes (-x, -y, z, w), a matrix M becomes S M S with S = diag(1, 1, -1). Triangles keep their
// order: the mirror together with the game's left-handed projection leaves a glTF front face
// (counter-clockwise seen from its front) counter-clockwise on the screen, which is what the
// renderer keeps (the rule of window/mesh_data.h).
// A part modelled in Blender along its +Y (glTF's -Z, what Blender's "+Y up" export writes) lies
// along the game's +Z: Blender's (x, y, z) is the game's (x, z, y).
//
// A model that cannot be read gives nothing and one line in `error` (the file's problem, without
// the file's name, which the caller adds).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"

namespace vt {

struct ModelVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec2 uv{0.f};
    Vec4 color{1.f};  // vertex colour (linear), multiplied into the material's
};

// One triangle list with one material.
struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    int material = -1;                   // index into ModelData::materials; -1: none
    // Skinned vertices only (else empty): four joints (indices into the skin's joint list) and
    // their weights per vertex.
    std::vector<glm::u16vec4> joints;
    std::vector<Vec4> weights;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 translation{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
    int mesh = -1;  // index into ModelData::meshes; -1: a point or a group
    int skin = -1;

    glm::mat4 local() const;
};

enum class AlphaMode { opaque, mask, blend };

struct ModelMaterial {
    std::string name;
    Color base_color{1.f};  // linear, with alpha
    int base_color_texture = -1;  // index into ModelData::images; -1: none
    Vec3 emissive{0.f};           // linear colour added after lighting
    AlphaMode alpha_mode = AlphaMode::opaque;
    float alpha_cutoff = 0.5f;  // for AlphaMode::mask
    bool double_sided = false;
};

// A picture as the file holds it (PNG or JPEG bytes), decoded by whoever draws it.
struct ModelImage {
    std::string name;
    std::string mime_type;
    std::vector<std::uint8_t> bytes;
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;                   // node indices
    std::vector<glm::mat4> inverse_bind;       // one per joint (identity where the file has none)
    int skeleton = -1;                         // the common root node, when the file names it
};

enum class AnimationPath { translation, rotation, scale };
enum class Interpolation { linear, step, cubic_spline };

struct AnimationChannel {
    int node = -1;
    AnimationPath path = AnimationPath::translation;
    Interpolation interpolation = Interpolation::linear;
    std::vector<float> times;  // seconds, increasing
    // One value per time (translation and scale in xyz, rotation as x, y, z, w); cubic splines
    // hold three per time: in-tangent, value, out-tangent.
    std::vector<Vec4> values;
};

// A named moment of a clip (a shot's frame, the body reaching the ground), from the animation's
// extras: "events": {"Shot": 0.033, ...} in seconds, sorted by time here.
struct ModelClipEvent {
    std::string name;
    float time = 0.f;
};

struct ModelAnimation {
    std::string name;
    std::vector<AnimationChannel> channels;
    float duration = 0.f;  // the last key time of any channel
    std::vector<ModelClipEvent> events;
    // The time of an event by name, or a negative number.
    float event_time(std::string_view event) const;
};

struct ModelData {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the nodes of the file's scene without parent
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelSkin> skins;
    std::vector<ModelAnimation> animations;

    // The first node of that name, or -1.
    int find_node(std::string_view name) const;
    // A node's transform relative to the model's origin (its parents' transforms applied).
    glm::mat4 node_to_model(int node) const;
    // The node and every node below it, parents before children.
    std::vector<int> subtree(int node) const;
    int triangle_count() const;
};

// Reads a .glb or .gltf file.
std::optional<ModelData> load_model(const std::filesystem::path& file, std::string& error);
// Reads a .glb held in memory (external buffers are not reachable from here).
std::optional<ModelData> parse_model(std::span<const std::uint8_t> glb, std::string& error);

}  // namespace vt
