#pragma once
// The gameplay scene's holder of references that many components share: the player's position
// node, the doors' sound, and the distances doors were once meant to open and close at. It also
// switches the graphics quality level from scene bindings.
#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/field_types.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class GlobalRefrenceManager : public ZU::ZU_Behaviour {
public:
    Ref<Transform> Player;
    ClipRef DoorOpenClose;
    float OpenDistance = 0.f;
    float CloseDistance = 0.f;

    // The scene's instance, searched for once when none is cached (or the cached one is gone).
    static GlobalRefrenceManager* Instance();

    // Sets the graphics quality level (0 low, 1 high; other levels are refused with a log line).
    void SwitchQuality(int index);

    // The inspector's class header.
    static const ZU::ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(GlobalRefrenceManager, (ZU::ZU_Behaviour),
                         (Player, DoorOpenClose, OpenDistance, CloseDistance, SwitchQuality), (), ())
};

}  // namespace vt::game
