#pragma once
// Reading designer fields from scene data and writing them back, for every field type a
// component can declare: bool, integers, float, double, string, enums (by name when described
// with BOOST_DESCRIBE_ENUM), 2D/3D/4D vectors and colours, quaternions, layer masks, weak
// references to objects, transforms and components, assets by name, std::vector and std::array of
// any of these, nested plain records described with BOOST_DESCRIBE_STRUCT, and event lists.
//
// Scene data for each type:
//   bool true | int 3 | float 2.5 | string "text" | enum "Fast"
//   vector [x, y] / [x, y, z] / [x, y, z, w]; colour [r, g, b, a] or "#rrggbb" / "#rrggbbaa"
//   quaternion [w, x, y, z] or {"euler": [pitch, yaw, roll]} (degrees)
//   layer mask [0, 13] (layers) or 8193 (the 32-bit value)
//   object or transform "Root/Child/Grandchild", {"prefab": "Blood"}, or null
//   component "Path" (the one component of the field's type there), or
//             {"path": "Path", "type": "Health", "index": 0}, {"prefab": "Blood", "type": "Fx"}, or null
//   asset "name" or null
//   list / array [ ... ]; record {"field": value, ...}
//   shared read-only record (std::shared_ptr<const R>, R described): {"field": value, ...} or null
//   value (vt::Value): true | 3 | 2.5 | "text" | [x, y, z] | null
//   event list [{"target": "Path", "type": "Door", "call": "Open", "arg": 3}, ...]
//     "arg": true | 3 | 2.5 | "text" | [x, y, z] | {"ref": "Path"} | {"ref": "Path", "type": "T"};
//     "dynamic": true passes the argument of a one-argument list instead.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"
#include "engine/reflect/field_types.h"
#include "engine/reflect/problem.h"
#include "engine/reflect/scene_event.h"

namespace vt {

using Json = nlohmann::json;

// What a field reader needs from the loader: where to report, how to find objects by path in the
// file being read, and the templates made from prefab files.
class ReadContext {
public:
    virtual void problem(const JsonLoc& at, std::string message) = 0;
    // The one object at a path of names from the file's top level; reports and returns nullptr
    // when the path leads nowhere or to several objects.
    virtual GameObject* find_path(const JsonLoc& at, std::string_view path) = 0;
    // The root of the template made from content/prefabs/<name>.json; reports and returns nullptr.
    virtual GameObject* prefab_template(const JsonLoc& at, std::string_view name) = 0;

protected:
    ~ReadContext() = default;
};

// What a field writer needs: how an object is named in the file being written.
class WriteContext {
public:
    // A path string, {"prefab": name} for a template, or null after reporting a target that the
    // file cannot name.
    virtual Json object_name(const GameObject& target) = 0;
    virtual void problem(std::string message) = 0;

protected:
    ~WriteContext() = default;
};

struct FieldCodec {
    std::string type_name;
    void (*read)(void* field, const Json& j, const JsonLoc& at, ReadContext& ctx);
    Json (*write)(const void* field, WriteContext& ctx);
    void (*visit_refs)(void* field, const RefVisitor& visit);  // nullptr: holds no references
};

namespace field_io {

std::string kind_of(const Json& j);  // "a string", "a number", ...
std::string display_name(std::type_index type);

[[nodiscard]] bool read_bool(const Json& j, const JsonLoc& at, ReadContext& ctx, bool& out);
[[nodiscard]] bool read_integer(const Json& j, const JsonLoc& at, ReadContext& ctx, std::int64_t lo, std::uint64_t hi,
                  const char* type, std::int64_t& out);
[[nodiscard]] bool read_real(const Json& j, const JsonLoc& at, ReadContext& ctx, bool single, double& out);
[[nodiscard]] bool read_string(const Json& j, const JsonLoc& at, ReadContext& ctx, std::string& out);
[[nodiscard]] bool read_floats(const Json& j, const JsonLoc& at, ReadContext& ctx, float* out, int n, bool colour);
[[nodiscard]] bool read_quat(const Json& j, const JsonLoc& at, ReadContext& ctx, glm::quat& out);
[[nodiscard]] bool read_layer_mask(const Json& j, const JsonLoc& at, ReadContext& ctx, LayerMask& out);
[[nodiscard]] bool read_enum_name(const Json& j, const JsonLoc& at, ReadContext& ctx, const char* type,
                    const std::vector<std::pair<std::string_view, std::int64_t>>& names, std::int64_t& out);
// Sets `out` (absent for null); false after a reported problem.
[[nodiscard]] bool read_object_ref(const Json& j, const JsonLoc& at, ReadContext& ctx, GameObject*& out);
[[nodiscard]] bool read_component_ref(const Json& j, const JsonLoc& at, ReadContext& ctx, std::type_index wanted,
                        bool (*accepts)(Component&), Component*& out);
void read_event(EventListBase& list, const Json& j, const JsonLoc& at, ReadContext& ctx, bool one_argument,
                bool passable, ArgKind list_kind);
// A message argument: a bool, a whole number, a number, a string, [x, y, z] or null (none).
void read_value(const Json& j, const JsonLoc& at, ReadContext& ctx, Value& out);

Json write_real(double v, bool single);
Json write_floats(const float* v, int n);
Json write_object_ref(const GameObject* o, WriteContext& ctx);
Json write_component_ref(Component* c, WriteContext& ctx);
Json write_event(const EventListBase& list, WriteContext& ctx);
Json write_value(const Value& v, WriteContext& ctx);

template <class C, class M>
M member_type_of(M C::*);
template <class D>
using member_t = decltype(member_type_of(D::pointer));

}  // namespace field_io

template <class F>
struct FieldTraits;

template <class F>
const FieldCodec& codec_of();

// ----- leaves, enums and records ------------------------------------------------------------------

template <class F>
struct FieldTraits {
    static constexpr bool is_record = boost::describe::has_describe_members<F>::value && std::is_class_v<F> &&
                                      !std::is_base_of_v<Component, F>;
    static constexpr bool is_described_enum = boost::describe::has_describe_enumerators<F>::value;
    static constexpr bool supported =
        std::is_same_v<F, bool> || std::is_integral_v<F> || std::is_floating_point_v<F> ||
        std::is_same_v<F, std::string> || std::is_enum_v<F> || std::is_same_v<F, glm::vec2> ||
        std::is_same_v<F, glm::vec3> || std::is_same_v<F, glm::vec4> || std::is_same_v<F, glm::quat> ||
        std::is_same_v<F, LayerMask> || is_record;

