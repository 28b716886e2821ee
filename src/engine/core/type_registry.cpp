/*
 * Keeps run-time descriptions of component types and looks them up by C++ type or by name.
 * ensure_slot enters a new type under both keys, rename moves it to another name, and both finds
 * give null for an unknown key. by_type_ owns the entries and by_name_ only points at them, so a
 * TypeInfo keeps its address as the maps grow.
 */
#include "engine/core/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace vt {

// The walk starts at this type and stops at the first match, so a derived type's operation hides a
// base's of the same name.
const Operation* TypeInfo::find_operation(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->operations.find(op);
        if (it != t->operations.end()) return &it->second;
    }
    return nullptr;
}

bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::ensure_slot(std::type_index type, const char* mangled) {
    auto info = std::make_unique<TypeInfo>();
    info->type = type;
    // Until the reflection registers a name, the type answers to its unqualified C++ name.
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    info->name = name;
    TypeInfo& ref = *info;
    by_type_.emplace(type, std::move(info));
    // A name already taken stays with its first holder here, while rename takes it over.
    by_name_.try_emplace(ref.name, &ref);
    return ref;
}

void TypeRegistry::rename(TypeInfo& info, std::string name) {
    auto it = by_name_.find(info.name);
    // Another type may hold the old name, and its entry must stay.
    if (it != by_name_.end() && it->second == &info) by_name_.erase(it);
    info.name = std::move(name);
    by_name_[info.name] = &info;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

}  // namespace vt
