#include "game/progress/quality_manager.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(QualityManager, "QualityManager");

QualityManager* QualityManager::Instance() { return SceneSingleton<QualityManager>::instance(); }

void QualityManager::awake() {
    CurrentActiveQuality = store().get_int(keys::Quality, 0);
    if (CurrentActiveQuality != static_cast<std::int32_t>(QualityCode::Low) &&
        CurrentActiveQuality != static_cast<std::int32_t>(QualityCode::High))
        return;
    const bool show = CurrentActiveQuality == static_cast<std::int32_t>(QualityCode::High);
    for (const Ref<GameObject>& o : ObjectsToChange)
        if (GameObject* obj = o.get()) obj->set_active(show);
}

}  // namespace vt::game
