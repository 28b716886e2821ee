#pragma once
// How the bot plays a mission's rule: where on the body it aims, from how far it may shoot, how
// carefully it spends health and ammunition, and when it takes cover.
//
// - headshot challenges (0, 2, 4, 6): the head only, and only once the aim has settled;
// - the long-range challenge (1): kills from 15 metres or more, so it keeps its distance and
//   backs off from a target that comes closer;
// - health-lost challenges (7, 9): cover early;
// - the ammunition challenge (8): fire only with the aim settled on the target;
// - still missions: from the vantage point, left only for a target that stays hidden from it;
// - everything else (campaign, zombie and still missions, the other challenges): the head when
//   it is in reach of a sure shot (close, or through a scope), the chest otherwise, cover when
//   badly hurt.
#include "app/autoplay_mission.h"

namespace vt::app {

struct Tactics {
    bool head_only = false;       // aim at the head whatever the distance
    float head_within = 12.f;     // otherwise: the head closer than this (or through a scope), the chest beyond
    float min_range = 0.f;        // no shot at a target closer than this
    float keep_away = 0.f;        // back off when a target is closer than this
    float fire_cone = 2.5f;       // degrees: the largest aim error to fire with (scaled by size)
    bool settle_first = false;    // fire only once the aim has rested on the target
    float cover_below = 45.f;     // hit points: take cover below this
    float cover_seconds = 4.f;    // how long to stay in cover
    bool stay_put = false;        // a vantage point: turn, walk off it only for a target hidden from it
};

Tactics tactics_for(const MissionId& mission);

}  // namespace vt::app
