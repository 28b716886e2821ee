/*
 * Retargets an untyped reference, setting the raw pointer and its weak watch together; a target of
 * the wrong kind clears the reference instead.
 */
#include "engine/core/ref.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vt {

void RefBase::rebind(GameObject* target) {
    if (kind_ != Kind::object) {
        reset();
        return;
    }
    base_ = target;
    watch_ = target ? std::weak_ptr<const void>(target->weak_from_this()) : std::weak_ptr<const void>();
    if (target && watch_.expired()) base_ = nullptr;  // not owned by a scene
}

void RefBase::rebind(Component* target) {
    if (kind_ != Kind::component) {
        reset();
        return;
    }
    // Stored as a Component*, the type Ref::get casts back to before T.
    base_ = target;
    watch_ = target ? std::weak_ptr<const void>(target->weak_from_this()) : std::weak_ptr<const void>();
    if (target && watch_.expired()) base_ = nullptr;
}

}  // namespace vt
