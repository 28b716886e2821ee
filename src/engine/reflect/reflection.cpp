#include "engine/reflect/reflection.h"

namespace vt {

const FieldInfo* ReflectedType::field(std::string_view name) const {
    auto it = field_index.find(name);
    return it == field_index.end() ? nullptr : &fields[it->second];
}

Reflection& Reflection::instance() {
    static Reflection reflection;
    return reflection;
}

ReflectedType& Reflection::entry(const TypeInfo& info) {
    auto& slot = types_[&info];
    if (!slot) {
        slot = std::make_unique<ReflectedType>();
        slot->info = &info;
    }
    return *slot;
}

const ReflectedType* Reflection::find(const TypeInfo& info) const {
    auto it = types_.find(&info);
    return it == types_.end() ? nullptr : it->second.get();
}

const OpSignature* Reflection::signature(const TypeInfo& info, std::string_view op) const {
    for (const TypeInfo* t = &info; t; t = t->base) {
        if (t->operations.find(op) == t->operations.end()) continue;
        const ReflectedType* rt = find(*t);
        if (!rt) return nullptr;
        auto it = rt->signatures.find(op);
        return it == rt->signatures.end() ? nullptr : &it->second;
    }
    return nullptr;
}

}  // namespace vt
