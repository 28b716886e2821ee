/*
 * Turns mesh names into vertex arrays, index buffers and materials on the GPU and keeps them in a
 * map. get() tries the map, then the built-in primitives, then a model file, and ends with a box,
 * so the caller has something to draw in each case. from_model() uploads a file's primitives,
 * lists them as parts of the whole and of the named nodes, and has merge_by_material() join the
 * whole's parts. Map entries keep their place, so references handed out stay valid as names are
 * added. The GL context must be current, for the destructor too.
 */
#include "engine/window/mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/window/gl.h"
#include "engine/window/texture_cache.h"

namespace vt::window {
namespace {

// The caller pushes the primitive's part before this call: a list of exactly one part is how the
// first vertex is known. That vertex replaces the default zero bounds, which would otherwise pull
// the origin into a model lying away from it.
void grow(GpuParts& parts, const glm::mat4& to_model, const std::vector<ModelVertex>& vertices) {
    for (const ModelVertex& v : vertices) {
        const Vec3 p = Vec3(to_model * Vec4(v.position, 1.f));
        if (parts.parts.size() == 1 && &v == &vertices.front()) {
            parts.bounds_min = parts.bounds_max = p;
        } else {
            parts.bounds_min = glm::min(parts.bounds_min, p);
            parts.bounds_max = glm::max(parts.bounds_max, p);
        }
    }
}

// glTF colours are linear; the renderer works in the display's (sRGB) values, as every material
// and texture of the game is written.
float to_display(float linear) {
    // Values outside 0..1 are cut, so an emissive factor of 3 becomes 1. Within the range 0.5
    // gives 1.055 * 0.749 - 0.055 = 0.735.
    linear = std::clamp(linear, 0.f, 1.f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.f / 2.4f) - 0.055f;
}
Vec3 to_display(const Vec3& c) { return {to_display(c.r), to_display(c.g), to_display(c.b)}; }

std::vector<ModelVertex> model_vertices(const MeshData& data) {
    std::vector<ModelVertex> out(data.vertices.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {data.vertices[i].position, data.vertices[i].normal, data.vertices[i].uv, Vec4(1.f)};
    return out;
}

}  // namespace

// A missing name is stored with its box, so the next call finds it and does not log again. The
// copied part's mesh index counts in the box's own mesh list, so a caller must look at `stand_in`
// before it indexes `meshes`.
const GpuParts& GpuModel::parts_of(std::string_view node, std::string_view model_name) {
    if (node.empty() || stand_in) return whole;
    if (auto it = nodes.find(node); it != nodes.end()) return it->second;
    logf("model '{}' has no node '{}'; drawn as a box", std::string(model_name), std::string(node));
    GpuParts box = stand_in_box ? stand_in_box->whole : GpuParts{};
    box.stand_in = true;
    return nodes.emplace(std::string(node), std::move(box)).first->second;
}

// single() points each model's `stand_in_box` at the member `box_`, which holds because the cache
// cannot be copied. An empty content folder leaves both paths empty, and get() then skips the file
// search.
MeshCache::MeshCache(std::filesystem::path content_dir, TextureCache& textures)
    : models_dir_(content_dir.empty() ? std::filesystem::path() : content_dir / "models"),
      meshes_dir_(content_dir.empty() ? std::filesystem::path() : content_dir / "meshes"),
      textures_(textures) {
    box_ = single(*builtin_mesh("cube"));
    box_.stand_in = true;
    box_.whole.stand_in = true;
}

MeshCache::~MeshCache() {
    for (auto& [name, m] : models_) release(m);
    release(box_);
}

// The skin is used when it has one joint set and one weight set per vertex; with other sizes the
// mesh is uploaded unskinned.
GpuMesh MeshCache::upload(const std::vector<ModelVertex>& vertices, const std::vector<std::uint32_t>& indices,
                          const ModelPrimitive* skin) const {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The bound vertex array stores this binding, so a draw finds its indices through the vertex
    // array. Unbinding it at the end keeps later index buffers out of this mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    float_attribute(0, 3, sizeof(ModelVertex), offsetof(ModelVertex, position));
    float_attribute(1, 3, sizeof(ModelVertex), offsetof(ModelVertex, normal));
    float_attribute(2, 2, sizeof(ModelVertex), offsetof(ModelVertex, uv));
    float_attribute(3, 4, sizeof(ModelVertex), offsetof(ModelVertex, color));
    if (skin && skin->joints.size() == vertices.size() && skin->weights.size() == vertices.size()) {
        // Joint indices as floats (exact below 2^24), beside their weights.
        std::vector<Vec4> attrs(vertices.size() * 2);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            attrs[i * 2] = Vec4(skin->joints[i]);
            attrs[i * 2 + 1] = skin->weights[i];
        }
        glGenBuffers(1, &m.skin_vbo);
        // Two Vec4 per vertex, joints then weights: the stride is 32 bytes and the weights start
        // at byte 16. The buffer is bound before attributes 11 and 12 are described, so they read
        // from it while 0..3 keep the first buffer.
        glBindBuffer(GL_ARRAY_BUFFER, m.skin_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(attrs.size() * sizeof(Vec4)), attrs.data(), GL_STATIC_DRAW);
        float_attribute(11, 4, 2 * sizeof(Vec4), 0);  // after the per-instance matrices (4..10)
        float_attribute(12, 4, 2 * sizeof(Vec4), sizeof(Vec4));
        m.skinned = true;
    }
    glBindVertexArray(0);
    m.index_count = static_cast<int>(indices.size());
    return m;
}

GpuModel MeshCache::single(const MeshData& data) const {
    GpuModel m;
    m.meshes.push_back(upload(model_vertices(data), data.indices));
    m.whole.parts.push_back({0, -1, glm::mat4(1.f)});
    m.whole.bounds_min = data.bounds_min();
    m.whole.bounds_max = data.bounds_max();
    m.whole.has_opaque = true;
    m.stand_in_box = &box_;
    return m;
}

GpuModel MeshCache::from_model(const ModelData& model, const std::string& name) const {
    GpuModel out;
    out.stand_in_box = &box_;
    std::vector<unsigned> images(model.images.size(), 0);
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        std::string error;
        if (auto img = decode_image(model.images[i].bytes, error))
            images[i] = textures_.put(name + "#image" + std::to_string(i), *img).id;
        else
            logf("model '{}': picture {} cannot be read ({}); drawn untextured", name, i, error);
    }
    for (const ModelMaterial& mat : model.materials) {
        GpuMaterial g;
        g.base_color = Color(to_display(Vec3(mat.base_color)), mat.base_color.a);
        g.texture = mat.base_color_texture >= 0 ? images[static_cast<std::size_t>(mat.base_color_texture)] : 0;
        g.emissive = to_display(mat.emissive);
        g.alpha_mode = mat.alpha_mode;
        g.alpha_cutoff = mat.alpha_cutoff;
        g.double_sided = mat.double_sided;
        out.materials.push_back(g);
    }
    // Every primitive uploaded once; a node's parts refer to them.
    std::vector<int> first_of_mesh(model.meshes.size(), 0);
    for (std::size_t mi = 0; mi < model.meshes.size(); ++mi) {
        // Meshes of two and three primitives get 0 and 2 here, so primitive 1 of the second mesh
        // is uploaded mesh 3.
        first_of_mesh[mi] = static_cast<int>(out.meshes.size());
        for (const ModelPrimitive& p : model.meshes[mi].primitives) {
            std::vector<ModelVertex> vertices = p.vertices;
            // Converted in a copy: the file data keeps its linear colours, and merge_by_material()
            // converts them itself when it reads them again.
            for (ModelVertex& v : vertices) v.color = Vec4(to_display(Vec3(v.color)), v.color.a);
            out.meshes.push_back(upload(vertices, p.indices, p.joints.empty() ? nullptr : &p));
        }
    }
    const auto add_node = [&](GpuParts& parts, int node) {
        const ModelNode& n = model.nodes[static_cast<std::size_t>(node)];
        if (n.mesh < 0) return;
        const glm::mat4 to_model = model.node_to_model(node);
        const auto& prims = model.meshes[static_cast<std::size_t>(n.mesh)].primitives;
        for (std::size_t pi = 0; pi < prims.size(); ++pi) {
            parts.parts.push_back({first_of_mesh[static_cast<std::size_t>(n.mesh)] + static_cast<int>(pi), prims[pi].material, to_model});
            grow(parts, to_model, prims[pi].vertices);
            if (!prims[pi].joints.empty()) {
                // A skinned figure moves out of its rest pose (it lies down): bounds for any pose.
                const float reach = std::max(parts.bounds_max.y, 1.f);
                // A figure 1.8 high gets x and z from -1.8 to 1.8 and y from 0 to 1.8. With the
                // rest bounds alone it could be culled while a pose still has it in view.
                parts.bounds_min = glm::min(parts.bounds_min, Vec3(-reach, 0.f, -reach));
                parts.bounds_max = glm::max(parts.bounds_max, Vec3(reach, reach, reach));
            }
            const bool blend = prims[pi].material >= 0 &&
                               model.materials[static_cast<std::size_t>(prims[pi].material)].alpha_mode == AlphaMode::blend;
            (blend ? parts.has_transparent : parts.has_opaque) = true;
        }
    };
    for (int root : model.roots)
        for (int node : model.subtree(root)) add_node(out.whole, node);
    // Runs once the whole's parts are listed. It appends meshes and moves none, so `first_of_mesh`
    // stays right for the named nodes below, whose parts remain separate primitives.
    merge_by_material(model, first_of_mesh, out);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const std::string& node_name = model.nodes[i].name;
        if (node_name.empty() || out.nodes.count(node_name)) continue;  // the first of a name
        GpuParts& parts = out.nodes[node_name];
        for (int node : model.subtree(static_cast<int>(i))) add_node(parts, node);
        // Nothing to draw below this node: its bounds shrink to its own position.
        if (parts.parts.empty()) parts.bounds_min = parts.bounds_max = Vec3(model.node_to_model(static_cast<int>(i))[3]);
    }
    return out;
}

