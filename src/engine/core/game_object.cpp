/*
 * Builds game objects out of components and passes on to the current engine whatever changes their
 * running state. Both ways of adding a component here end in `attach`, which links it to its
 * object before the engine hears of it. Changes to the active and enabled flags are stored first
 * and reported second, and only for an object that is in a scene while an engine exists. Delayed
 * calls and routines are not kept here: components forward them to the engine's scheduler, with
 * themselves as the owner.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vt {

// The transform is put in by hand, not through `attach`, so it becomes the first component without
// a `component_added` call. `transform_` stays valid when the list grows, because only the shared
// pointers move.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_shared<Transform>();
    t->owner_ = this;
    t->type_ = &TypeRegistry::instance().ensure<Transform>();
    t->awakened_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        logf("'{}': layer {} refused, layers are 0..31", name_, layer);
        return;
    }
    layer_ = layer;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    if (Engine* e = Engine::current(); e && scene_)
        e->refresh_hierarchy(*this);
    else
        active_in_hierarchy_ = active && (!transform_->parent() || transform_->parent()->game_object().active_in_hierarchy_);
}

void GameObject::attach(std::shared_ptr<Component> c, const TypeInfo& type) {
    c->owner_ = this;
    c->type_ = &type;
    c->callbacks_ = type.callbacks;
    // Taken before the move below, which leaves `c` empty.
    Component& ref = *c;
    // The object's mask is the union of its components' masks: 0b01 joined with 0b10 gives 0b11.
    callbacks_ |= type.callbacks;
    components_.push_back(std::move(c));
    if (Engine* e = Engine::current(); e && scene_) e->component_added(*this, ref);
}

Component* GameObject::add_component(const TypeInfo& type) {
    if (!type.create) {
        logf("'{}': a {} cannot be added (it has no default form)", name_, type.name);
        return nullptr;
    }
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c), type);
    return raw;
}

Component* GameObject::add_copy_of(const Component& source) {
    const TypeInfo& type = source.type_info();
    if (!type.clone) return nullptr;
    auto copy = type.clone(source);
    // Set before `attach`, so that the engine already sees the copied flag when it is told of the
    // component.
    copy->enabled_ = source.enabled_;
    Component* raw = copy.get();
    attach(std::move(copy), type);
    return raw;
}

// A root A with children B and C, where B has a child D, gives A, B, D, C. Entries already in
// `out` stay.
void collect_tree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) collect_tree(c->game_object(), out);
}

Component* GameObject::get_component(std::string_view type_name) const {
    const TypeInfo* wanted = TypeRegistry::instance().find(type_name);
    if (!wanted) return nullptr;
    for (const auto& c : components_)
        if (c->type_info().is_a(*wanted)) return c.get();
    return nullptr;
}

void GameObject::send_message(std::string_view operation, const Value& arg) {
    if (!active_in_hierarchy_) return;
    // Index loop: an operation may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Holds the component through the call, even if the operation drops it from the list or
        // the list reallocates. Components added meanwhile are reached too, as the size is read
        // again each round.
        std::shared_ptr<Component> keep = components_[i];
        if (const Operation* op = keep->type_info().find_operation(operation)) op->fn(*keep, arg);
    }
}

void GameObject::broadcast_message(std::string_view operation, const Value& arg) {
    if (!active_in_hierarchy_) return;
    send_message(operation, arg);
    // A copy, so that an operation that changes the child list does not disturb the walk.
    std::vector<Transform*> children = transform_->children();
    for (Transform* c : children) c->game_object().broadcast_message(operation, arg);
}

bool Component::is_active_and_enabled() const {
    return owner_ && owner_->active_in_hierarchy() && enabled_;
}

void Component::invoke(std::string_view operation, float delay_seconds) {
    engine().scheduler().invoke(*this, operation, delay_seconds);
}
void Component::invoke_repeating(std::string_view operation, float delay_seconds, float interval_seconds) {
    engine().scheduler().invoke(*this, operation, delay_seconds, interval_seconds);
}
void Component::cancel_invoke(std::string_view operation) { engine().scheduler().cancel_invoke(*this, operation); }
void Component::cancel_invoke() { engine().scheduler().cancel_invoke(*this, {}); }
bool Component::is_invoking(std::string_view operation) const { return engine().scheduler().is_invoking(*this, operation); }
bool Component::is_invoking() const { return engine().scheduler().is_invoking(*this, {}); }

void Behaviour::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (Engine* e = Engine::current(); e && owner_ && owner_->scene()) e->behaviour_enabled_changed(*this);
}

RoutineHandle Behaviour::start_routine(std::string_view name, Routine routine) {
    return engine().scheduler().start_routine(*this, name, std::move(routine));
}
RoutineHandle Behaviour::start_routine(Routine routine) { return engine().scheduler().start_routine(*this, {}, std::move(routine)); }
void Behaviour::stop_routine(std::string_view name) { engine().scheduler().stop_routines(*this, name); }
void Behaviour::stop_routine(RoutineHandle handle) { engine().scheduler().stop_routine(*this, handle); }
void Behaviour::stop_all_routines() { engine().scheduler().stop_all_routines(*this); }
int Behaviour::running_routines(std::string_view name) const { return engine().scheduler().running_routines(*this, name); }

}  // namespace vt
