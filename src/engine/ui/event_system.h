#pragma once
// The user interface of one engine: the enabled canvases, their layout, what is drawn in which
// order, which element a screen point hits, and taps.
//
// Draw order: canvases by sorting order (then the order they were enabled), and within a canvas
// its tree depth-first in child order, so later siblings and children draw over earlier ones.
// Inactive objects and disabled graphics are skipped; canvas groups scale the colour's alpha.
//
// Hit testing takes the topmost graphic under the point that is a raycast target and not inside
// a group that lets input through. A tap is a pointer going down and coming up again over the
// same button: the button under the pointer is the nearest enabled Button at or above the
// graphic hit. A button that is not interactable still catches the pointer, so what lies below it
// does not get the tap either.
//
// Pointer positions are screen pixels from the bottom-left corner. The input layer forwards
// presses and releases here (pointer ids 0..max_pointers-1).
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_group.h"

namespace vt {

class Canvas;
class Graphic;
class Button;
class GameObject;

struct UiDrawItem {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;    // the root canvas it is drawn on
    std::array<Vec3, 4> corners{};     // screen pixels: bottom-left, top-left, top-right, bottom-right
    Color color{1.f};                  // the graphic's colour, alpha scaled by its groups
    GroupState groups;                 // what the groups above it say
    bool catches_pointer = false;      // a raycast target inside groups that block input
};

class EventSystem : public EngineSystem {
public:
    static constexpr int max_pointers = 10;

    EventSystem();

    // --- pointers ------------------------------------------------------------------------------
    void pointer_down(int pointer, Vec2 screen);
    void pointer_up(int pointer, Vec2 screen);
    // Forgets a press without a tap (the pointer left the screen or the input was taken away).
    void pointer_cancel(int pointer);
    // Sees every press, release and cancel that reaches the user interface, before it is handled
    // (a session recorder). Empty: none.
    enum class PointerAction { down, up, cancel };
    using PointerListener = std::function<void(PointerAction action, int pointer, Vec2 screen)>;
    void set_pointer_listener(PointerListener listener) { listener_ = std::move(listener); }

    // Whether that pointer went down on something of the user interface and is still down.
    bool pointer_over_ui(int pointer) const;
    // Whether that pointer went down on a button (interactable or not) and is still down: the
    // press is the button's, and the game behind it should not take it as its own.
    bool pointer_on_button(int pointer) const;

    // The object of the button tapped (or pressed by code) last; nullptr when a press landed on
    // no interactable button, or the object is gone.
    GameObject* selected() const { return selected_.get(); }
    void set_selected(GameObject* object) { selected_ = object; }

    // --- queries -------------------------------------------------------------------------------
    // The topmost graphic that catches the pointer at this point, or nullptr.
    Graphic* raycast(Vec2 screen);
    // Every graphic that catches the pointer there, topmost first.
    void raycast_all(Vec2 screen, std::vector<Graphic*>& out);
    // The nearest enabled button at or above a graphic.
    static Button* button_of(const Graphic* graphic);
    // Everything drawn, in draw order (lays the canvases out first).
    void collect_draw_list(std::vector<UiDrawItem>& out);
    // Lays out every canvas for the current screen.
    void refresh_layout();
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // --- engine hooks --------------------------------------------------------------------------
    void frame_begin() override;
    void scene_unloading(Scene&) override;

    std::uint64_t register_canvas(Canvas& canvas);
    void unregister_canvas(Canvas& canvas);

private:
    struct PointerState {
        Ref<Button> pressed;
        bool down = false;
        bool over_ui = false;
        bool on_button = false;
    };
    template <class Visit>
    void walk(Visit&& visit);
    template <class Visit>
    void walk_node(Transform& node, const Canvas& root, GroupState state, Visit& visit);
    bool valid_pointer(int pointer) const;

    std::vector<Canvas*> canvases_;
    std::uint64_t next_serial_ = 1;
    std::array<PointerState, max_pointers> pointers_{};
    Ref<GameObject> selected_;
    std::vector<UiDrawItem> scratch_;
    PointerListener listener_;
};

// The current engine's event system, added when missing.
EventSystem& event_system();
// The event system only if the current engine has one (for unregistering during teardown).
EventSystem* find_event_system();

}  // namespace vt
