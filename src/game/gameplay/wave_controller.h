#pragma once
// Brings a wave's enemies in one after another: each kill counted here activates the next enemy
// of the list after a random 2 to 5 seconds of game time (the first one, up to the kill count,
// not yet in). Kills beyond the end of the list bring in nobody.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class WaveController : public Behaviour {
public:
    static constexpr float kMinSpawnDelay = 2.f;
    static constexpr float kMaxSpawnDelay = 5.f;

    std::vector<Ref<GameObject>> Enemies;
    std::int32_t CurrentlySpawned = 0;  // kills counted so far: the index of the next enemy

    void GotKillHandler();
    void Spawn();

    BOOST_DESCRIBE_CLASS(WaveController, (), (Enemies, CurrentlySpawned, GotKillHandler, Spawn), (), ())
};

}  // namespace vt::game
