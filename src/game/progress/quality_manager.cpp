/*
 * Applies the stored quality setting once, at creation, to a list of scene objects. A later change
 * of the setting has no effect on them until a new copy of the component is created.
 */
#include "game/progress/quality_manager.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(QualityManager, "QualityManager");
ZU_EDITOR_ATTRIBUTES(QualityManager);

const ZU::ZU_EditorAttributes& QualityManager::EditorAttributes() {
    static const ZU::ZU_EditorAttributes table{
        {ZU::ZU_ClassHeaderAttribute("Quality Settings",
                                     "Objects To Change are shown at high quality and hidden at low quality.")},
        {}};
    return table;
}

QualityManager* QualityManager::Instance() { return SceneSingleton<QualityManager>::instance(); }

void QualityManager::awake() {
    // A missing key reads as 0, which is Low, so with a fresh store the objects are switched off.
    CurrentActiveQuality = store().get_int(keys::Quality, 0);
    // An unknown value such as 2 stays in CurrentActiveQuality but touches no object.
    if (CurrentActiveQuality != static_cast<std::int32_t>(QualityCode::Low) &&
        CurrentActiveQuality != static_cast<std::int32_t>(QualityCode::High))
        return;
    const bool show = CurrentActiveQuality == static_cast<std::int32_t>(QualityCode::High);
    for (const Ref<GameObject>& o : ObjectsToChange)
        if (GameObject* obj = o.get()) obj->set_active(show);
}

}  // namespace vt::game
