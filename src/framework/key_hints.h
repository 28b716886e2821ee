#pragma once
// The keys beside the touch controls while the player uses a keyboard and mouse: the key-cap
// objects listed in `hints` (each a small cap, "LMB", "R", "SPACE", ..., under its control) are
// shown while the last input was a key, a mouse button, the mouse's movement or its wheel, and
// hidden from the first touch on. They start hidden: on a touch screen nothing shows until a key
// is used.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class KeyHints : public Behaviour {
public:
    std::vector<Ref<GameObject>> hints;

    // Shows or hides the caps now (the next input decides again).
    void ShowKeys(bool shown);
    bool keys_shown() const { return shown_; }

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(KeyHints, (), (hints, ShowKeys), (), ())

private:
    bool shown_ = false;
};

}  // namespace vt
