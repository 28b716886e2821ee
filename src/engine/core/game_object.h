#pragma once
// An object of a scene: a name, a tag, a layer, an active flag and an ordered list of components,
// of which the first is always its transform.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"

namespace vt {

class Scene;
class Engine;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layers are 0..31; anything else is refused with a log line.
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    bool destroy_pending() const { return destroy_pending_; }

    // Adds a component. On an object that is active outside a scene load it is created (and
    // enabled) at once; its first-frame callback runs before its first per-frame step.
    template <class T, class... Args>
    T* add_component(Args&&... args);
    Component* add_component(const TypeInfo& type);
    // Adds a copy of a component of another object, made by its type's registered copy, with the
    // source's enabled flag. A type without a registered copy: nullptr, nothing added.
    Component* add_copy_of(const Component& source);

    template <class T>
    T* get_component() const;
    Component* get_component(std::string_view type_name) const;
    template <class T>
    void get_components(std::vector<T*>& out) const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // The callbacks that some component of this object overrides (see CallbackBit).
    std::uint32_t callbacks() const { return callbacks_; }

    // Calls a named operation on every component of this object that has it (zero or one
    // argument); no receiver is required. Inactive objects receive nothing.
    void send_message(std::string_view operation, const Value& arg = {});
    // The same on this object and every descendant.
    void broadcast_message(std::string_view operation, const Value& arg = {});

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    void attach(std::shared_ptr<Component> c, const TypeInfo& type);
    template <class T>
    static void collect_in_children(const Transform& t, std::vector<T*>& out, bool include_inactive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool destroy_pending_ = false;
    bool survives_loads_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    std::uint32_t callbacks_ = 0;
};

// Appends `root` and its descendants, depth first in child order.
void collect_tree(GameObject& root, std::vector<GameObject*>& out);

template <class T, class... Args>
T* GameObject::add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from vt::Component");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its transform");
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), TypeRegistry::instance().ensure<T>());
    return raw;
}

template <class T>
T* GameObject::get_component() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::get_components(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
void GameObject::collect_in_children(const Transform& t, std::vector<T*>& out, bool include_inactive) {
    GameObject& o = t.game_object();
    if (!include_inactive && !o.active_in_hierarchy()) return;
    o.get_components(out);
    for (Transform* c : t.children()) collect_in_children(*c, out, include_inactive);
}

template <class T>
void GameObject::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
    collect_in_children(*transform_, out, include_inactive);
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    std::vector<T*> found;
    get_components_in_children(found, include_inactive);
    return found.empty() ? nullptr : found.front();
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->game_object().get_component<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::get_component() const {
    return owner_ ? owner_->get_component<T>() : nullptr;
}

}  // namespace vt
