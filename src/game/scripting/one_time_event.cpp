/*
 * Picks the static flag of the component's category, then shows or hides the object by it.
 */
#include "game/scripting/one_time_event.h"

#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game::ZU {

VT_COMPONENT(OneTimeEvent, "OneTimeEvent");

void OneTimeEvent::on_enable() {
    std::int32_t* flag = nullptr;
    if (Typename == Type::Highway)
        flag = &highwayvalue;
    else if (Typename == Type::Zombie)
        flag = &zombievalue;
    else if (Typename == Type::Millitary)
        flag = &millitaryvalue;
    else if (Typename == Type::NewGunGames)
        flag = &newgungamesvalue;
    // A Typename outside the four categories touches neither object nor flag.
    if (!flag) return;
    GameObject* obj = Obj.get();
    if (!obj) {
        // The flag stays as it was: the category's first showing is still to come.
        logf("'{}': OneTimeEvent has no object to show or hide", game_object().name());
        return;
    }
    // Of two Zombie components, the first finds 0, shows its object and leaves 1; the second finds
    // 1 and hides its own.
    if (*flag == 1) {
        obj->set_active(false);
    } else {
        obj->set_active(true);
        *flag = 1;
    }
}

}  // namespace vt::game::ZU
