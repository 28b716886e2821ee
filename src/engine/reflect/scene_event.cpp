/*
 * Keeps lists of calls that run when an event is raised: bound calls, which name an operation on a
 * component or object along with its argument, and listeners, which are plain functions. Binding
 * looks the operation up and refuses with a logged line when it is unknown, so raising does no
 * lookup by name. A raise walks the entries in the order they were added, resolving target and
 * argument references at that moment. Entries removed during a raise are only marked dead, and the
 * list drops them once its outermost raise has finished. A depth count shared by the lists stops
 * those that keep raising each other.
 */
#include "engine/reflect/scene_event.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vt {
namespace {

// A value of another type is ignored without a log line, so a call bound with no argument, or with
// the text "true", leaves the object as it was.
void set_active_op(GameObject& o, const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) o.set_active(*b);
}

void send_message_op(GameObject& o, const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) o.send_message(*s);
}

// Bound calls keep pointers to these entries, which stay valid because the table lives as long as
// the program.
constexpr ObjectOperation object_operations[] = {
    {"SetActive", &set_active_op, ArgKind::boolean},
    {"SendMessage", &send_message_op, ArgKind::text},
};

// Passed to operations whose call has no argument; invoke points at it, so it has to outlive the
// call.
const Value no_value{};

}  // namespace

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::none: return "nothing";
        case ArgKind::boolean: return "a bool";
        case ArgKind::integer: return "a whole number";
        case ArgKind::number: return "a number";
        case ArgKind::text: return "a string";
        case ArgKind::vector3: return "a vector";
        case ArgKind::object: return "an object";
        case ArgKind::component: return "a component";
    }
    // Reached only by a value outside the enumerators, such as a bad cast.
    return "?";
}

const ObjectOperation* find_object_operation(std::string_view name) {
    for (const auto& op : object_operations)
        if (op.name == name) return &op;
    return nullptr;
}

// ----- BoundCall ---------------------------------------------------------------------------------

std::string_view BoundCall::name() const {
    if (op) return op->name;
    if (object_op) return object_op->name;
    return {};
}

// `a` points at the value to pass, so fixed and dynamic arguments are not copied. References are
// resolved into `ref_arg`, which is declared outside the switch because it must live until the
// operation returns. If the target resolves to null, the call does nothing.
void BoundCall::invoke(const Value& dynamic) const {
    Value ref_arg;
    const Value* a = &no_value;
    switch (arg) {
        case Arg::none: break;
        case Arg::fixed: a = &fixed; break;
        case Arg::object:
            ref_arg = arg_object.get();
            a = &ref_arg;
            break;
        case Arg::component:
            ref_arg = arg_component.get();
            a = &ref_arg;
            break;
        case Arg::dynamic: a = &dynamic; break;
    }
    if (op) {
        if (Component* c = component_target.get()) op->fn(*c, *a);
    } else if (object_op) {
        if (GameObject* o = object_target.get()) object_op->fn(*o, *a);
    }
}

void BoundCall::visit_refs(const RefVisitor& visit) {
    visit(object_target);
    visit(component_target);
    visit(arg_object);
    visit(arg_component);
}

// ----- EventListBase -----------------------------------------------------------------------------

EventListBase::EventListBase(const EventListBase& other) { copy_bound(other); }

EventListBase& EventListBase::operator=(const EventListBase& other) {
    if (this != &other) {
        clear();
        copy_bound(other);
    }
    return *this;
}

EventListBase::~EventListBase() = default;

// Listeners are left behind, so a copied list holds bound calls only. Each gets its own entry, in
// the same order.
void EventListBase::copy_bound(const EventListBase& other) {
    for (const auto& e : other.entries_)
        if (!e->dead && !e->listener) add_bound(e->call);
}

void EventListBase::add_bound(BoundCall call) {
    auto e = std::make_unique<Entry>();
    e->call = std::move(call);
    entries_.push_back(std::move(e));
}

namespace {

// Returns whether an argument was given. A null GameObject* or Component* still counts as one,
// since the test is on the type held, not on the pointer.
bool fill_argument(BoundCall& call, const Value& arg) {
    if (auto* o = std::get_if<GameObject*>(&arg)) {
        call.arg = BoundCall::Arg::object;
        call.arg_object = *o;
    } else if (auto* c = std::get_if<Component*>(&arg)) {
        call.arg = BoundCall::Arg::component;
        call.arg_component = *c;
    } else if (has_value(arg)) {
        call.arg = BoundCall::Arg::fixed;
        call.fixed = arg;
    }
    return call.arg != BoundCall::Arg::none;
}

}  // namespace

bool EventListBase::add_call(Component& target, std::string_view operation, const Value& arg) {
    const Operation* op = target.type_info().find_operation(operation);
    if (!op) {
        logf("event list: {} has no operation '{}' to bind", target.type_info().name, operation);
        return false;
    }
    BoundCall call;
    call.component_target = &target;
    call.op = op;
    // Only a surplus argument is refused. An operation of arity 1 bound without one is accepted
    // and receives the empty value when raised.
    if (fill_argument(call, arg) && op->arity == 0) {
        logf("event list: {}.{} takes no argument", target.type_info().name, operation);
        return false;
    }
    add_bound(std::move(call));
    return true;
}

