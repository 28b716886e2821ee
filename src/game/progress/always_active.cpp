/*
 * Hands both lookup and creation to the surviving-copy helpers, which work on the one static slot
 * of the class.
 */
#include "game/progress/always_active.h"

#include "engine/reflect/component_registration.h"
#include "game/progress/surviving_copy.h"

namespace vt::game {

VT_COMPONENT(AlwaysActive, "AlwaysActive");

AlwaysActive* AlwaysActive::Instance() { return surviving_copy(_instance); }

void AlwaysActive::awake() { keep_first_copy(_instance, *this); }

}  // namespace vt::game