    static constexpr bool record_has_refs() {
        bool any = false;
        if constexpr (is_record) {
            using Members = boost::describe::describe_members<F, boost::describe::mod_public | boost::describe::mod_inherited>;
            boost::mp11::mp_for_each<Members>([&](auto d) {
                using M = field_io::member_t<decltype(d)>;
                if (FieldTraits<M>::has_refs) any = true;
            });
        }
        return any;
    }
    static constexpr bool has_refs = record_has_refs();

    static std::string name() {
        if constexpr (std::is_same_v<F, bool>) return "bool";
        else if constexpr (std::is_integral_v<F>) return (std::is_signed_v<F> ? "int" : "uint") + std::to_string(sizeof(F) * 8);
        else if constexpr (std::is_same_v<F, float>) return "float";
        else if constexpr (std::is_floating_point_v<F>) return "double";
        else if constexpr (std::is_same_v<F, std::string>) return "string";
        else if constexpr (std::is_enum_v<F>) return "enum " + field_io::display_name(typeid(F));
        else if constexpr (std::is_same_v<F, glm::vec2>) return "vector2";
        else if constexpr (std::is_same_v<F, glm::vec3>) return "vector3";
        else if constexpr (std::is_same_v<F, glm::vec4>) return "vector4 or colour";
        else if constexpr (std::is_same_v<F, glm::quat>) return "quaternion";
        else if constexpr (std::is_same_v<F, LayerMask>) return "layer mask";
        else return "record " + field_io::display_name(typeid(F));
    }

