#pragma once
// Showing and hiding the designer objects the menu's components hold: an absent reference is
// skipped.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace vt::game {

inline void set_shown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->set_active(shown);
}

inline void set_all_shown(const std::vector<Ref<GameObject>>& objects, bool shown) {
    for (const Ref<GameObject>& o : objects) set_shown(o, shown);
}

}  // namespace vt::game
