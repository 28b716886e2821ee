#include "game/enemies/indicator_setting.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/ui_group.h"

namespace vt::game {

VT_COMPONENT(IndicatorSetting, "IndicatorSetting");

IndicatorSetting* IndicatorSetting::Instance() { return SceneSingleton<IndicatorSetting>::instance(); }

CanvasGroupManager* IndicatorSetting::group() {
    if (!CanvasObject && !searched_) {
        searched_ = true;
        CanvasObject = engine().find("Indicator_Canvas", true);
        if (!CanvasObject) logf("'{}': no object named Indicator_Canvas; markers stay as they are", game_object().name());
    }
    GameObject* canvas = CanvasObject.get();
    if (!canvas) return nullptr;
    if (!canvas->get_component<UiGroup>()) canvas->add_component<UiGroup>();
    if (auto* g = canvas->get_component<CanvasGroupManager>()) return g;
    return canvas->add_component<CanvasGroupManager>();
}

void IndicatorSetting::start() { EnableIndicators(); }

void IndicatorSetting::EnableIndicators() {
    if (CanvasGroupManager* g = group()) g->ActivateGroup();
}

void IndicatorSetting::DisableIndicators() {
    if (CanvasGroupManager* g = group()) g->DeactiveGroup();
}

}  // namespace vt::game
