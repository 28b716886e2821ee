/*
 * Hops run on a timer that re-arms itself: awake books the first and each SetNewPath the next. Leg
 * lengths are computed separately, on request.
 */
#include "game/enemies/update_path.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"

namespace vt::game {

VT_COMPONENT(UpdatePath, "UpdatePath");
VT_CONTEXT_MENU(UpdatePath);

void UpdatePath::awake() { invoke("SetNewPath", WaitTime); }

void UpdatePath::SetNewPath() {
    // The next hop is scheduled first, so a bad entry skips one hop and not the whole cycle.
    invoke("SetNewPath", WaitTime);
    const int count = static_cast<int>(Targets.size());
    if (count == 0) return;
    // With 3 targets the index runs 0, 1, 2, 0; a value out of range, such as -1 or 7, also goes
    // to 0.
    CurrentIndex = (CurrentIndex + 1 >= count || CurrentIndex < 0) ? 0 : CurrentIndex + 1;
    if (const Transform* target = Targets[static_cast<std::size_t>(CurrentIndex)].get())
        transform().set_position(target->position());
    else logf("UpdatePath on '{}': target {} is missing; hop skipped", game_object().name(), CurrentIndex);
}

void UpdatePath::CalculateDistances() {
    // Guarded because size() - 1 on an empty list would wrap to a huge count.
    Distances.assign(Targets.size() > 1 ? Targets.size() - 1 : 0, 0.f);
    for (std::size_t i = 0; i + 1 < Targets.size(); ++i) {
        const Transform* a = Targets[i].get();
        const Transform* b = Targets[i + 1].get();
        // A leg with a missing end keeps length 0.
        if (a && b) Distances[i] = glm::distance(a->position(), b->position());
    }
}

}  // namespace vt::game
