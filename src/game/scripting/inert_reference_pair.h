#pragma once
// An inert component holding two object references under two toolbar tabs; it does nothing at run
// time.
#include <boost/describe.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game::ZU {

class Test : public ZU_Behaviour {
public:
    Ref<GameObject> TestObj;
    Ref<GameObject> TestObj2;

    static const ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(Test, (ZU_Behaviour), (TestObj, TestObj2), (), ())
};

}  // namespace vt::game::ZU
