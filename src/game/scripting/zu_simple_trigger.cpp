#include "game/scripting/zu_simple_trigger.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/component_registration.h"

namespace vt::game::ZU {

VT_COMPONENT(ZU_SimpleTrigger, "ZU_SimpleTrigger");
ZU_EDITOR_ATTRIBUTES(ZU_SimpleTrigger);

const bool ZU_SimpleTrigger::operations_registered_ = (register_operation<&ZU_SimpleTrigger::Func>("Func"), true);

const ZU_EditorAttributes& ZU_SimpleTrigger::EditorAttributes() {
    static const ZU_EditorAttributes table{
        {ZU_ClassHeaderAttribute("SimpleTrigger",
                                 "Raises its events when a tagged object on one of the layers enters or leaves "
                                 "the box volume.")},
        {}};
    return table;
}

void ZU_SimpleTrigger::awake() {
    if (!get_component<BoxCollider>()) game_object().add_component<BoxCollider>();
}

void ZU_SimpleTrigger::start() {
    inCollision = false;
    if (auto* box = get_component<BoxCollider>()) box->set_trigger(true);
}

bool ZU_SimpleTrigger::IsInLayerMask(const GameObject& object, LayerMask mask) {
    const std::uint32_t bit = mask.bits & (1u << object.layer());
    return static_cast<std::int32_t>(bit) > 0;
}

bool ZU_SimpleTrigger::tag_and_layer_pass(const GameObject& object) const {
    return std::find(tagsToDetect.begin(), tagsToDetect.end(), object.tag()) != tagsToDetect.end() &&
           IsInLayerMask(object, layerToDetect);
}

void ZU_SimpleTrigger::on_trigger_enter(Collider& c) {
    if (useFilter && (!tag_and_layer_pass(c.game_object()) || other)) return;
    other = &c;
    inCollision = true;
    onTriggerEnter.invoke(&c);
}

void ZU_SimpleTrigger::on_trigger_exit(Collider& c) {
    if (useFilter) {
        if (!tag_and_layer_pass(c.game_object())) return;
        if (Collider* remembered = other.get(); remembered && &remembered->game_object() != &c.game_object()) return;
    }
    inCollision = false;
    onTriggerExit.invoke(&c);
    other = nullptr;
}

void ZU_SimpleTrigger::TriggerEventWithoutCollider() { invoke("Func", 0.5f); }

void ZU_SimpleTrigger::Func() { onTriggerEnter.invoke(other.get()); }

}  // namespace vt::game::ZU
