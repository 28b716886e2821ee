#pragma once
// Raises designer-bound events when an object walks into or out of the box-shaped trigger volume
// on its own object (a box is added when the object has none; its trigger flag is switched on at
// the first frame, whatever the designer set).
//
// With the filter on, the other object must carry one of the tags (exact, case-sensitive) and sit
// on a layer of the mask, and only one object is remembered at a time: a second object entering
// while one is remembered is ignored, and only the remembered object's exit (or any matching exit
// once the remembered one is gone) is accepted. With the filter off every enter and exit is
// accepted, each enter overwriting the memory and each exit clearing it.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/reflect/field_types.h"
#include "engine/reflect/scene_event.h"
#include "game/scripting/contact_event_arguments.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game::ZU {

class ZU_SimpleTrigger : public ZU_Behaviour {
public:
    // Raised with the other collider (absent when raised without one, see
    // TriggerEventWithoutCollider).
    using ZU_TriggerEvent = SceneEvent1<Collider*>;

    bool useFilter = true;
    std::vector<std::string> tagsToDetect{"Player"};
    LayerMask layerToDetect;
    ZU_TriggerEvent onTriggerEnter;
    ZU_TriggerEvent onTriggerExit;
    bool inCollision = false;  // between an accepted enter and the next accepted exit
    Ref<Collider> other;       // the collider of the last accepted enter

    // Raises onTriggerEnter with the remembered collider (possibly absent) 0.5 s of game time later.
    void TriggerEventWithoutCollider();

    void awake() override;
    void start() override;
    void on_trigger_enter(Collider& c) override;
    void on_trigger_exit(Collider& c) override;

    static const ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(ZU_SimpleTrigger, (ZU_Behaviour),
                         (useFilter, tagsToDetect, layerToDetect, onTriggerEnter, onTriggerExit, inCollision, other,
                          TriggerEventWithoutCollider),
                         (), ())

private:
    // The target of the delayed call "Func".
    void Func();

    static const bool operations_registered_;
};

}  // namespace vt::game::ZU
