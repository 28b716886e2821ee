#pragma once
// Scenery shown only at high graphics quality: when the component is created, stored "Quality" 1
// switches every object of ObjectsToChange on and 0 switches them off; any other stored value
// leaves them as the scene has them.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class QualityManager : public ZU::ZU_Behaviour {
public:
    std::vector<Ref<GameObject>> ObjectsToChange;
    std::int32_t CurrentActiveQuality = 0;  // "Quality" as read when created

    static QualityManager* Instance();

    void awake() override;

    // The inspector's class header.
    static const ZU::ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(QualityManager, (ZU::ZU_Behaviour), (ObjectsToChange, CurrentActiveQuality), (), ())
};

}  // namespace vt::game
