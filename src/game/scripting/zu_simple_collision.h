#pragma once
// Raises designer-bound events when a solid collision with the box collider on its own object
// begins or ends (a box is added when the object has none; it is made solid at the first frame,
// whatever the designer set). The other object is filtered by tag and layer as in
// ZU_SimpleTrigger, with one remembered contact at a time.
//
// The hit counter holds the events back: every accepted begin and end lowers it by one, and the
// events fire only while it is at or below 0, for every begin and end from then on (accepted by
// the filter or not). Nothing ever raises it again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/field_types.h"
#include "engine/reflect/scene_event.h"
#include "game/scripting/contact_event_arguments.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game::ZU {

class ZU_SimpleCollision : public ZU_Behaviour {
public:
    // Raised with the engine's collision record (valid during the call only).
    using ZU_CollisionEvent = SceneEvent1<const Collision>;

    // What is kept of the record of the last accepted begin. Its presence is what counts: a kept
    // record whose object has since been destroyed is still a remembered contact (and matches no
    // later end but that object's own).
    struct RememberedCollision {
        Ref<Collider> collider;
        Ref<RigidBody> rigid_body;
        Ref<GameObject> game_object;
        Ref<Collider> this_collider;
        Vec3 relative_velocity{0.f};
    };

    bool useFilter = true;
    std::vector<std::string> tagsToDetect{"Player"};
    LayerMask layerToDetect;
    ZU_CollisionEvent onCollisionEnter;
    ZU_CollisionEvent onCollisionExit;
    bool inCollision = false;  // between an accepted begin and the next accepted end
    std::optional<RememberedCollision> other;  // run-time state, not scene data
    std::int32_t HitPoints = 0;
    bool Debug = false;  // logs every begin and end

    void awake() override;
    void start() override;
    void on_collision_enter(const Collision& c) override;
    void on_collision_exit(const Collision& c) override;

    static const ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(ZU_SimpleCollision, (ZU_Behaviour),
                         (useFilter, tagsToDetect, layerToDetect, onCollisionEnter, onCollisionExit, inCollision,
                          HitPoints, Debug),
                         (), ())

private:
    void count_down();
};

}  // namespace vt::game::ZU
