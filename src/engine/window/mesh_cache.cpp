/*
 * Turns mesh names into vertex and index buffers on the GPU and remembers them by name. get()
 * looks in the cache, then among the built-in shapes, then in the content folder, and falls back
 * to a cube, so it always returns something drawable. put() stores or replaces a mesh under a
 * name, and later calls of get() find it first. All of it, destruction included, needs the GL
 * context current.
 */
#include "engine/window/mesh_cache.h"

#include <cstddef>

#include "engine/core/log.h"
#include "engine/window/gl.h"
#include "engine/window/mesh_file.h"

namespace vt::window {

MeshCache::MeshCache(std::filesystem::path content_dir)
    : meshes_dir_(content_dir.empty() ? std::filesystem::path() : content_dir / "meshes") {}

MeshCache::~MeshCache() {
    for (auto& [name, m] : meshes_) release(m);
}

GpuMesh MeshCache::upload(const MeshData& data) const {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    // Bound first, because the vertex array records the index buffer and the attribute layout set
    // below. Unbinding it at the end protects that record from later binds.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Locations 0, 1 and 2 are position, normal and uv; the shaders must use the same numbers.
    float_attribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    float_attribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    float_attribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    glBindVertexArray(0);
    m.index_count = static_cast<int>(data.indices.size());
    m.bounds_min = data.bounds_min();
    m.bounds_max = data.bounds_max();
    return m;
}

void MeshCache::release(GpuMesh& m) const {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = GpuMesh{};
}

const GpuMesh& MeshCache::put(std::string_view name, const MeshData& data) {
    auto it = meshes_.find(name);
    if (it == meshes_.end()) it = meshes_.emplace(std::string(name), GpuMesh{}).first;
    // Frees the old buffers before the entry is overwritten, as their ids would otherwise be lost.
    // A new entry has none to free.
    release(it->second);
    it->second = upload(data);
    return it->second;
}

const GpuMesh& MeshCache::get(std::string_view name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;

    std::optional<MeshData> data = builtin_mesh(name);
    std::string error;
    if (!data && !meshes_dir_.empty()) {
        const std::filesystem::path base = meshes_dir_ / std::string(name);
        // The bare name comes first, so "crate.glb" is found as given, while "crate" goes on to
        // crate.glb, crate.gltf and crate.obj. The first existing file ends the search, even if it
        // cannot be read.
        for (const char* ext : {"", ".glb", ".gltf", ".obj"}) {
            std::filesystem::path file = base;
            if (*ext) file += ext;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            data = load_mesh_file(file, error);
            if (!data) logf("mesh '{}' ({}) cannot be read: {}; drawn as a box", std::string(name), file.string(), error);
            break;
        }
        // An empty error means no file was tried, since a failed load has already been logged
        // above.
        if (!data && error.empty())
            logf("mesh '{}' is neither built in nor in {}; drawn as a box", std::string(name), meshes_dir_.string());
    } else if (!data) {
        logf("mesh '{}' is not built in and there is no content folder; drawn as a box", std::string(name));
    }
    const bool stand_in = !data;
    if (!data) data = builtin_mesh("cube");
    GpuMesh m = upload(*data);
    m.stand_in = stand_in;
    return meshes_.emplace(std::string(name), m).first->second;
}

}  // namespace vt::window