    // A value that cannot be read is a problem recorded in `ctx`; the field keeps what it had, so
    // the readers' answers are only needed where a value is converted first.
    static void read(F& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        using namespace field_io;
        if constexpr (std::is_same_v<F, bool>) {
            (void)read_bool(j, at, ctx, f);
        } else if constexpr (std::is_integral_v<F>) {
            std::int64_t v = 0;
            constexpr std::int64_t lo = std::is_signed_v<F> ? static_cast<std::int64_t>(std::numeric_limits<F>::min()) : 0;
            constexpr std::uint64_t hi = std::is_signed_v<F> && sizeof(F) == 8
                                             ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                             : static_cast<std::uint64_t>(std::numeric_limits<F>::max());
            if (read_integer(j, at, ctx, lo, hi, name().c_str(), v)) f = static_cast<F>(v);
        } else if constexpr (std::is_floating_point_v<F>) {
            double v = 0;
            if (read_real(j, at, ctx, std::is_same_v<F, float>, v)) f = static_cast<F>(v);
        } else if constexpr (std::is_same_v<F, std::string>) {
            (void)read_string(j, at, ctx, f);
        } else if constexpr (is_described_enum) {
            std::int64_t v = 0;
            if (read_enum_name(j, at, ctx, name().c_str(), enum_names(), v)) f = static_cast<F>(v);
        } else if constexpr (std::is_enum_v<F>) {
            using U = std::underlying_type_t<F>;
            U u{};
            FieldTraits<U>::read(u, j, at, ctx);
            f = static_cast<F>(u);
        } else if constexpr (std::is_same_v<F, glm::vec2> || std::is_same_v<F, glm::vec3> || std::is_same_v<F, glm::vec4>) {
            F v = f;
            if (read_floats(j, at, ctx, &v[0], F::length(), std::is_same_v<F, glm::vec4>)) f = v;
        } else if constexpr (std::is_same_v<F, glm::quat>) {
            (void)read_quat(j, at, ctx, f);
        } else if constexpr (std::is_same_v<F, LayerMask>) {
            (void)read_layer_mask(j, at, ctx, f);
        } else {
            read_record(f, j, at, ctx);
        }
    }

    static Json write(const F& f, WriteContext& ctx) {
        using namespace field_io;
        if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, std::string>) {
            return f;
        } else if constexpr (std::is_integral_v<F>) {
            return f;
        } else if constexpr (std::is_floating_point_v<F>) {
            return write_real(static_cast<double>(f), std::is_same_v<F, float>);
        } else if constexpr (is_described_enum) {
            const char* n = boost::describe::enum_to_string(f, nullptr);
            if (n) return n;
            return static_cast<std::int64_t>(f);
        } else if constexpr (std::is_enum_v<F>) {
            return static_cast<std::underlying_type_t<F>>(f);
        } else if constexpr (std::is_same_v<F, glm::vec2> || std::is_same_v<F, glm::vec3> || std::is_same_v<F, glm::vec4>) {
            return write_floats(&f[0], F::length());
        } else if constexpr (std::is_same_v<F, glm::quat>) {
            float wxyz[4] = {f.w, f.x, f.y, f.z};
            return write_floats(wxyz, 4);
        } else if constexpr (std::is_same_v<F, LayerMask>) {
            Json layers = Json::array();
            for (int i = 0; i < 32; ++i)
                if (f.contains(i)) layers.push_back(i);
            return layers;
        } else {
            return write_record(f, ctx);
        }
    }

    static void visit(F& f, const RefVisitor& visit) {
        if constexpr (is_record && has_refs) {
            using Members = boost::describe::describe_members<F, boost::describe::mod_public | boost::describe::mod_inherited>;
            boost::mp11::mp_for_each<Members>([&](auto d) {
                using M = field_io::member_t<decltype(d)>;
                if constexpr (FieldTraits<M>::has_refs) FieldTraits<M>::visit(f.*decltype(d)::pointer, visit);
            });
        } else {
            (void)f;
            (void)visit;
        }
    }

private:
    static const std::vector<std::pair<std::string_view, std::int64_t>>& enum_names()
        requires is_described_enum
    {
        static const auto names = [] {
            std::vector<std::pair<std::string_view, std::int64_t>> out;
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<F>>(
                [&](auto d) { out.emplace_back(d.name, static_cast<std::int64_t>(d.value)); });
            return out;
        }();
        return names;
    }

    static void read_record(F& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        using Members = boost::describe::describe_members<F, boost::describe::mod_public | boost::describe::mod_inherited>;
        if (!j.is_object()) {
            ctx.problem(at, "expected an object with the fields of " + name() + ", got " + field_io::kind_of(j));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            JsonLoc here(at, key);
            bool found = false;
            boost::mp11::mp_for_each<Members>([&](auto d) {
                if (found || key != decltype(d)::name) return;
                found = true;
                using M = field_io::member_t<decltype(d)>;
                FieldTraits<M>::read(f.*decltype(d)::pointer, value, here, ctx);
            });
            if (!found) ctx.problem(here, name() + " has no field '" + key + "'");
        }
    }

