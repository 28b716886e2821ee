#pragma once
// Registers a component type from its Boost.Describe description, so that it can be created by
// name, have its designer fields set from scene data, be copied by Instantiate with the
// references inside the copy remapped, and have its public operations called by name (messages,
// delayed calls, event lists).
//
// Next to the declaration, one description per class:
//
//   class Door : public vt::Behaviour {
//   public:
//       float speed = 2;
//       vt::Ref<vt::Transform> hinge;
//       vt::SceneEvent opened;
//       void Open();
//       void SetSpeed(float s);
//       BOOST_DESCRIBE_CLASS(Door, (), (speed, hinge, opened, Open, SetSpeed), (), ())
//   };
//
// and in its .cpp:   VT_COMPONENT(Door, "Door");
//
// Settings kept behind setters (so that a change takes effect at once) are designer fields too,
// declared once in the .cpp as properties: a name, the getter and the setter.
//
//   VT_PROPERTIES(Door, (width, width, set_width), (locked, is_locked, set_locked));
//
// The getter is a const member function taking nothing; the setter takes the value (by value,
// const reference or, for strings, std::string_view). A property reads, writes and reports
// problems like a data member of the getter's type; a setter that logs a line while scene data
// sets it has refused the value, which is a problem at that place. Properties of a described
// base component belong to the derived components. Copies made by Instantiate go through the
// component's copy constructor, which copies what the setters keep; a scene being built sets
// each property from the staged component through its accessors. A property cannot hold
// references to objects (make that a data member). Getter and setter must not be overloaded.
//
// The first list names the described bases: another described component (whose fields and
// operations the class inherits) or described plain records that group fields by purpose (a
// member list holds at most 52 names; a component with more fields inherits them from records
// such as `struct AmmoFields { ... }; BOOST_DESCRIBE_STRUCT(AmmoFields, (), (...))`). The core
// bases (vt::Component, vt::Behaviour) are not listed. Public data members are the designer
// fields, in declaration order (bases first); public member functions taking nothing or one
// argument (bool, an integer, float, double, a string, glm::vec3, an enum, GameObject* or &, a
// component pointer or reference) are the operations, under their own names.
//
// Static registration needs the object file to be linked: executables should link the module
// libraries whole (see the module's notes in docs/ARCHITECTURE.md); register_component<T>(name)
// does the same from code.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>
#include <boost/preprocessor/punctuation/comma_if.hpp>
#include <boost/preprocessor/seq/for_each_i.hpp>
#include <boost/preprocessor/stringize.hpp>
#include <boost/preprocessor/tuple/elem.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/reflection.h"

namespace vt {
namespace reflect_detail {

template <class F>
struct MemberFn {
    static constexpr bool valid = false;
};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...)> {
    static constexpr bool valid = true;
    static constexpr std::size_t arity = sizeof...(A);
    using Args = boost::mp11::mp_list<A...>;
};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) noexcept> : MemberFn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) const noexcept> : MemberFn<R (C::*)(A...)> {};

// How an operation's parameter is read from the call's Value. `load` false: the call is skipped
// (a reference parameter with nothing to refer to).
template <class P>
struct Param {
    using Bare = std::remove_cvref_t<P>;
    static constexpr bool is_component_ptr =
        std::is_pointer_v<Bare> && std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<Bare>>>;
    static constexpr bool is_component_ref =
        std::is_lvalue_reference_v<P> && std::is_base_of_v<Component, Bare>;
    static constexpr bool is_object_ptr = std::is_same_v<Bare, GameObject*>;
    static constexpr bool is_object_ref = std::is_lvalue_reference_v<P> && std::is_same_v<Bare, GameObject>;
    static constexpr bool is_string = std::is_same_v<Bare, std::string> || std::is_same_v<Bare, std::string_view>;
    static constexpr bool supported = std::is_same_v<Bare, bool> || std::is_arithmetic_v<Bare> || std::is_enum_v<Bare> ||
                                      is_string || std::is_same_v<Bare, glm::vec3> || is_component_ptr ||
                                      is_component_ref || is_object_ptr || is_object_ref;
    static_assert(supported,
                  "an operation's parameter must be bool, an integer, float, double, an enum, a string, glm::vec3, "
                  "GameObject* or &, or a pointer or reference to a component");

