#pragma once
// A scene's navigation mesh built ahead of time ("vantage bake") and stored beside the scene file,
// named by the hash of the geometry and settings it was built from (NavMeshBuilder::hash):
// scenes/map2.json -> scenes/map2.<16 hex digits>.nav. A scene whose marked geometry depends on
// what the game sets up before it loads (the weather, the mode) has one file per variant. The
// file holds Detour's tile data as the build made it, the hash again and a checksum of the rest.
// A load whose scene gives a hash with a sound file reads it instead of building.
//
// The file, in the machine's byte order: "VTNAVMSH", the format version (u32), the input hash
// (u64), the checksum (u64, FNV-1a of everything after it), the mesh's origin (3 floats), tile
// width and height (floats), most tiles and most polygons per tile (i32), the tile count (u32),
// then each tile as its size (u32) and its bytes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh.h"

namespace vt {

// Where the baked mesh of a scene file for geometry of this hash lies.
std::filesystem::path baked_nav_path(const std::filesystem::path& scene_file, std::uint64_t hash);
// The baked meshes lying beside a scene file, in name order.
std::vector<std::filesystem::path> baked_nav_files(const std::filesystem::path& scene_file);

// Writes the mesh with the hash it was built from; false and the reason when it cannot.
[[nodiscard]] bool write_baked_nav_mesh(const std::filesystem::path& file, const NavMesh& mesh, std::uint64_t hash,
                                        std::string& error);

enum class BakedNavRead : std::uint8_t {
    loaded,   // the mesh is in `out`
    missing,  // no file
    stale,    // a sound file built from other geometry or settings (misnamed)
    refused,  // damaged, cut short or doctored: `why` says how
};

// Reads the baked mesh if it was built from `hash`. The whole file is checked before any of it is
// used; nothing of a refused file is kept.
BakedNavRead read_baked_nav_mesh(const std::filesystem::path& file, std::uint64_t hash, std::unique_ptr<NavMesh>& out,
                                 std::string& why);

// The hash stored in a sound baked file (for the bake's check); false when there is none to read.
[[nodiscard]] bool baked_nav_hash(const std::filesystem::path& file, std::uint64_t& hash, std::string& why);

}  // namespace vt
