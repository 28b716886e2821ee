#pragma once
// The hit marker: a small cross, the graphic on the same object, shown for `showTime` real seconds
// after each hit (the body calls show() from UpdateHitTime) and faded out over the last `fadeTime`
// of them. It flashes in: a little larger and brighter for the first `flashTime`, settling to its
// size. A hit that kills shows it in `killColor` (and for `killShowTime`); other hits in `hitColor`.
#include "engine/core/math.h"
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class Graphic;

class HitMarker : public Behaviour {
public:
    float showTime = 0.3f;
    float fadeTime = 0.1f;
    float flashTime = 0.06f;
    float killShowTime = 0.5f;
    Color hitColor{1.f, 1.f, 1.f, 1.f};
    Color killColor{0.878f, 0.227f, 0.165f, 1.f};  // the palette's danger red

    void Show() { show(false); }
    void show(bool kill);
    bool showing() const;
    bool showing_kill() const { return showing() && kill_; }

    void awake() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(HitMarker, (), (showTime, fadeTime, flashTime, killShowTime, hitColor, killColor, Show), (), ())

private:
    float span() const { return kill_ ? killShowTime : showTime; }
    Graphic* graphic_ = nullptr;
    float shown_at_ = -1e9f;
    bool kill_ = false;
};

}  // namespace vt
