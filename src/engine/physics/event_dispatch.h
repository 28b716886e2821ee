#pragma once
// Hands a physics event to the behaviours of one object: every behaviour that overrides the
// callback and is active and enabled, in component order. The object and each receiver are kept
// alive across the call, so a callback may destroy, disable or even unload anything.
#include <memory>

#include "engine/core/game_object.h"

namespace vt::detail {

template <class F>
void deliver(GameObject& object, std::uint32_t bit, const Scene* skip, F&& call) {
    if (!object.scene() || object.scene() == skip || !object.active_in_hierarchy()) return;
    std::shared_ptr<GameObject> keep_object = object.shared_from_this();
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!(c->callbacks() & bit) || !c->is_behaviour() || !c->is_active_and_enabled()) continue;
        std::shared_ptr<Component> keep = components[i];
        call(static_cast<Behaviour&>(*c));
        if (!object.scene()) return;
    }
}

}  // namespace vt::detail
