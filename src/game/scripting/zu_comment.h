#pragma once
// Marks an object on which designers keep notes; no fields, no behaviour.
#include <boost/describe.hpp>

#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game::ZU {

class ZU_Comment : public ZU_Behaviour {
public:
    static const ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(ZU_Comment, (ZU_Behaviour), (), (), ())
};

}  // namespace vt::game::ZU
