#include "game/progress/always_active.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(AlwaysActive, "AlwaysActive");

namespace {

AlwaysActive* recorded() {
    AlwaysActive* a = AlwaysActive::_instance.get();
    return a && !a->game_object().destroy_pending() ? a : nullptr;
}

void record(AlwaysActive& a) {
    AlwaysActive::_instance = &a;
    engine().dont_destroy_on_load(a.game_object());
}

}  // namespace

AlwaysActive* AlwaysActive::Instance() {
    if (AlwaysActive* a = recorded()) return a;
    AlwaysActive* found = engine().find_object_of_type<AlwaysActive>();
    if (found) record(*found);
    return found;
}

void AlwaysActive::awake() {
    AlwaysActive* first = recorded();
    if (!first)
        record(*this);
    else if (first != this)
        engine().destroy(&game_object());
}

}  // namespace vt::game
