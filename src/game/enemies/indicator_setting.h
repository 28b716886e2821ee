#pragma once
// The switch of the objective markers' layer as a whole: on its first frame it finds the scene
// object named "Indicator_Canvas" (the marker kit's layer, made then when the scene has none), gives
// it a group (a CanvasGroupManager) and shows it. DisableIndicators hides the layer (transparent,
// not interactive, input passes through); EnableIndicators shows it again.
#include <boost/describe.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/scripting/canvas_group_manager.h"

namespace vt::game {

class IndicatorSetting : public Behaviour {
public:
    Ref<GameObject> CanvasObject;

    // The scene's instance (its GlobalRefrence), searched for once when none is cached or the
    // cached one is gone. nullptr when the scene has none.
    static IndicatorSetting* Instance();

    void EnableIndicators();
    void DisableIndicators();

    void start() override;

    BOOST_DESCRIBE_CLASS(IndicatorSetting, (), (CanvasObject, EnableIndicators, DisableIndicators), (), ())

private:
    CanvasGroupManager* group();
    bool searched_ = false;
};

}  // namespace vt::game
