/*
 * Picks the still mission's object from the stored number at creation and, when asked later,
 * passes the request for results to the scene's StatsController.
 */
#include "game/gameplay/still_missions_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/gameplay/stats_controller.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(StillMissionsHandler, "StillMissionsHandler");

void StillMissionsHandler::awake() {
    if (store().get_int(keys::Mode, 0) != static_cast<int>(Mode::Still)) return;
    // A missing key reads as 0 and gives -1, which fails the range test and is logged as mission
    // 0. The 64-bit type keeps the subtraction from overflowing.
    const std::int64_t index = std::int64_t{store().get_int(keys::CurrentStillLevel, 0)} - 1;
    if (index >= 0 && index < static_cast<std::int64_t>(Missions.size())) {
        if (GameObject* mission = Missions[static_cast<std::size_t>(index)].get()) mission->set_active(true);
    } else {
        logf("'{}': no still mission {} (Missions has {})", game_object().name(), index + 1, Missions.size());
    }
    if (GameObject* counter = Counter.get()) counter->set_active(true);
}

void StillMissionsHandler::GetResultFromStats() {
    if (StatsController* stats = StatsController::Instance()) stats->ShowResults();
}

}  // namespace vt::game
