#include "game/gameplay/wave_controller.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(WaveController, "WaveController");

void WaveController::GotKillHandler() {
    CurrentlySpawned += 1;
    invoke("Spawn", random::range(kMinSpawnDelay, kMaxSpawnDelay));
}

// Each call brings in one enemy: the first of the wave, up to the kill count, not yet in. Taking
// simply the entry at the kill count would skip an enemy whenever two kills come within one
// delay (both calls would read the later count), and a listed enemy never brought in could never
// be killed.
void WaveController::Spawn() {
    const auto last = std::min<std::int64_t>(CurrentlySpawned, static_cast<std::int64_t>(Enemies.size()) - 1);
    for (std::int64_t i = 0; i <= last; ++i)
        if (GameObject* enemy = Enemies[static_cast<std::size_t>(i)].get(); enemy && !enemy->active_self()) {
            enemy->set_active(true);
            return;
        }
}

}  // namespace vt::game
