#pragma once
// The developer's and level designer's window into a running game (Dear ImGui, F1): the scene
// tree of the loaded scenes, the selected object's components with every registered field
// editable live (read and written through the component registry, as scene files are) and their
// context-menu entries as buttons (engine/reflect/context_menu.h), the time scale, a graph of
// frame times, the progress store's keys (read only) and the log's last lines.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include <SDL_events.h>

#include "engine/core/log.h"
#include "engine/core/ref.h"

namespace vt {
class Engine;
class GameObject;
class Transform;
class Component;
}  // namespace vt

namespace vt::window {

class GlWindow;

class Inspector {
public:
    static constexpr int kGraphFrames = 240;
    static constexpr std::size_t kLogLines = 200;

    explicit Inspector(GlWindow& window);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // Takes an event; true when the inspector uses it (the game should not see it).
    bool handle(const SDL_Event& e, bool open);
    void record_frame(float ms);
    // Draws the inspector into the frame being made.
    void draw(Engine& engine);

    GameObject* selected() const { return selected_.get(); }
    void select(GameObject* object) { selected_ = object; }

private:
    void scene_tree(Engine& engine);
    void tree_node(Transform& t);
    void object_panel(Engine& engine);
    void component_fields(Engine& engine, Component& c, int index);
    void context_menu(Component& c);
    void store_panel();
    void log_panel();

    LogCapture capture_;
    std::deque<std::string> log_;
    std::array<float, kGraphFrames> frame_ms_{};
    int frame_at_ = 0;
    Ref<GameObject> selected_;
    // Text being edited in a field, by an id of component and field, until it is applied.
    std::unordered_map<std::string, std::string> editing_;
    std::string last_problem_;
};

}  // namespace vt::window