// The first part not yet joined gathers the later parts of its material, and the joined part takes
// its place in the list. The whole's bounds and opaque and transparent flags stay as they were.
void MeshCache::merge_by_material(const ModelData& model, const std::vector<int>& first_of_mesh, GpuModel& out) const {
    // Which file primitive each uploaded mesh came from.
    std::vector<const ModelPrimitive*> source(out.meshes.size(), nullptr);
    for (std::size_t mi = 0; mi < model.meshes.size(); ++mi)
        for (std::size_t pi = 0; pi < model.meshes[mi].primitives.size(); ++pi)
            source[static_cast<std::size_t>(first_of_mesh[mi]) + pi] = &model.meshes[mi].primitives[pi];
    // A part joins its material's mesh unless it is skinned (posed by its bones) or mirrored
    // (its triangles would turn round); the rest stay parts of their own.
    const auto joins = [&](const GpuPart& p) {
        // A mirroring scale such as (-1, 1, 1) has determinant -1. The strict test also leaves out
        // a flattened part with determinant 0, whose matrix has no inverse for the normals below.
        return !out.meshes[static_cast<std::size_t>(p.mesh)].skinned && glm::determinant(glm::mat3(p.to_model)) > 0.f;
    };
    std::vector<GpuPart> parts;
    std::vector<bool> done(out.whole.parts.size(), false);
    for (std::size_t i = 0; i < out.whole.parts.size(); ++i) {
        if (done[i]) continue;
        const GpuPart& first = out.whole.parts[i];
        if (!joins(first)) {
            parts.push_back(first);
            continue;
        }
        std::vector<std::size_t> group;
        for (std::size_t j = i; j < out.whole.parts.size(); ++j)
            if (!done[j] && out.whole.parts[j].material == first.material && joins(out.whole.parts[j])) group.push_back(j);
        // Alone in its material: it keeps its own mesh and transform, which spares a second
        // upload.
        if (group.size() == 1) {
            parts.push_back(first);
            done[i] = true;
            continue;
        }
        std::vector<ModelVertex> vertices;
        std::vector<std::uint32_t> indices;
        for (std::size_t j : group) {
            done[j] = true;
            const GpuPart& p = out.whole.parts[j];
            const ModelPrimitive& prim = *source[static_cast<std::size_t>(p.mesh)];
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(p.to_model)));
            // Indices count from their primitive's first vertex: after 24 vertices, index 3 of the
            // next primitive becomes 27.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (ModelVertex v : prim.vertices) {
                v.position = Vec3(p.to_model * Vec4(v.position, 1.f));
                const Vec3 n = normal * v.normal;
                // Normalising a near-zero vector would divide by about zero, so the file's normal
                // is kept.
                v.normal = glm::length(n) > 1e-8f ? glm::normalize(n) : v.normal;
                v.color = Vec4(to_display(Vec3(v.color)), v.color.a);
                vertices.push_back(v);
            }
            for (std::uint32_t k : prim.indices) indices.push_back(base + k);
        }
        // The index is taken before the mesh is pushed and names the slot the push fills. The
        // transform is the identity because the vertices are in the model's frame by now.
        parts.push_back({static_cast<int>(out.meshes.size()), first.material, glm::mat4(1.f)});
        out.meshes.push_back(upload(vertices, indices));
    }
    out.whole.parts = std::move(parts);
}

