#pragma once
// Scene and prefab files.
//
// A scene file (content/scenes/*.json, comments allowed) is {"name": ..., "objects": [object...]}.
// An object is
//   {"name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll] or [w, x, y, z], "scale": [x, y, z],
//    "components": [{"type": "Door", "enabled": true, "fields": {"speed": 3}}, ...],
//    "children": [object...]}
// with every key optional. A prefab file (content/prefabs/<name>.json) is one object. An object
// can instead be an instance of a prefab with overrides:
//   {"prefab": "Enemy", <any object key: overrides of the instance's root>,
//    "components": [{"type": "Health", "index": 0, "fields": {...}}      overrides a component
//                   {"type": "Marker", "add": true, "fields": {...}}],   adds one
//    "children": [object...],                                            added children
//    "overrides": {"Body/Head": {<object keys, components, children>}}}  below the root
// References name objects by paths of names from the file's top level ("Enemy/Body/Head"); a
// prefab's own references are resolved inside the prefab. {"prefab": "Blood"} in a reference
// names the template made from that prefab, for Instantiate.
//
// Loading is all or nothing: the whole tree is staged (parsed, created, fields set, references
// and bound calls resolved) outside the engine, and only a file without problems is then copied
// into the scene. Every problem names the file, the place (a JSON pointer) and what is wrong.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/reflect/problem.h"

namespace vt {

// What one scene or prefab file may take, far above any real map: a file larger than
// `max_file_bytes` is not read, and a file whose objects (prefab instances expanded, with their
// own prefabs) would number more than `max_objects` is refused before they are made. Both are a
// scene-file problem with the file and the place. Only regular files are read. Components
// (colliders among them) count against `max_components` as they are made.
struct SceneFileLimits {
    std::uintmax_t max_file_bytes = 64u << 20;
    std::size_t max_objects = 250'000;
    std::size_t max_components = 1'000'000;
};
// The limits in force; tools and tests may change them.
SceneFileLimits& scene_file_limits();

// A staged tree: standalone objects, outside any engine, ready to be copied into a scene.
class StagedScene {
public:
    std::string name;  // the file's "name"
    std::vector<std::shared_ptr<GameObject>> objects;  // creation order
    std::vector<GameObject*> roots;

    // Creates the objects in the scene being built with their components' designer state;
    // references between staged objects now point at the created ones. Only during a load (from
    // a build-list entry): elsewhere it logs a line and does nothing.
    void build(Engine& engine, Transform* parent = nullptr) const;
};

// The content folder: prefab files (parsed once) and the templates made from them. Own it
// through a shared_ptr: build-list entries keep it alive.
class ContentLibrary : public std::enable_shared_from_this<ContentLibrary> {
public:
    explicit ContentLibrary(std::filesystem::path content_dir);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    // Stages a scene file, or scene text labelled as a file; nullptr when there are problems.
    [[nodiscard]] std::shared_ptr<StagedScene> stage_scene_file(const std::filesystem::path& file, Problems& problems);
    [[nodiscard]] std::shared_ptr<StagedScene> stage_scene_text(std::string_view text, const std::string& file, Problems& problems);
    // Checks a prefab file on its own.
    [[nodiscard]] bool check_prefab_file(const std::filesystem::path& file, Problems& problems);

    // Loads a scene file into the engine (call it from a build-list entry). A file with problems
    // is refused whole with one log line; returns whether it loaded.
    [[nodiscard]] bool build_scene(const std::filesystem::path& file, Engine& engine);
    // A build-list entry that loads this file. The entry keeps the library alive.
    SceneDefinition definition(std::string name, std::filesystem::path file);

    // The template made from content/prefabs/<name>.json (made once); nullptr with a log line.
    GameObject* prefab(std::string_view name);
    // A copy of a prefab's template in the active scene (see Engine::instantiate).
    GameObject* instantiate(std::string_view prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    // The prefab whose template this object is the root of, or "".
    std::string template_name(const GameObject& root) const;

    // The file name used in problems for a prefab.
    std::filesystem::path prefab_path(std::string_view name) const;

private:
    friend class SceneStager;
    struct PrefabDoc;
    const PrefabDoc& prefab_doc(const std::string& name);
    GameObject* template_for(const std::string& name, Problems& problems);
    // How many objects a prefab makes with its instances expanded (capped just above the limit).
    std::size_t expanded_size(const std::string& name, std::vector<std::string>& open);
    std::size_t expanded_size(const nlohmann::json& node, std::vector<std::string>& open, int depth);

    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<PrefabDoc>, std::less<>> docs_;
    std::map<std::string, GameObject*, std::less<>> templates_;
    std::map<std::string, std::size_t, std::less<>> expanded_sizes_;  // objects per prefab, instances expanded
    std::vector<std::shared_ptr<GameObject>> template_objects_;
};

// The problem of text that is not JSON, from the parser's message ("line L, column C" its place).
Problem json_text_problem(const std::string& file, std::string parser_message);
// Parses JSON with comments; on malformed text adds one problem ("line L, column C").
[[nodiscard]] bool parse_json_text(std::string_view text, const std::string& file, nlohmann::json& out, Problems& problems);
// Reads a content file whole: a missing or unreadable file, one that is not a regular file (a
// device, a pipe, a folder) or one above the size limit is one problem.
[[nodiscard]] bool read_content_file(const std::filesystem::path& file, std::string& out, Problems& problems);
// Reads a file and parses it; the problems of read_content_file, or of the text.
[[nodiscard]] bool read_json_file(const std::filesystem::path& file, nlohmann::json& out, Problems& problems);
// The one line logged when a file is refused.
std::string refusal_line(const std::string& what, const Problems& problems);
// Prefab names are paths of files in content/prefabs without ".json" ("Door", "combat/Arrow"):
// folder and file names of letters, digits, ' ', '_', '-', '.', joined by '/', none empty and
// none starting with '.' or ' ' (so no name leads out of the folder).
[[nodiscard]] bool valid_prefab_name(std::string_view name);
// The prefab name of a file inside a content folder's prefabs/ ("" for a file outside it).
std::string prefab_name_of(const std::filesystem::path& content_dir, const std::filesystem::path& file);

}  // namespace vt
