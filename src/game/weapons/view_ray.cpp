/*
 * Finds the object the player is looking at for the components that fire by themselves. link()
 * stores the main camera and the player agent, cast() uses them to place and limit the ray, and
 * weapon() gives the gun to fire.
 */
#include "game/weapons/view_ray.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "framework/player_agent.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

// A missing entry counts as on, as does any text other than the off value.
bool auto_fire_setting_on() { return store().get_string(kAutoFireKey, "On") != kAutoFireOff; }

void ViewRay::link(const Component& aid) {
    if (Camera* cam = Camera::main()) camera_ = &cam->transform();
    agent_ = aid.get_component<PlayerAgent>();
}

WeaponBehavior* ViewRay::weapon() const {
    const PlayerAgent* agent = agent_.get();
    return agent ? dynamic_cast<WeaponBehavior*>(agent->current_weapon()) : nullptr;
}

GameObject* ViewRay::cast(const Component& aid, float unarmed_range, std::uint32_t unarmed_mask) {
    // Tries again whenever a reference is missing or gone, so a camera that appears later is
    // picked up.
    if (!camera_ || !agent_) link(aid);
    const Transform* camera = camera_.get();
    const PlayerAgent* agent = agent_.get();
    if (!camera || !agent) return nullptr;
    const Transform& body = agent->game_object().transform();
    const Vec3 chest = body.position() + body.up() * kChestHeight;
    const Vec3 eye = camera->position();
    const Vec3 forward = camera->forward();
    // The ray starts as far ahead of the eye as the chest is from it, which skips things between
    // camera and player. With 3 units between them and a range of 50, it covers 3 to 53 units from
    // the eye.
    const float camera_offset = glm::length(chest - eye);
    QueryFilter filter;
    filter.max_distance = unarmed_range;
    filter.layers = unarmed_mask;
    // A weapon in hand replaces both the unarmed range and the unarmed layers.
    if (const InventoryWeapon* weapon = agent->current_weapon()) {
        filter.max_distance = weapon->range;
        filter.layers = weapon->bulletMask;
    }
    RaycastHit hit;
    if (!physics_queries().raycast(eye + forward * camera_offset, forward, hit, filter)) return nullptr;
    return hit.game_object();
}

}  // namespace vt::game
