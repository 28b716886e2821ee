#pragma once
// The two flags that arm the still missions' slow-motion finish: ActionCam (the next hit on an
// enemy hit box starts the action shot; never cleared during the scene) and FirstBullet (the next
// projectile launched in first person becomes the camera bullet; the weapon clears it when it
// launches that projectile). Both are set by the kill counter's arming.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class PlayActionCam : public Behaviour {
public:
    bool ActionCam = false;
    bool FirstBullet = false;

    // The scene's flags (the cached GlobalRefrence), searched for once when none is cached.
    static PlayActionCam* Instance();

    BOOST_DESCRIBE_CLASS(PlayActionCam, (), (ActionCam, FirstBullet), (), ())
};

}  // namespace vt::game