bool EventListBase::add_call(GameObject& target, std::string_view operation, const Value& arg) {
    const ObjectOperation* op = find_object_operation(operation);
    if (!op) {
        logf("event list: objects have no operation '{}' to bind", operation);
        return false;
    }
    BoundCall call;
    call.object_target = &target;
    call.object_op = op;
    fill_argument(call, arg);
    add_bound(std::move(call));
    return true;
}

// The argument is whatever value the raise supplies, so the operation must take exactly one.
bool EventListBase::add_dynamic(Component& target, std::string_view operation) {
    const Operation* op = target.type_info().find_operation(operation);
    if (!op || op->arity != 1) {
        logf("event list: {} has no operation '{}' taking one argument", target.type_info().name, operation);
        return false;
    }
    BoundCall call;
    call.component_target = &target;
    call.op = op;
    call.arg = BoundCall::Arg::dynamic;
    add_bound(std::move(call));
    return true;
}

EventListBase::ListenerId EventListBase::add_listener_erased(Listener fn) {
    auto e = std::make_unique<Entry>();
    // Shared ownership lets invoke_all hold the function while it runs.
    e->listener = std::make_shared<Listener>(std::move(fn));
    e->id = next_id_++;
    ListenerId id = e->id;
    entries_.push_back(std::move(e));
    return id;
}

// An unknown or already removed id changes nothing. A listener may remove itself while running,
// since its entry is then only marked.
void EventListBase::remove_listener(ListenerId id) {
    for (auto& e : entries_)
        if (e->listener && e->id == id && !e->dead) {
            e->dead = true;
            holes_ = true;
        }
    compact();
}

void EventListBase::remove_all_listeners() {
    for (auto& e : entries_)
        if (e->listener) {
            e->dead = true;
            holes_ = true;
        }
    compact();
}

void EventListBase::clear() {
    for (auto& e : entries_) e->dead = true;
    holes_ = !entries_.empty();
    compact();
}

// Erasing during a raise would shift the indexes invoke_all is walking and free the entry it is
// using. With nested raises of the same list, only the outermost one gets past this test.
void EventListBase::compact() {
    if (invoking_ > 0 || !holes_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
    holes_ = false;
}

std::size_t EventListBase::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

// The pointers lead into the list's own entries and dangle once those are erased.
void EventListBase::bound_calls(std::vector<const BoundCall*>& out) const {
    for (const auto& e : entries_)
        if (!e->dead && !e->listener) out.push_back(&e->call);
}

void EventListBase::visit_refs(const RefVisitor& visit) {
    for (auto& e : entries_)
        if (!e->listener) e->call.visit_refs(visit);
}

namespace {

// Lists raised inside the calls of other lists (or of themselves), and whether a loop of them was
// found: calls that raise their own list again (two objects whose enable events switch each other
// off and on) would otherwise nest until the stack runs out. Past the depth no real chain of
// events reaches, the raise is skipped, and so is every other raise until the outermost list
// returns, so that the broken loop does no more work.
constexpr int kMaxRaiseDepth = 32;
int raise_depth = 0;
bool loop_broken = false;

}  // namespace

void EventListBase::invoke_all(const Value& dynamic, const void* raw) {
    if (loop_broken) return;
    // With 32 raises under way, the next one stops here. It returns before Depth is constructed,
    // so the count stays balanced.
    if (raise_depth >= kMaxRaiseDepth) {
        loop_broken = true;
        const BoundCall* first = nullptr;
        for (const auto& e : entries_)
            if (!e->dead && !e->listener) {
                first = &e->call;
                break;
            }
        std::string call;
        if (first) {
            const GameObject* target = first->object_target.get();
            // A component target is reported under the name of the object that owns it.
            if (const Component* c = first->component_target.get()) target = &c->game_object();
            call = fmt::format(": '{}' {}", target ? target->name() : std::string("(gone)"), first->name());
        }
        logf("event lists raise each other more than {} deep (a list's calls raise it again{}); the loop is broken "
             "here and its remaining calls are skipped",
             kMaxRaiseDepth, call);
        return;
    }
    // Unwound whichever way the calls end.
    struct Depth {
        Depth() { ++raise_depth; }
        ~Depth() {
            // The flag clears only when the outermost raise ends, so the next event starts afresh.
            if (--raise_depth == 0) loop_broken = false;
        }
    } depth;
    ++invoking_;
    // Calls added while the list runs wait for the next raise.
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
        // The entry's address holds even if a call adds to the list and the container reallocates,
        // because each entry is allocated separately.
        Entry* e = entries_[i].get();
        if (e->dead) continue;
        if (e->listener) {
            std::shared_ptr<Listener> keep = e->listener;
            (*keep)(raw);
        } else {
            e->call.invoke(dynamic);
        }
    }
    --invoking_;
    compact();
}

}  // namespace vt
