#include "ai/squad_captain.h"

#include "ai/ai_base.h"
#include "ai/squad_follower.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(SquadCaptain, "SquadCaptain");

void SquadCaptain::start() {
    for (const Ref<SquadFollower>& m : squadMembers)
        if (SquadFollower* f = m.get(); f && !f->captain) f->captain = this;
}

void SquadCaptain::AlertSquad() {
    if (AiBase* own = get_component<AiBase>()) own->Alert();
    // Each Alert alerts the squad again and stops at members already alerted.
    for (std::size_t i = 0; i < squadMembers.size(); ++i)
        if (SquadFollower* f = squadMembers[i].get())
            if (AiBase* b = f->get_component<AiBase>()) b->Alert();
}

}  // namespace vt
