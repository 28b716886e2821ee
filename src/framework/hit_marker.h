#pragma once
// The hit marker: the graphic on the same object is shown for `showTime` real seconds after each
// Show() (the body calls it from UpdateHitTime) and fades out over the last `fadeTime` of them.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class Graphic;

class HitMarker : public Behaviour {
public:
    float showTime = 0.3f;
    float fadeTime = 0.1f;

    void Show();
    bool showing() const;

    void awake() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(HitMarker, (), (showTime, fadeTime, Show), (), ())

private:
    void set_alpha(float a);
    Graphic* graphic_ = nullptr;
    float shown_at_ = -1e9f;
};

}  // namespace vt
