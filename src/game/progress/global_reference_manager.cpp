/*
 * Offers a scene's shared references through a single looked-up instance and forwards quality
 * changes to the render system.
 */
#include "game/progress/global_reference_manager.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"

namespace vt::game {

VT_COMPONENT(GlobalRefrenceManager, "GlobalRefrenceManager");
ZU_EDITOR_ATTRIBUTES(GlobalRefrenceManager);

const ZU::ZU_EditorAttributes& GlobalRefrenceManager::EditorAttributes() {
    // Built on the first call and then kept, so the returned reference stays valid after the
    // function ends.
    static const ZU::ZU_EditorAttributes table{
        {ZU::ZU_ClassHeaderAttribute("Global Refrences",
                                     "The references the scene's components share; SwitchQuality sets the graphics level.")},
        {}};
    return table;
}

GlobalRefrenceManager* GlobalRefrenceManager::Instance() { return SceneSingleton<GlobalRefrenceManager>::instance(); }

// Changes the render level only; nothing is written to the progress store here.
void GlobalRefrenceManager::SwitchQuality(int index) { render_system().quality().set_level(index); }

}  // namespace vt::game
