/*
 * Both components run a chain that renews itself: awake queues the first Generate by name, and
 * each Generate hides the whole list, shows one entry and queues the next call.
 */
#include "game/effects/randomizer.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(Randomizer, "Randomizer");
VT_COMPONENT(RandomizerLight, "RandomizerLight");

namespace {

void hide_all(const std::vector<Ref<GameObject>>& objects) {
    for (const Ref<GameObject>& o : objects)
        if (GameObject* obj = o.get()) obj->set_active(false);
}

// i must lie inside the list. If the reference there is null, nothing is shown until the next
// switch.
void show(const std::vector<Ref<GameObject>>& objects, std::size_t i) {
    if (GameObject* obj = objects[i].get()) obj->set_active(true);
}

}  // namespace

void Randomizer::awake() { invoke("Generate", kFirstDelay); }

void Randomizer::Generate() {
    hide_all(Objects);
    if (!Objects.empty()) show(Objects, static_cast<std::size_t>(random::range(0, static_cast<int>(Objects.size()))));
    // Queued even when the list is empty, so objects added later are picked up.
    invoke("Generate", kInterval);
}

void RandomizerLight::awake() { invoke("Generate", Randomizer::kFirstDelay); }

// An empty list switches nothing; a stored Current outside the list starts again from 0.
void RandomizerLight::Generate() {
    hide_all(Objects);
    if (!Objects.empty()) {
        // With three objects Current runs 0, 1, 2 and back to 0, because 2 + 1 >= 3.
        Current = Current + 1 >= static_cast<std::int32_t>(Objects.size()) || Current < 0 ? 0 : Current + 1;
        show(Objects, static_cast<std::size_t>(Current));
    }
    invoke("Generate", Time);
}

}  // namespace vt::game
