#pragma once
// What the reflection knows about a component type beyond the core's TypeInfo: its designer
// fields in declaration order, the parameter of each described operation (so that scene data
// binding a call can be checked when it loads) and how to copy one component's designer state
// into another. Filled by VT_COMPONENT and VT_PROPERTIES (component_registration.h); read by the
// scene loader and writer.
//
// A designer field is either a public data member or a property: a value read with a getter and
// written with a setter, for settings a component keeps behind setters so that a change takes
// effect at once. Both read from and write to scene data the same way.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/type_registry.h"
#include "engine/reflect/scene_event.h"

namespace vt {

struct FieldCodec;
class JsonLoc;
class ReadContext;
class WriteContext;

// How a property reaches its component.
struct PropertyAccess {
    // Reads scene data into a value of the property's type (starting from the current one) and
    // hands it to the setter; a value the setter refuses (it logs a line) is a problem there.
    void (*read)(Component& c, const nlohmann::json& j, const JsonLoc& at, ReadContext& ctx);
    nlohmann::json (*write)(const Component& c, WriteContext& ctx);
    // to.set(from.get())
    void (*copy)(Component& to, const Component& from);
};

struct FieldInfo {
    std::string_view name;
    const FieldCodec* codec = nullptr;  // of the member's type, or of the property's value
    void* (*address)(Component& c) = nullptr;  // a data member; nullptr for a property
    const PropertyAccess* property = nullptr;  // a property; nullptr for a data member

    bool is_property() const { return property != nullptr; }
    void read(Component& c, const nlohmann::json& j, const JsonLoc& at, ReadContext& ctx) const;
    nlohmann::json write(Component& c, WriteContext& ctx) const;
};

struct OpSignature {
    ArgKind param = ArgKind::none;
    // For a component parameter: whether this component can be passed.
    bool (*accepts)(Component& c) = nullptr;
};

// What a component type's own check of its staged designer values says (ReflectedType::check):
// values beyond what its type allows (sizes past their caps) and the objects it will make of its
// own (pooled copies), which count against the file's limit like the file's own objects.
class StagedCheck {
public:
    virtual ~StagedCheck() = default;
    // A problem with a field, named by its path below the component's fields ("max_particles",
    // "objRegistry/0/maxCount").
    virtual void problem(std::string_view field, std::string message) = 0;
    virtual void will_make(std::string_view field, std::size_t objects) = 0;
};

struct ReflectedType {
    const TypeInfo* info = nullptr;
    // Runs on every staged component of the type once its fields are read; empty: none.
    std::function<void(Component& c, StagedCheck& check)> check;
    // Every designer field: the described data members (described bases first), then the
    // properties of the base components (the furthest base first), then the type's own.
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string_view, std::size_t> field_index;
    std::map<std::string, OpSignature, std::less<>> signatures;
    // Copies the described data members (properties are copied through their accessors).
    void (*assign)(Component& to, const Component& from) = nullptr;

    // What the registrations gave; `fields` is made from these and the bases' properties.
    std::vector<FieldInfo> members;
    std::vector<FieldInfo> properties;

    const FieldInfo* field(std::string_view name) const;
    bool has_properties() const { return properties_total_ > 0; }

private:
    friend class Reflection;
    std::size_t properties_total_ = 0;
};

class Reflection {
public:
    static Reflection& instance();

    ReflectedType& entry(const TypeInfo& info);
    const ReflectedType* find(const TypeInfo& info) const;
    // The described parameter of an operation on this type or its nearest base; nullptr for an
    // operation registered by hand (its parameter is not known).
    const OpSignature* signature(const TypeInfo& info, std::string_view op) const;

    // Remakes the field lists of this type and of every type derived from it, after its members,
    // properties or base changed. Registration calls it; the order of registrations (static
    // initialisers in several files) does not matter.
    void refresh(const TypeInfo& changed);

private:
    void rebuild(ReflectedType& rt);
    std::unordered_map<const TypeInfo*, std::unique_ptr<ReflectedType>> types_;
};

}  // namespace vt