    static Json write_record(const F& f, WriteContext& ctx) {
        using Members = boost::describe::describe_members<F, boost::describe::mod_public | boost::describe::mod_inherited>;
        Json out = Json::object();
        boost::mp11::mp_for_each<Members>([&](auto d) {
            using M = field_io::member_t<decltype(d)>;
            Json v = FieldTraits<M>::write(f.*decltype(d)::pointer, ctx);
            if constexpr (std::is_default_constructible_v<F>) {
                static const F defaults{};
                if (v == FieldTraits<M>::write(defaults.*decltype(d)::pointer, ctx)) return;
            }
            out[decltype(d)::name] = std::move(v);
        });
        return out;
    }
};

// ----- containers -----------------------------------------------------------------------------------

template <class E, class A>
struct FieldTraits<std::vector<E, A>> {
    static constexpr bool supported = FieldTraits<E>::supported;
    static constexpr bool has_refs = FieldTraits<E>::has_refs;
    static std::string name() { return "list of " + FieldTraits<E>::name(); }

    static void read(std::vector<E, A>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.problem(at, "expected a list of " + FieldTraits<E>::name() + ", got " + field_io::kind_of(j));
            return;
        }
        std::vector<E, A> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            JsonLoc here(at, i);
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                FieldTraits<bool>::read(b, j[i], here, ctx);
                out[i] = b;
            } else {
                FieldTraits<E>::read(out[i], j[i], here, ctx);
            }
        }
        f = std::move(out);
    }
    static Json write(const std::vector<E, A>& f, WriteContext& ctx) {
        Json out = Json::array();
        for (std::size_t i = 0; i < f.size(); ++i) {
            if constexpr (std::is_same_v<E, bool>)
                out.push_back(static_cast<bool>(f[i]));
            else
                out.push_back(FieldTraits<E>::write(f[i], ctx));
        }
        return out;
    }
    static void visit(std::vector<E, A>& f, const RefVisitor& visit) {
        if constexpr (has_refs)
            for (auto& e : f) FieldTraits<E>::visit(e, visit);
    }
};

template <class E, std::size_t N>
struct FieldTraits<std::array<E, N>> {
    static constexpr bool supported = FieldTraits<E>::supported;
    static constexpr bool has_refs = FieldTraits<E>::has_refs;
    static std::string name() { return "array of " + std::to_string(N) + " " + FieldTraits<E>::name(); }

    static void read(std::array<E, N>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N) {
            ctx.problem(at, "expected " + name() + ", got " +
                                (j.is_array() ? "a list of " + std::to_string(j.size()) : field_io::kind_of(j)));
            return;
        }
        for (std::size_t i = 0; i < N; ++i) FieldTraits<E>::read(f[i], j[i], JsonLoc(at, i), ctx);
    }
    static Json write(const std::array<E, N>& f, WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& e : f) out.push_back(FieldTraits<E>::write(e, ctx));
        return out;
    }
    static void visit(std::array<E, N>& f, const RefVisitor& visit) {
        if constexpr (has_refs)
            for (auto& e : f) FieldTraits<E>::visit(e, visit);
    }
};

// A record shared read-only between the components that hold it (a copy shares it too). Scene
// data gives it in place; reading over one that is there starts from its values.
template <class R>
    requires FieldTraits<R>::is_record
struct FieldTraits<std::shared_ptr<const R>> {
    static constexpr bool supported = FieldTraits<R>::supported && !FieldTraits<R>::has_refs &&
                                      std::is_default_constructible_v<R>;
    static constexpr bool has_refs = false;
    static std::string name() { return FieldTraits<R>::name() + " or null"; }

    static void read(std::shared_ptr<const R>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if (j.is_null()) {
            f.reset();
            return;
        }
        R v = f ? *f : R{};
        FieldTraits<R>::read(v, j, at, ctx);
        f = std::make_shared<const R>(std::move(v));
    }
    static Json write(const std::shared_ptr<const R>& f, WriteContext& ctx) {
        return f ? FieldTraits<R>::write(*f, ctx) : Json(nullptr);
    }
    static void visit(std::shared_ptr<const R>&, const RefVisitor&) {}
};