// Resetting the handles to 0 makes a second release of the same mesh do nothing.
void MeshCache::release_mesh(GpuMesh& g) const {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.skin_vbo) glDeleteBuffers(1, &g.skin_vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
}

void MeshCache::release(GpuModel& m) const {
    for (GpuMesh& g : m.meshes) release_mesh(g);
    m = GpuModel{};
}

// The old GL objects are deleted before the entry is overwritten, else their handles would be
// lost. The entry keeps its address, but pointers into its old `meshes` no longer hold.
GpuModel& MeshCache::put(std::string_view name, const MeshData& data) {
    auto it = models_.find(name);
    if (it == models_.end()) it = models_.emplace(std::string(name), GpuModel{}).first;
    release(it->second);
    it->second = single(data);
    return it->second;
}

// The first regular file found decides: if it cannot be read or holds no meshes, the search stops
// with that problem and does not try another ending or folder.
std::optional<ModelData> MeshCache::find_file(std::string_view name, std::string& problem) const {
    for (const std::filesystem::path& dir : {models_dir_, meshes_dir_}) {
        const std::filesystem::path base = dir / std::string(name);
        for (const char* ext : {"", ".glb", ".gltf"}) {
            std::filesystem::path file = base;
            // Appended, not replaced: "crate.v2" is looked for as "crate.v2.glb".
            if (*ext) file += ext;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::string error;
            std::optional<ModelData> data = load_model(file, error);
            if (!data) problem = file.string() + " cannot be read: " + error;
            else if (data->meshes.empty()) problem = file.string() + " holds no meshes";
            else return data;
            return std::nullopt;
        }
    }
    problem = "it is neither built in nor in " + models_dir_.string();
    return std::nullopt;
}

// A built-in name wins over a file of the same name. A failed name is stored too, so it is
// searched for and logged once.
GpuModel& MeshCache::get(std::string_view name) {
    if (auto it = models_.find(name); it != models_.end()) return it->second;
    if (std::optional<MeshData> data = builtin_mesh(name)) return models_.emplace(std::string(name), single(*data)).first->second;
    std::string problem = "there is no content folder";
    if (!models_dir_.empty()) {
        if (std::optional<ModelData> model = find_file(name, problem)) {
            const std::string key(name);
            return models_.emplace(key, from_model(*model, key)).first->second;
        }
    }
    logf("mesh '{}': {}; drawn as a box", std::string(name), problem);
    // Uploaded anew, not copied from `box_`: the entry releases its own GL objects, and shared
    // handles would be deleted twice.
    GpuModel box = single(*builtin_mesh("cube"));
    box.stand_in = true;
    box.whole.stand_in = true;
    return models_.emplace(std::string(name), std::move(box)).first->second;
}

}  // namespace vt::window
