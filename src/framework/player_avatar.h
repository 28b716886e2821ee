#pragma once
// The player's body as seen from outside (third person). Third person is not used yet; the avatar
// follows the player object so reads of its pose are always sensible.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class PlayerAvatar : public Behaviour {
public:
    Ref<GameObject> player;   // the object the avatar stands on; none: its parent

    Vec3 position() const;
    Vec3 forward() const;
    Vec3 up() const;
    Vec3 right() const;
    Quat rotation() const;

    BOOST_DESCRIBE_CLASS(PlayerAvatar, (), (player), (), ())

private:
    const Transform* anchor() const;
};

}  // namespace vt
