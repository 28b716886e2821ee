#pragma once
// Takes an enemy in and out of cover at random intervals, in game time. Two independent cycles,
// each started on the first frame after a random 0.5..2 s when its flag is set:
//   pose (AnimationSwitch): the "Cover" bool on for 4..8 s (CoverTime), then off for 6..10 s;
//   place (LocationSwitch): the agent's key point at CoverLocation for 4..8 s, then at
//   UnCoverLocation for 6..10 s.
// The draws come from the game's seeded generator.
#include <boost/describe.hpp>

#include "ai/ai_base.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vt::game {

class DynamicCoverSwitch : public Behaviour {
public:
    bool AnimationSwitch = false;
    bool LocationSwitch = false;
    Ref<Transform> CoverLocation;
    Ref<Transform> UnCoverLocation;
    bool InCover = false;
    float CoverTime = 0.f;
    Ref<AnimationController> anim;
    Ref<AiBase> Target;

    void CoverOn();
    void CoverOff();
    void CoverLocationSwitch();
    void UnCoverLocationSwitch();

    void start() override;

    BOOST_DESCRIBE_CLASS(DynamicCoverSwitch, (),
                         (AnimationSwitch, LocationSwitch, CoverLocation, UnCoverLocation, InCover, CoverTime, anim,
                          Target, CoverOn, CoverOff, CoverLocationSwitch, UnCoverLocationSwitch),
                         (), ())

private:
    void set_key_point(const Ref<Transform>& point);
};

}  // namespace vt::game
