#pragma once
// The ammo read-out: the clip and the reserve as "30/90" (just "30" when magazines are not shown)
// in the Text on the same object. The weapon writes the numbers every frame; the text is rebuilt
// only when they change, without allocating once it has room.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class Text;

class AmmoDisplay : public Behaviour {
public:
    int firstNumber = 0;       // rounds in the clip
    int secondNumber = 0;      // rounds in reserve
    bool showMagazines = true;

    // Shows or hides the text on the same object.
    void SetTextEnabled(bool on);
    bool text_enabled() const;

    void awake() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(AmmoDisplay, (), (firstNumber, secondNumber, showMagazines, SetTextEnabled), (), ())

private:
    Text* text_ = nullptr;
    std::string buffer_;
    int shown_first_ = -1, shown_second_ = -1;
    int shown_mode_ = -1;
};

}  // namespace vt
