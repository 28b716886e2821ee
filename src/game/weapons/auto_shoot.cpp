/*
 * Goes from the cheapest test to the dearest on each late update: two flags, then the ray, then
 * component lookups on the struck object, and only a live target leads to Fire. The mode is read
 * once in awake, so a later change of it in the same scene goes unnoticed.
 */
#include "game/weapons/auto_shoot.h"

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "framework/combat/npc_brain.h"
#include "framework/combat/npc_hit_zone.h"
#include "game/progress/progress_keys.h"
#include "game/weapons/view_ray.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

VT_COMPONENT(AutoShoot, "AutoShoot");

AutoShoot* AutoShoot::Instance() { return SceneSingleton<AutoShoot>::instance(); }

void AutoShoot::awake() {
    SceneSingleton<AutoShoot>::set_instance(this);
    canUse = auto_fire_setting_on();
    still_mission_ = store().get_int(keys::Mode, 0) == static_cast<std::int32_t>(Mode::Still);
}

void AutoShoot::start() { ray_.link(*this); }

void AutoShoot::late_update() {
    if (!canUse || still_mission_) return;
    const GameObject* struck = ray_.cast(*this, unarmedCrosshairRange, unarmedCrosshairMask);
    if (!struck) return;
    AiHitBox* box = struck->get_component<AiHitBox>();
    const NpcBrain* brain = struck->get_component<NpcBrain>();
    // The zone's brain replaces one found on the struck object itself, even when the zone's
    // reference is empty.
    if (const NpcHitZone* zone = struck->get_component<NpcHitZone>()) brain = zone->npcBrain.get();
    // A body stays a while after death: its boxes and parts take no more damage, so they draw no fire.
    const AiHealth* health = box ? box->enemy_health() : nullptr;
    // A box with no health behind it counts as live.
    const bool live_box = box && !(health && health->dead());
    const bool live_npc = brain && brain->enabled();
    if (!live_box && !live_npc) return;
    if (WeaponBehavior* weapon = ray_.weapon()) weapon->Fire();
}

}  // namespace vt::game
