#pragma once
// The staging step of scene loading (the loader's own header): a scene or prefab document becomes
// standalone object trees outside any engine, every problem collected, before anything reaches a
// scene. Used by ContentLibrary only.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/problem.h"
#include "engine/reflect/scene_loader.h"

namespace vt {

// Deep enough for any real hierarchy, shallow enough that the staging's recursion is safe.
constexpr int kMaxDepth = 200;

// A prefab file as read once: its document, or why it cannot be used.
struct ContentLibrary::PrefabDoc {
    bool ok = false;
    bool missing = false;
    std::string file;
    Json json;
    Problems problems;
};

// Builds standalone object trees from scene data: first the structure of a file (objects,
// components, prefab instances with their overrides), then the fields of its components, so
// that references may point forwards.
class SceneStager final : public ReadContext {
public:
    SceneStager(ContentLibrary& lib, Problems& problems, std::vector<std::shared_ptr<GameObject>>& world)
        : lib_(lib), problems_(problems), world_(world) {}

    // A scene document read whole.
    void stage_scene(const Json& doc, const std::string& file, StagedScene& out);
    // A scene file's text read as a stream: each top-level object is made into a document of its
    // own, staged and dropped before the next is read, and the "fields" of components stay text
    // until the fields pass parses them one at a time; so a load holds no whole document and its
    // cost per object does not grow with the file. The same problems as a whole read, in the same
    // order. False (with one problem) when the text is not JSON.
    bool stage_scene_text(std::string_view text, const std::string& file, StagedScene& out);

    // One prefab document as a tree under `parent`; `before_fields` sees the root once the
    // structure stands (templates register themselves there, so that they may refer to themselves).
    GameObject* stage_prefab(const std::string& name, const Json& doc, const std::string& file, GameObject* parent,
                             int depth, const std::function<void(GameObject*)>& before_fields = {});
    void problem(const JsonLoc& at, std::string message) override;
    GameObject* find_path(const JsonLoc& at, std::string_view path) override;
    GameObject* prefab_template(const JsonLoc& at, std::string_view name) override;

private:
    friend class SceneStream;
    using Keys = std::span<const std::string_view>;
    // Fields of one component, read once the file's structure stands: a value of a document, or
    // (fields == nullptr) a piece of the file's text.
    struct Job {
        Component* component;
        const Json* fields;
        std::size_t text_piece;
        std::string where;
    };
    struct TextPiece {
        std::size_t begin, end;
    };
    // Objects by name below one parent (or at a file's top level): the first and how many.
    using NameIndex = std::unordered_map<std::string_view, std::pair<GameObject*, int>>;
    struct File {
        std::string name;
        std::vector<GameObject*> roots;
        std::vector<Job> jobs;
        NameIndex root_index;
        bool root_indexed = false;
        std::string_view text;             // a streamed file's text
        std::vector<TextPiece> pieces;     // and its components' fields in it
    };
    static constexpr std::size_t kIndexFrom = 8;  // fewer siblings are searched in place

    ContentLibrary& lib_;
    Problems& problems_;
    std::vector<std::shared_ptr<GameObject>>& world_;
    File* file_ = nullptr;
    std::vector<std::string> stack_;  // prefabs being instanced, for cycles
    std::size_t made_ = 0;            // objects made so far, against the file's limit
    std::size_t components_made_ = 0; // and components
    bool over_limit_ = false;
    // Names do not change while fields are read, so paths may use indices then.
    bool indexing_ = false;
    std::unordered_map<const GameObject*, NameIndex> child_index_;
    const NameIndex* index_of(const GameObject* parent);
    bool check_keys(const Json& j, const JsonLoc& at, Keys keys);

    // The prefab's document, after checking its name; nullptr after a reported problem.
    const ContentLibrary::PrefabDoc* usable_doc(const JsonLoc& at, std::string_view name);

    // Follows a path of names from the file's top level (from == nullptr) or from an object.
    GameObject* walk(GameObject* from, std::string_view path, std::string_view full, const JsonLoc& at);

    // Whether `more` objects still fit in the file's limit; past it, one problem here and the
    // staging stops making objects.
    [[nodiscard]] bool room_for(std::size_t more, const JsonLoc& at);
    [[nodiscard]] bool room_for_component(const JsonLoc& at);
    GameObject* make(GameObject* parent);
    GameObject* stage_node(const Json& j, const JsonLoc& at, GameObject* parent, int depth);
    void stage_top_object(const Json& j, std::size_t index);
    GameObject* stage_instance(const Json& j, const JsonLoc& at, GameObject* parent, int depth);
    void stage_children(GameObject& o, const Json& j, const JsonLoc& at, int depth);
    void apply_props(GameObject& o, const Json& j, const JsonLoc& at);
    void stage_components(GameObject& o, const Json& j, const JsonLoc& at, bool overriding);
    void run_jobs(File& f);
};

}  // namespace vt
