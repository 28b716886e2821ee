/*
 * Runs one tree walk over the enabled canvases that serves layout, the draw list and hit tests
 * alike. Because a raycast builds a fresh draw list and reads it backwards, what is hit matches
 * what is drawn on top. A press resolves the hit graphic to a button and remembers it per pointer;
 * the release looks again and runs the button only if it finds the same one. Canvases are held as
 * raw pointers and must unregister before they go, while buttons and the selected object are held
 * through Ref.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"

namespace vt {

EventSystem::EventSystem() {
    canvases_.reserve(16);
    scratch_.reserve(256);
}

std::uint64_t EventSystem::register_canvas(Canvas& canvas) {
    // A canvas already in the list is not added twice, but it still gets a new serial and so moves
    // behind others of its sorting order.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
    return next_serial_++;
}

void EventSystem::unregister_canvas(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

template <class Visit>
void EventSystem::walk(Visit&& visit) {
    // Sorting in place keeps the walk free of allocations.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sorting_order != b->sorting_order) return a->sorting_order < b->sorting_order;
        // Serials come from one counter, so ties are settled the same way each time although
        // std::sort is not stable.
        return a->enable_serial() < b->enable_serial();
    });
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        Canvas& c = *canvases_[i];
        if (!c.is_root()) continue;
        c.refresh();
        walk_node(c.transform(), c, group_state_of(c.transform()), visit);
    }
}

// The group state goes down by value, so a group met in one child does not affect its siblings.
// All of a node's groups are applied before its graphics are visited, whatever the order of its
// components.
template <class Visit>
void EventSystem::walk_node(Transform& node, const Canvas& root, GroupState state, Visit& visit) {
    GameObject& o = node.game_object();
    if (!o.active_in_hierarchy()) return;
    // The root canvas's own groups are in the state already (see walk).
    if (&o != &root.game_object()) {
        for (const auto& c : o.components()) {
            if (auto* g = dynamic_cast<UiGroup*>(c.get()); g && g->enabled()) state = state.with(*g);
            if (auto* nested = dynamic_cast<Canvas*>(c.get()); nested && !nested->enabled()) return;
        }
    }
    // Runs before the children are walked, since their rectangles hang from this one.
    if (auto* r = o.get_component<RectLayout>()) r->layout();
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) visit(*g, root, state);
    for (std::size_t i = 0; i < node.children().size(); ++i) walk_node(*node.children()[i], root, state, visit);
}

void EventSystem::refresh_layout() {
    walk([](Graphic&, const Canvas&, const GroupState&) {});
}

void EventSystem::collect_draw_list(std::vector<UiDrawItem>& out) {
    walk([&out](Graphic& g, const Canvas& root, const GroupState& state) {
        const RectLayout* r = g.rect_layout();
        if (!r) return;
        UiDrawItem item;
        item.graphic = &g;
        item.canvas = &root;
        item.corners = r->world_corners();
        item.color = g.color;
        // Only the item's copy fades: alpha 0.8 under a group state of 0.5 is drawn at 0.4, and
        // the graphic keeps 0.8.
        item.color.a *= state.alpha;
        item.groups = state;
        item.catches_pointer = g.raycast_target && state.blocks_raycasts;
        out.push_back(item);
    });
}

void EventSystem::raycast_all(Vec2 screen, std::vector<Graphic*>& out) {
    // collect_draw_list() appends, so old items must go first; clearing keeps the capacity for the
    // next query.
    scratch_.clear();
    collect_draw_list(scratch_);
    for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it)
        if (it->catches_pointer && corners_contain(it->corners, screen)) out.push_back(const_cast<Graphic*>(it->graphic));
}

Graphic* EventSystem::raycast(Vec2 screen) {
    scratch_.clear();
    collect_draw_list(scratch_);
    for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it)
        if (it->catches_pointer && corners_contain(it->corners, screen)) return const_cast<Graphic*>(it->graphic);
    return nullptr;
}

Button* EventSystem::button_of(const Graphic* graphic) {
    // Starts at the graphic's own object, so a label inside a button finds that button. A disabled
    // button is passed over and one further up may answer.
    for (const Transform* t = graphic ? &graphic->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->game_object().components())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->is_active_and_enabled()) return b;
    return nullptr;
}

bool EventSystem::valid_pointer(int pointer) const {
    if (pointer >= 0 && pointer < max_pointers) return true;
    logf("pointer {} is out of range (0..{}); ignored", pointer, max_pointers - 1);
    return false;
}

void EventSystem::pointer_down(int pointer, Vec2 screen) {
    if (listener_) listener_(PointerAction::down, pointer, screen);
    if (!valid_pointer(pointer)) return;
    PointerState& p = pointers_[static_cast<std::size_t>(pointer)];
    // A second press without a release between would otherwise leave the earlier button marked as
    // held.
    if (Button* old = p.pressed.get()) old->pressed_ = false;
    Graphic* hit = raycast(screen);
    Button* b = button_of(hit);
    p.down = true;
    p.over_ui = hit != nullptr;
    p.on_button = b != nullptr;
    p.pressed = nullptr;
    if (b && b->is_interactable()) {
        p.pressed = b;
        b->pressed_ = true;
        selected_ = &b->game_object();
    } else {
        selected_ = nullptr;
    }
}

void EventSystem::pointer_up(int pointer, Vec2 screen) {
    if (listener_) listener_(PointerAction::up, pointer, screen);
    if (!valid_pointer(pointer)) return;
    PointerState& p = pointers_[static_cast<std::size_t>(pointer)];
    Button* pressed = p.pressed.get();
    // The slot is emptied before press() runs the click list, so calls made from there already
    // find this pointer up.
    p = PointerState{};
    if (!pressed) return;
    pressed->pressed_ = false;
    if (button_of(raycast(screen)) == pressed) pressed->press();
}

void EventSystem::pointer_cancel(int pointer) {
    if (listener_) listener_(PointerAction::cancel, pointer, Vec2(0.f));
    if (!valid_pointer(pointer)) return;
    PointerState& p = pointers_[static_cast<std::size_t>(pointer)];
    if (Button* b = p.pressed.get()) b->pressed_ = false;
    p = PointerState{};
}

// An index out of range, such as 10, gives false without the log line that valid_pointer() writes.
bool EventSystem::pointer_over_ui(int pointer) const {
    return pointer >= 0 && pointer < max_pointers && pointers_[static_cast<std::size_t>(pointer)].over_ui;
}

bool EventSystem::pointer_on_button(int pointer) const {
    return pointer >= 0 && pointer < max_pointers && pointers_[static_cast<std::size_t>(pointer)].on_button;
}

void EventSystem::frame_begin() { refresh_layout(); }

void EventSystem::scene_unloading(Scene&) {
    // With the slots empty, a release after the unload finds no pressed button and cannot become a
    // tap.
    for (auto& p : pointers_) p = PointerState{};
    selected_ = nullptr;
}

EventSystem& event_system() {
    Engine& e = engine();
    if (auto* s = e.system<EventSystem>()) return *s;
    return e.add_system<EventSystem>();
}

EventSystem* find_event_system() { return engine().system<EventSystem>(); }

}  // namespace vt
