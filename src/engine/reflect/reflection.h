#pragma once
// What the reflection knows about a component type beyond the core's TypeInfo: its designer
// fields in declaration order, the parameter of each described operation (so that scene data
// binding a call can be checked when it loads) and how to copy one component's designer state
// into another. Filled by VT_COMPONENT (component_registration.h); read by the scene loader and
// writer.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/reflect/scene_event.h"

namespace vt {

struct FieldCodec;

struct FieldInfo {
    std::string_view name;
    const FieldCodec* codec = nullptr;
    void* (*address)(Component& c) = nullptr;
};

struct OpSignature {
    ArgKind param = ArgKind::none;
    // For a component parameter: whether this component can be passed.
    bool (*accepts)(Component& c) = nullptr;
};

struct ReflectedType {
    const TypeInfo* info = nullptr;
    std::vector<FieldInfo> fields;  // declaration order, described base records first
    std::unordered_map<std::string_view, std::size_t> field_index;
    std::map<std::string, OpSignature, std::less<>> signatures;
    void (*assign)(Component& to, const Component& from) = nullptr;

    const FieldInfo* field(std::string_view name) const;
};

class Reflection {
public:
    static Reflection& instance();

    ReflectedType& entry(const TypeInfo& info);
    const ReflectedType* find(const TypeInfo& info) const;
    // The described parameter of an operation on this type or its nearest base; nullptr for an
    // operation registered by hand (its parameter is not known).
    const OpSignature* signature(const TypeInfo& info, std::string_view op) const;

private:
    std::unordered_map<const TypeInfo*, std::unique_ptr<ReflectedType>> types_;
};

}  // namespace vt
