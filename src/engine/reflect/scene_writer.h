#pragma once
// Writes objects back as scene data, in the form the loader reads: names, tags, layers, active
// flags, transforms, and components with the fields that differ from the type's defaults.
// References are written as paths inside the written trees, or as {"prefab": name} for the
// library's templates; a target the file cannot name uniquely is reported and written as null.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"
#include "engine/reflect/problem.h"

namespace vt {

class ContentLibrary;

// {"objects": [...]} for these root objects (a scene file).
nlohmann::json write_scene(const std::vector<GameObject*>& roots, Problems& problems,
                           const ContentLibrary* library = nullptr);
// One object tree (a prefab file).
nlohmann::json write_object(const GameObject& root, Problems& problems, const ContentLibrary* library = nullptr);

}  // namespace vt