    static constexpr ArgKind kind = std::is_same_v<Bare, bool>                              ? ArgKind::boolean
                                    : std::is_integral_v<Bare> || std::is_enum_v<Bare>      ? ArgKind::integer
                                    : std::is_floating_point_v<Bare>                        ? ArgKind::number
                                    : is_string                                             ? ArgKind::text
                                    : std::is_same_v<Bare, glm::vec3>                       ? ArgKind::vector3
                                    : is_object_ptr || is_object_ref                        ? ArgKind::object
                                                                                            : ArgKind::component;
    using Target = std::conditional_t<is_component_ptr, std::remove_cv_t<std::remove_pointer_t<Bare>>, Bare>;

    static bool accepts(Component& c) {
        if constexpr (is_component_ptr || is_component_ref)
            return dynamic_cast<const Target*>(&c) != nullptr;
        else
            return false;
    }

    template <class F>
    static bool call(const Value& v, F&& f) {
        if constexpr (std::is_same_v<Bare, bool>) {
            auto* b = std::get_if<bool>(&v);
            f(b ? *b : false);
        } else if constexpr (std::is_arithmetic_v<Bare> || std::is_enum_v<Bare>) {
            Bare out{};
            if (auto* i = std::get_if<std::int32_t>(&v)) out = static_cast<Bare>(*i);
            else if (auto* fl = std::get_if<float>(&v)) {
                if constexpr (std::is_enum_v<Bare>) out = static_cast<Bare>(static_cast<std::int64_t>(*fl));
                else out = static_cast<Bare>(*fl);
            }
            f(out);
        } else if constexpr (is_string) {
            static const std::string empty;
            auto* s = std::get_if<std::string>(&v);
            if constexpr (std::is_same_v<Bare, std::string_view>)
                f(std::string_view(s ? *s : empty));
            else
                f(s ? *s : empty);
        } else if constexpr (std::is_same_v<Bare, glm::vec3>) {
            auto* p = std::get_if<glm::vec3>(&v);
            f(p ? *p : glm::vec3(0.f));
        } else if constexpr (is_object_ptr || is_object_ref) {
            GameObject* o = nullptr;
            if (auto* po = std::get_if<GameObject*>(&v)) o = *po;
            else if (auto* pc = std::get_if<Component*>(&v); pc && *pc) o = &(*pc)->game_object();
            if constexpr (is_object_ref) {
                if (!o) return false;
                f(*o);
            } else {
                f(o);
            }
        } else {
            Target* c = nullptr;
            if (auto* pc = std::get_if<Component*>(&v); pc && *pc) c = dynamic_cast<Target*>(*pc);
            if constexpr (is_component_ref) {
                if (!c) return false;
                f(*c);
            } else {
                f(c);
            }
        }
        return true;
    }
};

template <class T, class D>
void call_operation(Component& c, const Value& v) {
    using Fn = MemberFn<std::remove_cv_t<decltype(D::pointer)>>;
    T& self = static_cast<T&>(c);
    if constexpr (Fn::arity == 0) {
        (void)v;
        (self.*D::pointer)();
    } else {
        using P = boost::mp11::mp_first<typename Fn::Args>;
        if (!Param<P>::call(v, [&](auto&& a) { (self.*D::pointer)(std::forward<decltype(a)>(a)); }))
            logf("'{}': {}.{} needs {} and got none; the call is skipped", c.game_object().name(), c.type_info().name,
                 D::name, arg_kind_name(Param<P>::kind));
    }
}

template <class T, class D>
void* field_address(Component& c) {
    return &(static_cast<T&>(c).*D::pointer);
}

template <class T>
using Fields = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
template <class T>
using Functions = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited |
                                                           boost::describe::mod_function>;

// Copies the described data members, one by one (the component itself need not be assignable).
template <class T>
void assign_members(Component& to, const Component& from) {
    T& dst = static_cast<T&>(to);
    const T& src = static_cast<const T&>(from);
    boost::mp11::mp_for_each<Fields<T>>([&](auto d) {
        using M = field_io::member_t<decltype(d)>;
        static_assert(std::is_copy_assignable_v<M>, "a designer field must be copy-assignable");
        dst.*decltype(d)::pointer = src.*decltype(d)::pointer;
    });
}

template <class F>
struct Getter {
    static constexpr bool valid = false;
};
template <class R, class C>
struct Getter<R (C::*)() const> {
    static constexpr bool valid = true;
    using Class = C;
    using Value = std::remove_cvref_t<R>;
};
template <class R, class C>
struct Getter<R (C::*)() const noexcept> : Getter<R (C::*)() const> {};

