#pragma once
// Fires the player's weapon by itself while the view ray (view_ray.h) rests on a living enemy
// agent of the AI kit: one found on the struck object or below it, else above it. Unlike AutoShoot it fires
// in every mission mode and the action camera does not stop it; the "AutoFire" setting does, as
// for every aid. It leaves the crosshair as it is.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "game/weapons/view_ray.h"

namespace vt::game {

class ColorCrosshairByTarget : public Behaviour {
public:
    float unarmedCrosshairRange = 50.f;
    std::uint32_t unarmedCrosshairMask = 270337u;  // layers 0, 13 and 18

    void awake() override;
    void start() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(ColorCrosshairByTarget, (), (unarmedCrosshairRange, unarmedCrosshairMask), (), ())

private:
    ViewRay ray_;
    bool setting_on_ = true;
};

}  // namespace vt::game
