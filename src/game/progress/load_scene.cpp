/*
 * Loads a scene after a fixed delay.
 */
#include "game/progress/load_scene.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(LoadScene, "LoadScene");

void LoadScene::LoadSceneByIndex() { engine().load_scene(loadSceneIndex); }

// The method is named by string, so renaming it means changing this too.
void LoadScene::start() { invoke("LoadSceneByIndex", kDelaySeconds); }

}  // namespace vt::game
