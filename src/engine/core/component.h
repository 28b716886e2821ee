#pragma once
// Components: plain classes attached to an object. Behaviours add an enabled flag and the
// lifecycle callbacks. A callback is visited only on components whose class overrides it; the
// overrides are found when the component is added (see callback_mask_of), so the callbacks must
// be public and declared with `override`.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/value.h"

namespace vt {

class GameObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;
struct TypeInfo;

// The start of a component's own chain of entries in the scheduler's storage (see scheduler.h).
struct ScheduleChain {
    static constexpr std::uint32_t none = ~0u;
    std::uint32_t first = none;
    bool empty() const { return first == none; }
};

enum CallbackBit : std::uint32_t {
    cb_awake = 1u << 0,
    cb_on_enable = 1u << 1,
    cb_on_disable = 1u << 2,
    cb_start = 1u << 3,
    cb_update = 1u << 4,
    cb_late_update = 1u << 5,
    cb_fixed_update = 1u << 6,
    cb_on_destroy = 1u << 7,
    cb_trigger_enter = 1u << 8,
    cb_trigger_stay = 1u << 9,
    cb_trigger_exit = 1u << 10,
    cb_collision_enter = 1u << 11,
    cb_collision_exit = 1u << 12,
    cb_trigger_enter_2d = 1u << 13,
    cb_trigger_exit_2d = 1u << 14,
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // Copies carry designer state only; the copy belongs to no object until it is attached.
    Component(const Component&) : std::enable_shared_from_this<Component>() {}
    Component& operator=(const Component&) { return *this; }
    virtual ~Component() = default;

    // The owning object; only valid once the component is attached (see owner()).
    GameObject& game_object() const { return *owner_; }
    GameObject* owner() const { return owner_; }
    Transform& transform() const;
    const TypeInfo& type_info() const { return *type_; }
    std::uint32_t callbacks() const { return callbacks_; }
    bool awakened() const { return awakened_; }
    // Destroyed in this frame; gone at its end.
    bool destroy_pending() const { return destroy_pending_; }

    // Behaviours answer their enabled flag; plain components are always enabled.
    virtual bool is_behaviour() const { return false; }
    bool enabled() const { return enabled_; }
    // Enabled and its object active in the hierarchy.
    bool is_active_and_enabled() const;

    // Callbacks. Override them publicly.
    virtual void awake() {}
    virtual void on_destroy() {}

    // Component lookups on the owning object (shortcuts for game_object()).
    template <class T>
    T* get_component() const;

    // Messages and delayed calls of a named operation on this component (see engine.h).
    void invoke(std::string_view operation, float delay_seconds);
    void invoke_repeating(std::string_view operation, float delay_seconds, float interval_seconds);
    void cancel_invoke(std::string_view operation);
    void cancel_invoke();
    bool is_invoking(std::string_view operation) const;
    bool is_invoking() const;

protected:
    bool enabled_ = true;

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    friend class Scheduler;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint32_t callbacks_ = 0;
    bool awakened_ = false;
    bool destroy_pending_ = false;
    ScheduleChain calls_;  // delayed calls scheduled and not yet run or cancelled
};

class Routine;
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy is a new behaviour: none of the engine's bookkeeping comes along.
    Behaviour(const Behaviour& o) : Component(o) {}
    Behaviour& operator=(const Behaviour&) { return *this; }

    bool is_behaviour() const override { return true; }
    void set_enabled(bool on);

    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_collision_exit(const Collision&) {}
    virtual void on_trigger_enter_2d(Collider2D&) {}
    virtual void on_trigger_exit_2d(Collider2D&) {}

    bool started() const { return started_; }

    // Routines owned by this behaviour. A started routine runs at once up to its first wait.
    // An inactive object cannot start routines (a line is logged and nothing runs).
    RoutineHandle start_routine(std::string_view name, Routine routine);
    RoutineHandle start_routine(Routine routine);
    void stop_routine(std::string_view name);  // every running instance of that name
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();
    int running_routines(std::string_view name) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;
    bool started_ = false;
    bool start_queued_ = false;
    bool live_enabled_ = false;  // on_enable delivered and not yet matched by on_disable
    int slot_[3] = {-1, -1, -1};  // places in the engine's update, late-update and fixed lists
    int start_slot_ = -1;         // place in the engine's first-frame queue while start_queued_
    ScheduleChain routines_;      // routines running and not yet stopped
};

// Which callbacks a component class overrides.
template <class T>
constexpr std::uint32_t callback_mask_of() {
    std::uint32_t m = 0;
#define VT_CB(fn, base, bit) \
    if constexpr (!std::is_same_v<decltype(&T::fn), decltype(&base::fn)>) m |= bit;
    VT_CB(awake, Component, cb_awake)
    VT_CB(on_destroy, Component, cb_on_destroy)
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        VT_CB(on_enable, Behaviour, cb_on_enable)
        VT_CB(on_disable, Behaviour, cb_on_disable)
        VT_CB(start, Behaviour, cb_start)
        VT_CB(update, Behaviour, cb_update)
        VT_CB(late_update, Behaviour, cb_late_update)
        VT_CB(fixed_update, Behaviour, cb_fixed_update)
        VT_CB(on_trigger_enter, Behaviour, cb_trigger_enter)
        VT_CB(on_trigger_stay, Behaviour, cb_trigger_stay)
        VT_CB(on_trigger_exit, Behaviour, cb_trigger_exit)
        VT_CB(on_collision_enter, Behaviour, cb_collision_enter)
        VT_CB(on_collision_exit, Behaviour, cb_collision_exit)
        VT_CB(on_trigger_enter_2d, Behaviour, cb_trigger_enter_2d)
        VT_CB(on_trigger_exit_2d, Behaviour, cb_trigger_exit_2d)
    }
#undef VT_CB
    return m;
}

}  // namespace vt
