#pragma once
// A loaded scene: its objects in creation order. Scenes are made by the engine from the build list.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class GameObject;
class Engine;

class Scene {
public:
    Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }
    // The file the scene was loaded from (empty for scenes built by code); what belongs to the
    // scene's file, such as its baked navigation mesh, is found beside it.
    const std::string& source_file() const { return source_file_; }
    void set_source_file(std::string file) { source_file_ = std::move(file); }

    // Every object of the scene in creation order (children included).
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    void root_objects(std::vector<GameObject*>& out) const;
    // First object with this name, active only or including inactive ones.
    GameObject* find(std::string_view name, bool include_inactive = false) const;

private:
    friend class Engine;
    std::string name_;
    std::string source_file_;
    int build_index_;
    std::vector<std::shared_ptr<GameObject>> objects_;
};

// An entry of the build list: how to fill a fresh scene. The scene-file loader supplies these
// from data; code and tests can build scenes directly.
struct SceneDefinition {
    std::string name;
    std::function<void(Scene&, Engine&)> build;
};

}  // namespace vt
