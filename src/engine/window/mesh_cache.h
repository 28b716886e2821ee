#pragma once
// Meshes on the GPU by name, made on first use: a built-in primitive (mesh_data.h), else the file
// content/meshes/<name> (as named, or with .glb, .gltf or .obj added). A name that finds nothing,
// or a file that cannot be read, logs one line naming it and draws as the stand-in box.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/window/mesh_data.h"

namespace vt::window {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int index_count = 0;
    bool stand_in = false;  // the box shown for a mesh that could not be found or read
    Vec3 bounds_min{0.f}, bounds_max{0.f};
};

class MeshCache {
public:
    explicit MeshCache(std::filesystem::path content_dir);
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    const GpuMesh& get(std::string_view name);
    // A mesh made by code under a name of its own (replaces one of the same name).
    const GpuMesh& put(std::string_view name, const MeshData& data);

private:
    GpuMesh upload(const MeshData& data) const;
    void release(GpuMesh& m) const;

    std::filesystem::path meshes_dir_;
    std::map<std::string, GpuMesh, std::less<>> meshes_;
};

}  // namespace vt::window
