#pragma once
// Re-animates a coin read-out every 3 s towards the stored balance ("Coins", 500 when absent) with
// scrambled characters, so it follows changes of the balance.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace vt::game {

class CashScrub : public Behaviour {
public:
    static constexpr float kAnimation = 3.f;
    static constexpr int kDefaultCoins = 500;

    Ref<Text> Target;

    void Actual();

    void awake() override;

    BOOST_DESCRIBE_CLASS(CashScrub, (), (Target, Actual), (), ())
};

}  // namespace vt::game