template <class F>
struct Setter {
    static constexpr bool valid = false;
};
template <class R, class C, class A>
struct Setter<R (C::*)(A)> {
    static constexpr bool valid = true;
    using Class = C;
};
template <class R, class C, class A>
struct Setter<R (C::*)(A) noexcept> : Setter<R (C::*)(A)> {};

// Passes problems on and counts them.
class CountingContext final : public ReadContext {
public:
    explicit CountingContext(ReadContext& inner) : inner_(inner) {}
    void problem(const JsonLoc& at, std::string message) override {
        ++problems;
        inner_.problem(at, std::move(message));
    }
    GameObject* find_path(const JsonLoc& at, std::string_view path) override { return inner_.find_path(at, path); }
    GameObject* prefab_template(const JsonLoc& at, std::string_view name) override {
        return inner_.prefab_template(at, name);
    }
    int problems = 0;

private:
    ReadContext& inner_;
};

// Every line a setter logged while scene data set it, as problems at that place.
void report_refusals(const LogCapture& capture, const JsonLoc& at, ReadContext& ctx);

template <class T, auto Get, auto Set>
struct PropertyOf {
    using G = Getter<decltype(Get)>;
    using S = Setter<decltype(Set)>;
    static_assert(G::valid, "a property's getter is a const member function taking nothing");
    static_assert(S::valid, "a property's setter is a member function taking the value");
    using V = typename G::Value;
    static_assert(std::is_base_of_v<typename G::Class, T> && std::is_base_of_v<typename S::Class, T>,
                  "a property's getter and setter are members of the component or of its bases");
    static_assert(std::is_invocable_v<decltype(Set), T&, V>, "the setter must take the getter's value");
    static_assert(FieldTraits<V>::supported, "this property type cannot be set from scene data");
    static_assert(!FieldTraits<V>::has_refs, "a property cannot hold references: make it a data member");

    static void read(Component& c, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        T& self = static_cast<T&>(c);
        V v = (std::as_const(self).*Get)();
        CountingContext counting(ctx);
        FieldTraits<V>::read(v, j, at, counting);
        if (counting.problems > 0) return;
        LogCapture capture;
        (self.*Set)(std::move(v));
        report_refusals(capture, at, ctx);
    }
    static Json write(const Component& c, WriteContext& ctx) {
        return FieldTraits<V>::write((static_cast<const T&>(c).*Get)(), ctx);
    }
    static void copy(Component& to, const Component& from) {
        (static_cast<T&>(to).*Set)((static_cast<const T&>(from).*Get)());
    }
    static constexpr PropertyAccess access{&read, &write, &copy};
};

template <class T>
constexpr bool fields_have_refs() {
    bool any = false;
    boost::mp11::mp_for_each<Fields<T>>([&](auto d) {
        if (FieldTraits<field_io::member_t<decltype(d)>>::has_refs) any = true;
    });
    return any;
}

template <class T>
void visit_fields(Component& c, const RefVisitor& visit) {
    T& self = static_cast<T&>(c);
    boost::mp11::mp_for_each<Fields<T>>([&](auto d) {
        using M = field_io::member_t<decltype(d)>;
        if constexpr (FieldTraits<M>::has_refs) FieldTraits<M>::visit(self.*decltype(d)::pointer, visit);
    });
}

}  // namespace reflect_detail

