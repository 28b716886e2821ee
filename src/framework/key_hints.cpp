/*
 * Switches the key-cap objects to match the latest kind of input; a frame without input leaves
 * them as they are.
 */
#include "framework/key_hints.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(KeyHints, "KeyHints");

void KeyHints::start() { ShowKeys(false); }

void KeyHints::ShowKeys(bool shown) {
    shown_ = shown;
    for (Ref<GameObject>& hint : hints)
        if (GameObject* o = hint.get(); o && o->active_self() != shown) o->set_active(shown);
}

void KeyHints::update() {
    const InputSystem* in = engine().system<InputSystem>();
    if (!in) return;
    bool keys = shown_;
    // Touch is tested first because a finger moves the pointer too, which would otherwise count as
    // mouse use.
    if (in->touch_count() > 0) keys = false;
    else if (in->any_key_pressed() || in->pointer_delta() != Vec2(0.f) || in->scroll() != 0.f) keys = true;
    if (keys != shown_) ShowKeys(keys);
}

}  // namespace vt
