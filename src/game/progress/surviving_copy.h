#pragma once
// The one copy of a component that lives for the whole run: the first copy created is recorded
// in a slot and kept through scene loads, and every later copy (placed in a scene that is loaded
// again and again) removes itself when it is created.
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace vt::game {

// The recorded copy, unless it is gone or about to be destroyed.
template <class T>
T* recorded_copy(const Ref<T>& slot) {
    T* t = slot.get();
    return t && !t->game_object().destroy_pending() ? t : nullptr;
}

template <class T>
void record_copy(Ref<T>& slot, T& copy) {
    slot = &copy;
    engine().dont_destroy_on_load(copy.game_object());
}

// The recorded copy; when none is recorded, the first one found in the loaded scenes, which is
// then recorded. nullptr when there is none.
template <class T>
T* surviving_copy(Ref<T>& slot) {
    if (T* t = recorded_copy(slot)) return t;
    T* found = engine().find_object_of_type<T>();
    if (found) record_copy(slot, *found);
    return found;
}

// Called when a copy is created: the first is recorded, any other removes itself.
template <class T>
void keep_first_copy(Ref<T>& slot, T& created) {
    T* first = recorded_copy(slot);
    if (!first)
        record_copy(slot, created);
    else if (first != &created)
        engine().destroy(&created.game_object());
}

}  // namespace vt::game
