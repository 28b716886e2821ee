#pragma once
// The engine: scenes, objects, the frame loop and time; delayed calls and routines are kept by its
// scheduler (scheduler.h). One engine is the current one at a time (tests make their own);
// `engine()` reaches it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace vt {

class Engine {
public:
    // The build list is empty until the game sets one.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    // --- systems -----------------------------------------------------------------------------
    template <class T, class... Args>
    T& add_system(Args&&... args);
    template <class T>
    T* system() const;

    // --- build list and scenes ---------------------------------------------------------------
    void set_build_list(std::vector<SceneDefinition> list) { build_list_ = std::move(list); }
    const std::vector<SceneDefinition>& build_list() const { return build_list_; }
    // Loads now (before the first frame, or from tools). Out of range: a log line, nothing else.
    bool load_scene_now(int build_index);
    // Requests a full load at the end of this frame. Out of range: a log line, nothing else.
    bool load_scene(int build_index);
    Scene* active_scene() const { return active_.get(); }
    int active_scene_index() const { return active_ ? active_->build_index() : -1; }
    // The scene holding the objects that survive loads.
    Scene& persistent_scene() { return *persistent_; }
    // The active scene first, then the persistent one.
    void loaded_scenes(std::vector<Scene*>& out) const;
    bool loading() const { return building_ > 0; }

    // --- objects -----------------------------------------------------------------------------
    // A new active object in the active scene (or the scene being built).
    GameObject& create_object(std::string name = "GameObject", Transform* parent = nullptr);
    // Copies an object tree: components by their registered copy, references into the tree
    // pointed at the copy. The copy is placed at a position and rotation (world).
    GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    // Deferred to the end of the frame; with a delay, at the end of the frame in which it is due.
    void destroy(GameObject* object, float delay_seconds = 0);
    void destroy(Component* component, float delay_seconds = 0);
    void dont_destroy_on_load(GameObject& object);

    // Searches of the loaded scenes, in creation order.
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const;
    template <class T>
    void find_objects_of_type(std::vector<T*>& out, bool include_inactive = false) const;
    GameObject* find(std::string_view name, bool include_inactive = false) const;
    GameObject* find_with_tag(std::string_view tag) const;
    void find_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
    // Raised, in every engine alike, whenever an object or a component may have become findable
    // (created, activated, added): a search that found nothing stays true until it changes.
    static std::uint64_t findable_version() { return findable_version_; }

    // --- frames --------------------------------------------------------------------------------
    void step(double real_dt);
    Time& time() { return time_; }
    // Asks the frame loop to stop after this frame (the quit of the application).
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    const Time& time() const { return time_; }

    // --- delayed calls and routines (see Component::invoke, Behaviour::start_routine) ---------
    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }
    std::size_t pending_invokes() const { return scheduler_.pending_invokes(); }
    std::size_t running_routines() const { return scheduler_.running_routines(); }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    struct Impl;
    std::unique_ptr<Impl> impl_;

    void activate(GameObject& object);              // active in the hierarchy now
    void deactivate(GameObject& object);            // no longer active in the hierarchy
    void component_added(GameObject& object, Component& c);
    void behaviour_enabled_changed(Behaviour& b);
    void refresh_hierarchy(GameObject& object);     // after set_active / set_parent
    bool in_build_list(int build_index) const;  // false with a log line
    void do_load(int build_index);
    void unload(Scene& scene);
    void destroy_tree_now(GameObject& root);
    void destroy_component_now(Component& c);
    void teardown(Component& c);
    void run_starts();
    void end_of_frame();
    void add_system_ptr(std::type_index type, std::unique_ptr<EngineSystem> s);
    EngineSystem* system_ptr(std::type_index type) const;

    Time time_;
    Scheduler scheduler_{time_};
    std::vector<SceneDefinition> build_list_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_scene_ = nullptr;
    int building_ = 0;
    // The children being walked by refresh_hierarchy, every level's after its parent's: the list
    // keeps its room, so that switching objects on and off in play allocates nothing.
    std::vector<Transform*> refresh_stack_;
    bool quit_requested_ = false;
    Engine* previous_ = nullptr;
    static inline std::uint64_t findable_version_ = 0;
};

// The current engine (the last one constructed that still lives).
Engine& engine();
inline Time& time() { return engine().time(); }

template <class T, class... Args>
T& Engine::add_system(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    add_system_ptr(std::type_index(typeid(T)), std::move(s));
    return ref;
}

template <class T>
T* Engine::system() const {
    return static_cast<T*>(system_ptr(std::type_index(typeid(T))));
}

template <class T>
void Engine::find_objects_of_type(std::vector<T*>& out, bool include_inactive) const {
    // The loaded scenes (see loaded_scenes) named without a list, so that a search into a list
    // that keeps its storage allocates nothing.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& o : s->objects())
            if ((include_inactive || o->active_in_hierarchy()) && !o->destroy_pending()) {
                for (const auto& c : o->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
}

template <class T>
T* Engine::find_object_of_type(bool include_inactive) const {
    // Scene singletons search on every call while their scene has none: such a search allocates
    // nothing.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& o : s->objects())
            if ((include_inactive || o->active_in_hierarchy()) && !o->destroy_pending())
                for (const auto& c : o->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Scene-wide singleton: the cached instance, searched again among the active objects of the loaded
// scenes when the cache is empty or its object was destroyed. The result may be absent; a search
// that found none is not repeated until an object or component may have become findable.
template <class T>
class SceneSingleton {
public:
    static T* instance() {
        if (T* t = cached_.get(); t && !t->game_object().destroy_pending()) return t;
        if (missed_ && missed_at_ == Engine::findable_version()) return nullptr;
        T* found = engine().find_object_of_type<T>(false);
        cached_ = found;
        missed_ = found == nullptr;
        missed_at_ = Engine::findable_version();
        return found;
    }
    static void set_instance(T* t) {
        cached_ = t;
        missed_ = false;
    }

private:
    static inline Ref<T> cached_;
    static inline bool missed_ = false;
    static inline std::uint64_t missed_at_ = 0;
};

}  // namespace vt
