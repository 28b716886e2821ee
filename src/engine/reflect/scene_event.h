#pragma once
// Designer-bound event lists: a list of calls, each a target (an object or a component), an
// operation name and at most one argument, invoked in order when the owner raises the list.
//
// Calls come from scene data (resolved once when the scene loads: the target becomes a weak
// reference and the operation a pointer into the type registry, so raising a list looks nothing
// up) or from code, which can bind the same kind of call (`add_call`) or a function of its own
// (`add_listener`, lambdas included). A list whose calls take one argument is
// `SceneEvent1<A>`: raising it with a value passes that value to every listener, and to bound
// calls marked "dynamic" as a `Value` (see EventArgument).
//
// Copies (Instantiate, scene loading) carry the bound calls, whose references the copy remaps;
// listeners added from code belong to the list they were added to and are not copied.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"

namespace vt {

class GameObject;

// The kind of value an operation takes or a bound call passes.
enum class ArgKind : std::uint8_t { none, boolean, integer, number, text, vector3, object, component };
const char* arg_kind_name(ArgKind kind);

// How the argument of a one-argument list is passed on to calls bound with the dynamic argument.
// Provided for bool, int32, float, strings, vectors, objects and every component type; a module
// can specialise it for a type of its own (a contact record, say, passing the other collider):
//
//   template <> struct vt::EventArgument<Collision> {
//       static constexpr ArgKind kind = ArgKind::component;
//       static Value to_value(const Collision& c);
//   };
//
// Without one, listeners still receive the value but scene data cannot bind the dynamic argument.
template <class A>
struct EventArgument;

template <>
struct EventArgument<bool> {
    static constexpr ArgKind kind = ArgKind::boolean;
    static Value to_value(bool b) { return b; }
};
template <>
struct EventArgument<std::int32_t> {
    static constexpr ArgKind kind = ArgKind::integer;
    static Value to_value(std::int32_t i) { return i; }
};
template <>
struct EventArgument<float> {
    static constexpr ArgKind kind = ArgKind::number;
    static Value to_value(float f) { return f; }
};
template <>
struct EventArgument<std::string> {
    static constexpr ArgKind kind = ArgKind::text;
    static Value to_value(const std::string& s) { return s; }
};
template <>
struct EventArgument<glm::vec3> {
    static constexpr ArgKind kind = ArgKind::vector3;
    static Value to_value(const glm::vec3& v) { return v; }
};
template <>
struct EventArgument<GameObject> {
    static constexpr ArgKind kind = ArgKind::object;
    static Value to_value(GameObject& o) { return &o; }
};
template <class C>
    requires std::is_base_of_v<Component, C>
struct EventArgument<C> {
    static constexpr ArgKind kind = ArgKind::component;
    static Value to_value(C& c) { return static_cast<Component*>(&c); }
};

template <class A>
concept PassableEventArgument = requires(std::remove_cv_t<A>& a) {
    { EventArgument<std::remove_cv_t<A>>::to_value(a) } -> std::same_as<Value>;
    EventArgument<std::remove_cv_t<A>>::kind;
};

// An operation that every object has, for calls that target an object rather than a component.
using ObjectOperationFn = void (*)(GameObject& target, const Value& arg);
struct ObjectOperation {
    std::string_view name;
    ObjectOperationFn fn;
    ArgKind param;
};
// "SetActive" (bool) and "SendMessage" (string: the operation to send); nullptr for other names.
const ObjectOperation* find_object_operation(std::string_view name);

// One call of a list, already resolved.
struct BoundCall {
    enum class Arg : std::uint8_t { none, fixed, object, component, dynamic };

    Ref<GameObject> object_target;       // set for an object operation
    Ref<Component> component_target;     // set for a component operation
    const Operation* op = nullptr;       // the component's operation
    const ObjectOperation* object_op = nullptr;
    Arg arg = Arg::none;
    Value fixed;                         // bool, int, float, string or vector (Arg::fixed)
    Ref<GameObject> arg_object;          // Arg::object
    Ref<Component> arg_component;        // Arg::component

    std::string_view name() const;
    // Calls the operation; a target or argument that has been destroyed is skipped or passed as
    // absent.
    void invoke(const Value& dynamic) const;
    void visit_refs(const RefVisitor& visit);
};

class EventListBase {
public:
    using ListenerId = std::uint64_t;

    EventListBase() = default;
    EventListBase(const EventListBase& other);
    EventListBase& operator=(const EventListBase& other);
    ~EventListBase();

    // Binds an operation of a component or of an object (see find_object_operation) with an
    // optional fixed argument (an object or component argument is kept as a weak reference).
    // Unknown operations, or an argument for an operation that takes none, are refused with a
    // log line.
    bool add_call(Component& target, std::string_view operation, const Value& arg = {});
    bool add_call(GameObject& target, std::string_view operation, const Value& arg = {});
    // A call resolved elsewhere (the scene loader).
    void add_bound(BoundCall call);

    void remove_listener(ListenerId id);
    void remove_all_listeners();  // code listeners only; bound calls stay
    void clear();                 // everything

    std::size_t size() const;  // bound calls and listeners
    bool empty() const { return size() == 0; }
    // The bound calls in order (listeners left out).
    void bound_calls(std::vector<const BoundCall*>& out) const;
    void visit_refs(const RefVisitor& visit);

protected:
    using Listener = std::function<void(const void* arg)>;
    ListenerId add_listener_erased(Listener fn);
    bool add_dynamic(Component& target, std::string_view operation);
    void invoke_all(const Value& dynamic, const void* raw);

private:
    struct Entry {
        BoundCall call;
        std::shared_ptr<Listener> listener;
        ListenerId id = 0;
        bool dead = false;
    };
    void copy_bound(const EventListBase& other);
    void compact();

    // Entries are boxed so that a call may add to the list while it runs.
    std::vector<std::unique_ptr<Entry>> entries_;
    ListenerId next_id_ = 1;
    int invoking_ = 0;
    bool holes_ = false;
};

template <class A = void>
class BasicSceneEvent;

// A list whose calls take no argument from the owner.
template <>
class BasicSceneEvent<void> : public EventListBase {
public:
    template <class F>
    ListenerId add_listener(F&& fn) {
        return add_listener_erased([f = std::forward<F>(fn)](const void*) { f(); });
    }
    void invoke() { invoke_all(Value{}, nullptr); }
};

// A list whose calls take one argument of type A (a scalar by value, anything else by reference;
// write `const T` for a read-only argument).
template <class A>
class BasicSceneEvent : public EventListBase {
public:
    using Param = std::conditional_t<std::is_scalar_v<A>, A, A&>;

    template <class F>
    ListenerId add_listener(F&& fn) {
        return add_listener_erased([f = std::forward<F>(fn)](const void* p) {
            using Ptr = std::add_pointer_t<std::remove_reference_t<Param>>;
            f(*static_cast<Ptr>(const_cast<void*>(p)));
        });
    }
    // A call that receives the list's argument.
    bool add_dynamic_call(Component& target, std::string_view operation)
        requires PassableEventArgument<A>
    {
        return add_dynamic(target, operation);
    }
    void invoke(Param a) {
        if constexpr (PassableEventArgument<A>) {
            using Bare = std::remove_cv_t<A>;
            invoke_all(EventArgument<Bare>::to_value(const_cast<Bare&>(a)), &a);
        } else {
            invoke_all(Value{}, &a);
        }
    }
};

using SceneEvent = BasicSceneEvent<>;
template <class A>
using SceneEvent1 = BasicSceneEvent<A>;

}  // namespace vt
