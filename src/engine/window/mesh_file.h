#pragma once
// Mesh files read with assimp (OBJ, glTF and the other formats it knows): every mesh of the file
// joined into one, in the file's coordinates taken as the world's (+X right, +Y up, +Z forward),
// with normals made where the file has none.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/window/mesh_data.h"

namespace vt::window {

// The file's triangles; nothing when it is missing, unreadable or holds no triangles (`error`
// then says why).
std::optional<MeshData> load_mesh_file(const std::filesystem::path& file, std::string& error);

}  // namespace vt::window
