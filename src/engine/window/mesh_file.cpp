/*
 * Turns a mesh file into one MeshData by letting assimp read and simplify it, then appending each
 * triangle mesh of the scene and fixing the winding at the end. Where the assimp header is not
 * found at compile time, a second definition with the same signature reports failure, so callers
 * need no condition of their own.
 */
#include "engine/window/mesh_file.h"

#if __has_include(<assimp/Importer.hpp>)
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace vt::window {

std::optional<MeshData> load_mesh_file(const std::filesystem::path& file, std::string& error) {
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    // The importer owns the scene and frees it on return, so everything needed is copied into out.
    Assimp::Importer importer;
    // Pre-transforming bakes the node transforms into the vertices, which is why the loop below
    // can ignore the node tree. Sorting by type puts points and lines into meshes of their own,
    // which are then skipped.
    const aiScene* scene = importer.ReadFile(
        file.string(), aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices |
                           aiProcess_PreTransformVertices | aiProcess_SortByPType);
    if (!scene || !scene->mRootNode) {
        error = importer.GetErrorString();
        return std::nullopt;
    }
    MeshData out;
    for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
        const aiMesh* m = scene->mMeshes[mi];
        if (!(m->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        // Face indices count from 0 in each mesh: after 100 earlier vertices, index 3 becomes 103.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (unsigned v = 0; v < m->mNumVertices; ++v) {
            MeshVertex mv;
            mv.position = {m->mVertices[v].x, m->mVertices[v].y, m->mVertices[v].z};
            if (m->mNormals) mv.normal = {m->mNormals[v].x, m->mNormals[v].y, m->mNormals[v].z};
            if (m->mTextureCoords[0]) mv.uv = {m->mTextureCoords[0][v].x, m->mTextureCoords[0][v].y};
            out.vertices.push_back(mv);
        }
        for (unsigned f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            if (face.mNumIndices != 3) continue;
            for (unsigned k = 0; k < 3; ++k) out.indices.push_back(base + face.mIndices[k]);
        }
    }
    if (out.indices.empty()) {
        error = "no triangles in it";
        return std::nullopt;
    }
    // Runs last because it compares each triangle with the normals copied above.
    orient_triangles(out);
    return out;
}

}  // namespace vt::window

#else  // a build without assimp (the browser build): built-in meshes only

namespace vt::window {

std::optional<MeshData> load_mesh_file(const std::filesystem::path&, std::string& error) {
    error = "mesh files are not read in this build";
    return std::nullopt;
}

}  // namespace vt::window

#endif