template <>
struct FieldTraits<Value> {
    static constexpr bool supported = true;
    static constexpr bool has_refs = false;
    static std::string name() { return "value"; }
    static void read(Value& f, const Json& j, const JsonLoc& at, ReadContext& ctx) { field_io::read_value(j, at, ctx, f); }
    static Json write(const Value& f, WriteContext& ctx) { return field_io::write_value(f, ctx); }
    static void visit(Value&, const RefVisitor&) {}
};

// ----- references and assets --------------------------------------------------------------------------

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool is_object = std::is_same_v<std::remove_const_t<T>, GameObject>;
    static constexpr bool is_transform = std::is_same_v<std::remove_const_t<T>, Transform>;
    static constexpr bool supported = true;
    static constexpr bool has_refs = true;
    static std::string name() {
        if constexpr (is_object) return "reference to an object";
        else return "reference to a " + field_io::display_name(typeid(T));
    }

    static void read(Ref<T>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if constexpr (is_object || is_transform) {
            GameObject* o = nullptr;
            if (!field_io::read_object_ref(j, at, ctx, o)) return;
            if constexpr (is_object)
                f = o;
            else
                f = o ? &o->transform() : nullptr;
        } else {
            Component* c = nullptr;
            if (!field_io::read_component_ref(j, at, ctx, typeid(T), &accepts, c)) return;
            f = c ? static_cast<T*>(c) : nullptr;
        }
    }
    static Json write(const Ref<T>& f, WriteContext& ctx) {
        if constexpr (is_object) {
            return field_io::write_object_ref(f.get(), ctx);
        } else if constexpr (is_transform) {
            return field_io::write_object_ref(f ? &f->game_object() : nullptr, ctx);
        } else {
            return field_io::write_component_ref(f.get(), ctx);
        }
    }
    static void visit(Ref<T>& f, const RefVisitor& visit) { visit(f); }

private:
    static bool accepts(Component& c) {
        if constexpr (is_object || is_transform)
            return false;
        else
            return dynamic_cast<T*>(&c) != nullptr;
    }
};

template <class Kind>
struct FieldTraits<AssetRef<Kind>> {
    static constexpr bool supported = true;
    static constexpr bool has_refs = false;
    static std::string name() { return std::string(Kind::kind) + " name"; }
    static void read(AssetRef<Kind>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if (j.is_null()) {
            f.name.clear();
            return;
        }
        (void)field_io::read_string(j, at, ctx, f.name);  // a problem is recorded; the name stays
    }
    static Json write(const AssetRef<Kind>& f, WriteContext&) { return f.empty() ? Json(nullptr) : Json(f.name); }
    static void visit(AssetRef<Kind>&, const RefVisitor&) {}
};

// ----- event lists ----------------------------------------------------------------------------------------

template <class A>
struct FieldTraits<BasicSceneEvent<A>> {
    static constexpr bool supported = true;
    static constexpr bool has_refs = true;
    static std::string name() { return std::is_void_v<A> ? "event list" : "event list with one argument"; }

    static void read(BasicSceneEvent<A>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if constexpr (std::is_void_v<A>) {
            field_io::read_event(f, j, at, ctx, false, false, ArgKind::none);
        } else if constexpr (PassableEventArgument<A>) {
            field_io::read_event(f, j, at, ctx, true, true, EventArgument<std::remove_cv_t<A>>::kind);
        } else {
            field_io::read_event(f, j, at, ctx, true, false, ArgKind::none);
        }
    }
    static Json write(const BasicSceneEvent<A>& f, WriteContext& ctx) { return field_io::write_event(f, ctx); }
    static void visit(BasicSceneEvent<A>& f, const RefVisitor& visit) { f.visit_refs(visit); }
};

// ----- the codec of a type ----------------------------------------------------------------------------------

template <class F>
const FieldCodec& codec_of() {
    static_assert(FieldTraits<F>::supported,
                  "this field type cannot be set from scene data: use a supported type or leave the field "
                  "out of the described list");
    static const FieldCodec codec{
        FieldTraits<F>::name(),
        [](void* field, const Json& j, const JsonLoc& at, ReadContext& ctx) {
            FieldTraits<F>::read(*static_cast<F*>(field), j, at, ctx);
        },
        [](const void* field, WriteContext& ctx) { return FieldTraits<F>::write(*static_cast<const F*>(field), ctx); },
        FieldTraits<F>::has_refs
            ? +[](void* field, const RefVisitor& visit) { FieldTraits<F>::visit(*static_cast<F*>(field), visit); }
            : nullptr,
    };
    return codec;
}

}  // namespace vt
