/*
 * Looks up each piece's body only when its wave runs, so pieces destroyed between DestroyObject
 * and the delayed Normal are passed over.
 */
#include "game/enemies/tank_destroyer.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"

namespace vt::game {

VT_COMPONENT(Tank_Destroyer, "Tank_Destroyer");
VT_CONTEXT_MENU(Tank_Destroyer);

namespace {

// Pieces without a body are skipped.
template <class F>
void each_body(const std::vector<Ref<GameObject>>& pieces, F&& f) {
    for (const Ref<GameObject>& piece : pieces)
        if (GameObject* o = piece.get())
            if (RigidBody* body = o->get_component<RigidBody>()) f(*body);
}

}  // namespace

void Tank_Destroyer::DestroyObject() {
    each_body(Part, [](RigidBody& b) { b.set_kinematic(false); });
    // Called by name: the string must stay equal to the method's name.
    invoke("Normal", kSecondWaveDelay);
}

void Tank_Destroyer::Normal() {
    // Only Part's bodies lose their drag; those in Part2 keep theirs.
    each_body(Part, [](RigidBody& b) { b.set_drag(0.f); });
    each_body(Part2, [](RigidBody& b) { b.set_kinematic(false); });
}

}  // namespace vt::game
