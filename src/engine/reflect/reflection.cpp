/*
 * Keeps one record per registered type and reads or writes a component's fields through it. The
 * list used for lookup is derived: a rebuild merges a type's members with the properties of its
 * whole base chain, so a change to one type has to be followed by a refresh before lookups see it.
 */
#include "engine/reflect/reflection.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/field_codec.h"

namespace vt {

void reflect_detail::report_refusals(const LogCapture& capture, const JsonLoc& at, ReadContext& ctx) {
    for (const std::string& line : capture.lines()) ctx.problem(at, "the value is refused: " + line);
}

void FieldInfo::read(Component& c, const Json& j, const JsonLoc& at, ReadContext& ctx) const {
    if (property)
        property->read(c, j, at, ctx);
    else
        codec->read(address(c), j, at, ctx);
}

Json FieldInfo::write(Component& c, WriteContext& ctx) const {
    return property ? property->write(c, ctx) : codec->write(address(c), ctx);
}

const FieldInfo* ReflectedType::field(std::string_view name) const {
    auto it = field_index.find(name);
    return it == field_index.end() ? nullptr : &fields[it->second];
}

Reflection& Reflection::instance() {
    static Reflection reflection;
    return reflection;
}

ReflectedType& Reflection::entry(const TypeInfo& info) {
    // The record lives behind a unique_ptr, so its address holds while the map grows.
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

// The nearest type that has the operation decides. If it has no recorded signature the answer is
// nullptr, and bases further up are not tried.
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

// Types derived from the changed one list its properties too, so they are rebuilt as well.
// Rebuilding reads members and properties, not another type's merged fields, so the order doesn't
// matter. Pointers from field() don't survive this.
void Reflection::refresh(const TypeInfo& changed) {
    for (auto& [info, rt] : types_)
        if (info->is_a(changed)) rebuild(*rt);
}

void Reflection::rebuild(ReflectedType& rt) {
    rt.fields = rt.members;
    rt.properties_total_ = 0;
    std::vector<const ReflectedType*> chain;  // the furthest base first
    for (const TypeInfo* t = rt.info; t; t = t->base)
        if (const ReflectedType* r = find(*t)) chain.insert(chain.begin(), r);
    // With the furthest base first, a name already taken wins: a member beats a property, and a
    // base's property beats a derived type's.
    for (const ReflectedType* r : chain)
        for (const FieldInfo& p : r->properties) {
            auto same = [&](const FieldInfo& f) { return f.name == p.name; };
            if (std::any_of(rt.fields.begin(), rt.fields.end(), same)) {
                logf("{}: the property '{}' has the name of another field and is left out", rt.info->name, p.name);
                continue;
            }
            rt.fields.push_back(p);
            ++rt.properties_total_;
        }
    rt.field_index.clear();
    for (std::size_t i = 0; i < rt.fields.size(); ++i) rt.field_index.emplace(rt.fields[i].name, i);
}

}  // namespace vt
