#pragma once
// Pictures packed into one texture: an index file names the atlas texture and, for each picture,
// its area in it, and every sprite of those names then draws that area of the atlas (the UI draws
// sub-rectangles). The index is JSON:
//   {"texture": "icons/atlas", "size": [1024, 512],
//    "sprites": {"icons/fire": [x, y, width, height], ...}}
// with areas in pixels from the texture's bottom-left corner. A file that is malformed, or an area
// outside the texture, is refused whole with its problem, and nothing changes.
#include <filesystem>
#include <string>

namespace vt {

class Assets;

// The icons' atlas index, below the content folder's textures.
inline constexpr const char* kIconAtlasIndex = "icons/atlas.json";

// Applies the index to the registry; false with `error` set when the file is refused.
bool apply_sprite_atlas(const std::filesystem::path& index_file, Assets& assets, std::string& error);

}  // namespace vt
