#pragma once
// The flags object that lives for the whole run: the first copy created survives every scene load
// and carries flags from a gameplay scene to the next start-up of the menu; copies placed in
// scenes loaded later remove themselves.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class AlwaysActive : public Behaviour {
public:
    // The surviving copy.
    static inline Ref<AlwaysActive> _instance;

    bool ComingFromGamePlay = false;  // the player went home from a mission; never cleared
    bool Fix = false;                 // restart campaign level 5 through the menu

    // The surviving copy; when none is recorded, the first one found in the loaded scenes, which
    // is then recorded and kept through scene loads. nullptr when there is none.
    static AlwaysActive* Instance();

    void awake() override;

    BOOST_DESCRIBE_CLASS(AlwaysActive, (), (ComingFromGamePlay, Fix), (), ())
};

}  // namespace vt::game
