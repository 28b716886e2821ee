#pragma once
// Decorations that switch themselves: Randomizer shows one object of its list picked at random
// every 2 s (the same one may come again); RandomizerLight shows them one after another, every
// Time seconds. Both start 0.2 s after they are created; delays count game time.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class Randomizer : public Behaviour {
public:
    static constexpr float kFirstDelay = 0.2f;
    static constexpr float kInterval = 2.f;

    std::vector<Ref<GameObject>> Objects;

    void Generate();

    void awake() override;

    BOOST_DESCRIBE_CLASS(Randomizer, (), (Objects, Generate), (), ())
};

// The first switch shows the list's second object (index 1) when it has more than one.
class RandomizerLight : public Behaviour {
public:
    std::vector<Ref<GameObject>> Objects;
    std::int32_t Current = 0;
    float Time = 1.f;

    void Generate();

    void awake() override;

    BOOST_DESCRIBE_CLASS(RandomizerLight, (), (Objects, Current, Time, Generate), (), ())
};

}  // namespace vt::game
