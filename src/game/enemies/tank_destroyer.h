#pragma once
// Breaks a vehicle into physics pieces in two waves: DestroyObject makes the first wave's bodies
// dynamic (they move with their authored drag), and 0.45 s of game time later Normal drops that
// drag to 0 and releases the second wave.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/context_menu.h"

namespace vt::game {

class Tank_Destroyer : public Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {{"Destroy", "DestroyObject"}};
    static constexpr float kSecondWaveDelay = 0.45f;

    std::vector<Ref<GameObject>> Part;
    std::vector<Ref<GameObject>> Part2;

    void DestroyObject();
    void Normal();

    BOOST_DESCRIBE_CLASS(Tank_Destroyer, (), (Part, Part2, DestroyObject, Normal), (), ())
};

}  // namespace vt::game
