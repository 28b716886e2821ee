#pragma once
// A button's click list as a designer field: scene data gives its bound calls as an event list,
// [{"target": "Path", "type": "Door", "call": "Open", "arg": 3}, ...] (see field_codec.h). Include
// this header where a component with a ClickList field is registered.
#include "engine/reflect/field_codec.h"
#include "engine/ui/click_list.h"

namespace vt {

template <>
struct FieldTraits<ClickList> {
    static constexpr bool supported = true;
    static constexpr bool has_refs = true;
    static std::string name() { return FieldTraits<SceneEvent>::name(); }
    static void read(ClickList& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        FieldTraits<SceneEvent>::read(f.bound(), j, at, ctx);
    }
    static Json write(const ClickList& f, WriteContext& ctx) { return FieldTraits<SceneEvent>::write(f.bound(), ctx); }
    static void visit(ClickList& f, const RefVisitor& visit) { f.bound().visit_refs(visit); }
};

}  // namespace vt
