#pragma once
// The game's build list: content/build_list.json maps build indices, in order, to scene files:
//   {"scenes": [{"name": "Loading", "file": "scenes/loading.json"}, ...]}
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/reflect/problem.h"

namespace vt {

class ContentLibrary;

// The entries, each loading its scene file through one shared library. Problems with the list
// itself are added to `problems` and give an empty result.
[[nodiscard]] std::vector<SceneDefinition> load_build_list(const std::filesystem::path& content_dir, Problems& problems);
// The same, logging the problems in one line.
[[nodiscard]] std::vector<SceneDefinition> scene_build_list(const std::filesystem::path& content_dir);

// The content folder: $VT_CONTENT_DIR, else the nearest "content" folder holding build_list.json
// above the working directory or above the executable; empty when none is found.
std::filesystem::path find_content_dir();

}  // namespace vt
