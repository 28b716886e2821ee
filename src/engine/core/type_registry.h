#pragma once
// What the engine knows about component types at run time: a name, a base type, how to copy one
// (Instantiate), how to visit the references it holds (remapping inside a copied tree), and the
// operations that can be called by name (messages, delayed calls, bound calls). The reflection
// module fills entries from each component's described fields and operations; code can also
// register operations by hand.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/value.h"

namespace vt {

class Component;

using OperationFn = void (*)(Component& target, const Value& arg);

struct Operation {
    OperationFn fn = nullptr;
    int arity = 0;            // 0 or 1
    std::string_view name;    // stable: points into the owning TypeInfo's map key
};

using RefVisitor = std::function<void(RefBase&)>;

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::shared_ptr<Component> (*create)() = nullptr;
    std::shared_ptr<Component> (*clone)(const Component&) = nullptr;
    std::uint32_t callbacks = 0;  // callback_mask_of the type
    void (*visit_refs)(Component&, const RefVisitor&) = nullptr;
    std::map<std::string, Operation, std::less<>> operations;

    // This type's operation or the nearest base type's.
    const Operation* find_operation(std::string_view op) const;
    bool is_a(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    TypeInfo& ensure();

    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* find(std::string_view name) const;

    // Registers an operation taking no argument or one; `fn` receives the component as T.
    template <class T>
    void add_operation(std::string_view op, int arity, OperationFn fn) {
        TypeInfo& info = ensure<T>();
        auto [it, inserted] = info.operations.try_emplace(std::string(op));
        it->second.fn = fn;
        it->second.arity = arity;
        it->second.name = it->first;
    }

    void rename(TypeInfo& info, std::string name);

private:
    TypeInfo& ensure_slot(std::type_index type, const char* mangled);
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> by_type_;
    std::map<std::string, TypeInfo*, std::less<>> by_name_;
};

template <class T>
TypeInfo& TypeRegistry::ensure() {
    auto it = by_type_.find(std::type_index(typeid(T)));
    if (it != by_type_.end()) return *it->second;
    TypeInfo& info = ensure_slot(std::type_index(typeid(T)), typeid(T).name());
    info.callbacks = callback_mask_of<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.create = []() -> std::shared_ptr<Component> { return std::make_shared<T>(); };
    }
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
        info.clone = [](const Component& c) -> std::shared_ptr<Component> {
            auto copy = std::make_shared<T>(static_cast<const T&>(c));
            // A type may prepare a fresh copy (take the room it needs before it first plays).
            if constexpr (requires { copy->copied(); }) copy->copied();
            return copy;
        };
    }
    return info;
}

// Registers member operations by hand: vt::register_operation<&Door::open>("Open").
template <auto Method>
struct OperationBinder;

template <class T, void (T::*M)()>
struct OperationBinder<M> {
    static void call(Component& c, const Value&) { (static_cast<T&>(c).*M)(); }
    static void add(std::string_view name) { TypeRegistry::instance().add_operation<T>(name, 0, &call); }
};

template <class T, class A, void (T::*M)(A)>
struct OperationBinder<M> {
    using Arg = std::remove_cvref_t<A>;
    static void call(Component& c, const Value& v);
    static void add(std::string_view name) { TypeRegistry::instance().add_operation<T>(name, 1, &call); }
};

// Reads a call's argument as the operation's parameter type; a missing or mismatched argument
// gives the type's default, and numbers convert between int and float.
template <class Arg>
Arg value_as(const Value& v) {
    if (auto* p = std::get_if<Arg>(&v)) return *p;
    if constexpr (std::is_same_v<Arg, float>) {
        if (auto* i = std::get_if<std::int32_t>(&v)) return static_cast<float>(*i);
    } else if constexpr (std::is_same_v<Arg, std::int32_t>) {
        if (auto* f = std::get_if<float>(&v)) return static_cast<std::int32_t>(*f);
    } else if constexpr (std::is_pointer_v<Arg> && std::is_base_of_v<Component, std::remove_pointer_t<Arg>>) {
        if (auto* c = std::get_if<Component*>(&v)) return dynamic_cast<Arg>(*c);
    }
    return Arg{};
}

template <class T, class A, void (T::*M)(A)>
void OperationBinder<M>::call(Component& c, const Value& v) {
    (static_cast<T&>(c).*M)(value_as<Arg>(v));
}

template <auto Method>
void register_operation(std::string_view name) {
    OperationBinder<Method>::add(name);
}

}  // namespace vt
