/*
 * Replaces the captain's member list with its own in awake, dropping earlier entries rather than
 * adding to them; without a captain it only logs.
 */
#include "game/enemies/squad_member_setter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(SquadMemberSetter, "SquadMemberSetter");

void SquadMemberSetter::awake() {
    if (SquadCaptain* c = captain.get()) c->squadMembers = squadMembers;
    else logf("SquadMemberSetter on '{}': no captain", game_object().name());
}

}  // namespace vt::game
