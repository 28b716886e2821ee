/*
 * Runs two endless timer loops without an update method. Each callback applies its state and then
 * books its opposite by name, so one call from start() keeps a loop going. The loops share no
 * state, so pose and place drift apart.
 */
#include "game/enemies/dynamic_cover_switch.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(DynamicCoverSwitch, "DynamicCoverSwitch");

void DynamicCoverSwitch::start() {
    if (AnimationSwitch) invoke("CoverOn", random::range(0.5f, 2.f));
    if (LocationSwitch) invoke("CoverLocationSwitch", random::range(0.5f, 2.f));
}

void DynamicCoverSwitch::CoverOn() {
    InCover = true;
    if (AnimationController* a = anim.get()) a->set_bool("Cover", true);
    CoverTime = random::range(4.f, 8.f);
    invoke("CoverOff", CoverTime);
}

void DynamicCoverSwitch::CoverOff() {
    InCover = false;
    if (AnimationController* a = anim.get()) a->set_bool("Cover", false);
    invoke("CoverOn", random::range(6.f, 10.f));
}

void DynamicCoverSwitch::set_key_point(const Ref<Transform>& point) {
    // An empty Target skips only this write; the callers still book their next switch, so the loop
    // goes on.
    if (AiBase* agent = Target.get()) agent->keyPoint = point;
}

void DynamicCoverSwitch::CoverLocationSwitch() {
    set_key_point(CoverLocation);
    invoke("UnCoverLocationSwitch", random::range(4.f, 8.f));
}

void DynamicCoverSwitch::UnCoverLocationSwitch() {
    set_key_point(UnCoverLocation);
    invoke("CoverLocationSwitch", random::range(6.f, 10.f));
}

}  // namespace vt::game
