#pragma once
// How the event lists of the trigger and collision components pass their argument on to calls
// bound in scene data with "dynamic": both pass the other collider, as a component. A trigger
// list's argument is a collider pointer, which may be absent (the call then gets no component);
// a collision list's argument is the engine's collision record, of which the other collider is
// passed on (listeners added from code receive the whole record).
#include "engine/core/value.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/reflect/scene_event.h"

namespace vt {

template <>
struct EventArgument<Collider*> {
    static constexpr ArgKind kind = ArgKind::component;
    static Value to_value(Collider* c) { return static_cast<Component*>(c); }
};

template <>
struct EventArgument<Collision> {
    static constexpr ArgKind kind = ArgKind::component;
    static Value to_value(const Collision& c) { return static_cast<Component*>(c.collider); }
};

}  // namespace vt
