#include "game/gameplay/wave_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(WaveController, "WaveController");

void WaveController::GotKillHandler() {
    CurrentlySpawned += 1;
    invoke("Spawn", random::range(kMinSpawnDelay, kMaxSpawnDelay));
}

void WaveController::Spawn() {
    if (CurrentlySpawned < 0 || static_cast<std::size_t>(CurrentlySpawned) >= Enemies.size()) return;
    if (GameObject* enemy = Enemies[static_cast<std::size_t>(CurrentlySpawned)].get()) enemy->set_active(true);
}

}  // namespace vt::game
