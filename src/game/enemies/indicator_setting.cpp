/*
 * Shows and hides the marker layer through a group resolved on each call, so both switches work
 * even before start has run.
 */
#include "game/enemies/indicator_setting.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/ui_group.h"
#include "framework/markers/marker_viewer.h"

namespace vt::game {

VT_COMPONENT(IndicatorSetting, "IndicatorSetting");

IndicatorSetting* IndicatorSetting::Instance() { return SceneSingleton<IndicatorSetting>::instance(); }

CanvasGroupManager* IndicatorSetting::group() {
    // The layer is looked up or made at most once: if the canvas is destroyed after that, group()
    // returns nullptr and both switches do nothing.
    if (!CanvasObject && !searched_) {
        searched_ = true;
        // The same layer the markers hang their icons on, made now when the scene has none yet.
        CanvasObject = &ensure_marker_layer().game_object();
    }
    GameObject* canvas = CanvasObject.get();
    if (!canvas) return nullptr;
    // The UiGroup is put in place first, so a manager added below already has it beside it.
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
