#pragma once
// Shows a random line of Msgs in a UI text and another random line every ChangeTime seconds of
// game time (the same line may come twice). Enabling it also switches off ObjectsToDisable.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class ShuffleText : public ZU::ZU_Behaviour {
public:
    Ref<Text> text;
    std::vector<Ref<GameObject>> ObjectsToDisable;
    std::vector<std::string> Msgs;
    float ChangeTime = 3.f;

    // Shows a random line and calls itself again ChangeTime later (a delayed call by its name,
    // so it is a registered operation).
    void DoShuffle();

    void on_enable() override;

    BOOST_DESCRIBE_CLASS(ShuffleText, (ZU::ZU_Behaviour), (text, ObjectsToDisable, Msgs, ChangeTime, DoShuffle), (), ())
};

}  // namespace vt::game
