/*
 * Turns the physics engine's begin and end callbacks into designer events in three steps: filter
 * the contact, update the remembered contact and the counter, then test the counter. Only the
 * first two steps depend on the filter. Begin and end share the counter and the one remembered
 * contact.
 */
#include "game/scripting/zu_simple_collision.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/component_registration.h"
#include "game/scripting/contact_filter.h"

namespace vt::game::ZU {

VT_COMPONENT(ZU_SimpleCollision, "ZU_SimpleCollision");
ZU_EDITOR_ATTRIBUTES(ZU_SimpleCollision);

const ZU_EditorAttributes& ZU_SimpleCollision::EditorAttributes() {
    static const ZU_EditorAttributes table{
        {ZU_ClassHeaderAttribute("SimpleCollision",
                                 "Raises its events when a tagged object on one of the layers starts or stops "
                                 "touching the box, once the hit points are used up.")},
        {}};
    return table;
}

void ZU_SimpleCollision::awake() {
    // Added this early so that start() finds a box to make solid.
    if (!get_component<BoxCollider>()) game_object().add_component<BoxCollider>();
}

void ZU_SimpleCollision::start() {
    inCollision = false;
    if (auto* box = get_component<BoxCollider>()) box->set_trigger(false);
}

void ZU_SimpleCollision::count_down() {
    // The counter only falls; it stops at the lowest value instead of wrapping round to the top.
    if (HitPoints > std::numeric_limits<std::int32_t>::min()) --HitPoints;
}

void ZU_SimpleCollision::on_collision_enter(const Collision& c) {
    GameObject& o = *c.game_object;
    if (Debug) logf("{} Collision Enter", o.name());
    // A second matching object is refused while one is remembered, so it neither replaces the
    // record nor costs a hit point.
    if (!useFilter || (passes_tag_and_layer(o, tagsToDetect, layerToDetect) && !other)) {
        other = RememberedCollision{c.collider, c.rigid_body, c.game_object, c.this_collider, c.relative_velocity};
        inCollision = true;
        count_down();
    }
    // Tested after the countdown, so the contact that uses up the last point already raises the
    // event: from HitPoints 3, a begin gives 2, its end 1, and the next begin gives 0 and fires.
    if (HitPoints <= 0) onCollisionEnter.invoke(c);
}

void ZU_SimpleCollision::on_collision_exit(const Collision& c) {
    GameObject& o = *c.game_object;
    if (Debug) logf("{} Collision Exit", o.name());
    // With nothing remembered, a matching end is accepted as well and still lowers the counter.
    if (!useFilter || (passes_tag_and_layer(o, tagsToDetect, layerToDetect) && (!other || other->game_object.get() == &o))) {
        other.reset();
        inCollision = false;
        count_down();
    }
    if (HitPoints <= 0) onCollisionExit.invoke(c);
}

}  // namespace vt::game::ZU
