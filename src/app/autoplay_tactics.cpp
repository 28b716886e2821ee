/*
 * Starts from the defaults of Tactics and overrides what a still mission or a numbered challenge
 * needs, so campaign, zombie and unlisted challenge missions keep the defaults.
 */
#include "app/autoplay_tactics.h"

namespace vt::app {

Tactics tactics_for(const MissionId& mission) {
    Tactics t;
    if (mission.family == MissionFamily::still) t.stay_put = true;
    if (mission.family != MissionFamily::challenge) return t;
    switch (mission.number) {
        case 0:
        case 2:
        case 4:
        case 6:
            t.head_only = true;
            t.settle_first = true;
            t.fire_cone = 1.2f;
            break;
        case 1:
            t.min_range = 15.5f;
            // Backing off starts 1.5 m before shots are ruled out: a target at 16 m may be shot
            // while the bot retreats.
            t.keep_away = 17.f;
            t.head_within = 0.f;
            break;
        case 7:
        case 9:
            t.cover_below = 80.f;
            t.cover_seconds = 6.f;
            break;
        case 8:
            t.settle_first = true;
            t.fire_cone = 1.5f;
            break;
        default:
            break;
    }
    return t;
}

}  // namespace vt::app
