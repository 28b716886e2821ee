#pragma once
// Meshes and models on the GPU by name, made on first use:
//   - a built-in primitive (mesh_data.h: "cube", "sphere", ...);
//   - else the model file content/models/<name> (as named, or with .glb or .gltf added), read by
//     the same glTF loader in every build (render/model_data.h), e.g. "guns/pistol" or
//     "props/crate.glb"; content/meshes/<name> is looked in after that, for older content.
// A name that finds nothing, or a file that cannot be read, logs one line naming it and the reason
// and draws as the stand-in box (with the magenta checker).
//
// A model is drawn as a list of parts (one per mesh primitive of every node, placed by the node's
// transform in the model); `parts_of(node)` is the list of one node and the nodes below it, so a
// renderer can draw a gun's slide on its own object. The whole model's parts that share a
// material are joined at load into one mesh in the model's frame (skinned and mirrored parts
// stay on their own), so a renderer of the whole model costs one draw per material. Parts carry the model's material (base
// colour and texture, emissive, alpha mode, sides); the file's linear colours (factors and vertex
// colours) are brought to the display values every other colour of the game is given in.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/model_data.h"
#include "engine/window/mesh_data.h"

namespace vt::window {

class TextureCache;

// One uploaded triangle list.
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    unsigned skin_vbo = 0;  // joints and weights (attributes 11 and 12) of a skinned primitive
    int index_count = 0;
    bool skinned = false;
};

struct GpuMaterial {
    Color base_color{1.f};
    unsigned texture = 0;  // 0: white
    Vec3 emissive{0.f};
    AlphaMode alpha_mode = AlphaMode::opaque;
    float alpha_cutoff = 0.5f;
    bool double_sided = false;
};

struct GpuPart {
    int mesh = 0;             // index into GpuModel::meshes
    int material = -1;        // index into GpuModel::materials; -1: none (the renderer's or white)
    glm::mat4 to_model{1.f};  // the node's transform in the model
};

// The parts of one node and its subtree, with their bounds in the model's frame.
struct GpuParts {
    std::vector<GpuPart> parts;
    Vec3 bounds_min{0.f}, bounds_max{0.f};
    bool has_opaque = false, has_transparent = false;  // by the model's own materials
    bool stand_in = false;  // the node is not in the model: drawn as the stand-in box
};

struct GpuModel {
    std::vector<GpuMesh> meshes;
    std::vector<GpuMaterial> materials;
    GpuParts whole;
    std::map<std::string, GpuParts, std::less<>> nodes;  // by node name
    bool stand_in = false;  // the box shown for a mesh that could not be found or read
    const GpuModel* stand_in_box = nullptr;  // what an unknown node of this model draws

    // The whole model for an empty name; a node the model lacks logs once and draws the box.
    const GpuParts& parts_of(std::string_view node, std::string_view model_name);
};

class MeshCache {
public:
    MeshCache(std::filesystem::path content_dir, TextureCache& textures);
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    GpuModel& get(std::string_view name);
    // A mesh made by code under a name of its own (replaces one of the same name).
    GpuModel& put(std::string_view name, const MeshData& data);
    // A triangle list of the caller's own, and its release.
    GpuMesh upload_mesh(const std::vector<ModelVertex>& vertices, const std::vector<std::uint32_t>& indices) const {
        return upload(vertices, indices);
    }
    void release_mesh(GpuMesh& mesh) const;

private:
    GpuMesh upload(const std::vector<ModelVertex>& vertices, const std::vector<std::uint32_t>& indices,
                   const ModelPrimitive* skin = nullptr) const;
    GpuModel single(const MeshData& data) const;
    GpuModel from_model(const ModelData& model, const std::string& name) const;
    // Joins the whole model's parts that share a material into one mesh each (in the model's
    // frame), so a renderer of the whole model is one draw per material.
    void merge_by_material(const ModelData& model, const std::vector<int>& first_of_mesh, GpuModel& out) const;
    void release(GpuModel& m) const;
    std::optional<ModelData> find_file(std::string_view name, std::string& problem) const;

    std::filesystem::path models_dir_, meshes_dir_;
    TextureCache& textures_;
    std::map<std::string, GpuModel, std::less<>> models_;
    GpuModel box_;  // the stand-in
};

}  // namespace vt::window