template <class T>
TypeInfo& register_component(std::string_view name) {
    namespace bd = boost::describe;
    namespace mp = boost::mp11;
    static_assert(std::is_base_of_v<Component, T>, "components derive from vt::Component");
    TypeRegistry& reg = TypeRegistry::instance();
    TypeInfo& info = reg.ensure<T>();
    if (info.name != name) reg.rename(info, std::string(name));
    ReflectedType& rt = Reflection::instance().entry(info);

    if constexpr (bd::has_describe_bases<T>::value) {
        mp::mp_for_each<bd::describe_bases<T, bd::mod_public>>([&](auto b) {
            using B = typename decltype(b)::type;
            if constexpr (std::is_base_of_v<Component, B>)
                if (!info.base) info.base = &reg.ensure<B>();
        });
    }
    if constexpr (bd::has_describe_members<T>::value) {
        using Fields = reflect_detail::Fields<T>;
        rt.members.clear();
        mp::mp_for_each<Fields>([&](auto d) {
            using D = decltype(d);
            using M = field_io::member_t<D>;
            auto same = [](const FieldInfo& f) { return f.name == D::name; };
            if (std::none_of(rt.members.begin(), rt.members.end(), same))
                rt.members.push_back(FieldInfo{D::name, &codec_of<M>(), &reflect_detail::field_address<T, D>, nullptr});
        });
        if constexpr (mp::mp_size<Fields>::value > 0) rt.assign = &reflect_detail::assign_members<T>;
        if constexpr (reflect_detail::fields_have_refs<T>()) info.visit_refs = &reflect_detail::visit_fields<T>;

        mp::mp_for_each<reflect_detail::Functions<T>>([&](auto d) {
            using D = decltype(d);
            using Fn = reflect_detail::MemberFn<std::remove_cv_t<decltype(D::pointer)>>;
            static_assert(Fn::valid && Fn::arity <= 1, "a described operation takes nothing or one argument");
            reg.add_operation<T>(D::name, static_cast<int>(Fn::arity), &reflect_detail::call_operation<T, D>);
            OpSignature sig;
            if constexpr (Fn::arity == 1) {
                using P = reflect_detail::Param<mp::mp_first<typename Fn::Args>>;
                sig.param = P::kind;
                if constexpr (P::kind == ArgKind::component) sig.accepts = &P::accepts;
            }
            rt.signatures[std::string(D::name)] = sig;
        });
    }
    Reflection::instance().refresh(info);
    return info;
}

// A property of T (see VT_PROPERTIES); `name` must outlive the registry (a string literal).
template <class T, auto Get, auto Set>
FieldInfo property(std::string_view name) {
    using P = reflect_detail::PropertyOf<T, Get, Set>;
    return FieldInfo{name, &codec_of<typename P::V>(), nullptr, &P::access};
}

// Declares T's properties (replacing any declared before).
template <class T>
void register_properties(std::initializer_list<FieldInfo> properties) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from vt::Component");
    const TypeInfo& info = TypeRegistry::instance().ensure<T>();
    Reflection::instance().entry(info).properties.assign(properties);
    Reflection::instance().refresh(info);
}

// Checks every staged T once its fields are read (see StagedCheck): `fn(T&, StagedCheck&)`.
template <class T, class F>
void register_staged_check(F fn) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from vt::Component");
    const TypeInfo& info = TypeRegistry::instance().ensure<T>();
    Reflection::instance().entry(info).check = [fn](Component& c, StagedCheck& check) { fn(static_cast<T&>(c), check); };
}

template <class T>
struct ComponentRegistration {
    explicit ComponentRegistration(std::string_view name) { register_component<T>(name); }
};

}  // namespace vt

#define VT_DETAIL_CAT2(a, b) a##b
#define VT_DETAIL_CAT(a, b) VT_DETAIL_CAT2(a, b)
// Registers T under a name at start-up; use once, in T's .cpp, at namespace scope.
#define VT_COMPONENT(T, NAME) \
    static const ::vt::ComponentRegistration<T> VT_DETAIL_CAT(vt_component_registration_, __COUNTER__) { NAME }

// Declares T's check of its staged values at start-up: VT_STAGED_CHECK(T, function); use once, in
// T's .cpp, at namespace scope.
#define VT_STAGED_CHECK(T, FN) \
    static const bool VT_DETAIL_CAT(vt_staged_check_registration_, __COUNTER__) = (::vt::register_staged_check<T>(FN), true)

#define VT_DETAIL_PROPERTY(r, T, i, e)                                                                    \
    BOOST_PP_COMMA_IF(i)::vt::property<T, &T::BOOST_PP_TUPLE_ELEM(3, 1, e), &T::BOOST_PP_TUPLE_ELEM(3, 2, e)>( \
        BOOST_PP_STRINGIZE(BOOST_PP_TUPLE_ELEM(3, 0, e)))
// Declares T's properties at start-up: VT_PROPERTIES(T, (name, getter, setter), ...); use once, in
// T's .cpp, at namespace scope.
#define VT_PROPERTIES(T, ...)                                                                              \
    static const bool VT_DETAIL_CAT(vt_property_registration_, __COUNTER__) = [] {                        \
        ::vt::register_properties<T>(                                                                      \
            {BOOST_PP_SEQ_FOR_EACH_I(VT_DETAIL_PROPERTY, T, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))});       \
        return true;                                                                                       \
    }()
