#include "game/scripting/zu_simple_collision.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/component_registration.h"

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
    if (!get_component<BoxCollider>()) game_object().add_component<BoxCollider>();
}

void ZU_SimpleCollision::start() {
    inCollision = false;
    if (auto* box = get_component<BoxCollider>()) box->set_trigger(false);
}

bool ZU_SimpleCollision::IsInLayerMask(const GameObject& object, LayerMask mask) {
    const std::uint32_t bit = mask.bits & (1u << object.layer());
    return static_cast<std::int32_t>(bit) > 0;
}

bool ZU_SimpleCollision::tag_and_layer_pass(const GameObject& object) const {
    return std::find(tagsToDetect.begin(), tagsToDetect.end(), object.tag()) != tagsToDetect.end() &&
           IsInLayerMask(object, layerToDetect);
}

void ZU_SimpleCollision::count_down() {
    // The counter only falls; it stops at the lowest value instead of wrapping round to the top.
    if (HitPoints > std::numeric_limits<std::int32_t>::min()) --HitPoints;
}

void ZU_SimpleCollision::on_collision_enter(const Collision& c) {
    GameObject& o = *c.game_object;
    if (Debug) logf("{} Collision Enter", o.name());
    if (!useFilter || (tag_and_layer_pass(o) && !other)) {
        other = RememberedCollision{c.collider, c.rigid_body, c.game_object, c.this_collider, c.relative_velocity};
        inCollision = true;
        count_down();
    }
    if (HitPoints <= 0) onCollisionEnter.invoke(c);
}

void ZU_SimpleCollision::on_collision_exit(const Collision& c) {
    GameObject& o = *c.game_object;
    if (Debug) logf("{} Collision Exit", o.name());
    if (!useFilter || (tag_and_layer_pass(o) && (!other || other->game_object.get() == &o))) {
        other.reset();
        inCollision = false;
        count_down();
    }
    if (HitPoints <= 0) onCollisionExit.invoke(c);
}

}  // namespace vt::game::ZU
