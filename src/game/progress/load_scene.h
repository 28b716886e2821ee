#pragma once
// The loading scene's hand-over: five seconds of game time after its first frame it loads the
// scene loadSceneIndex names. delayLoading is kept for the scene but not read: the delay is fixed.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class LoadScene : public Behaviour {
public:
    static constexpr float kDelaySeconds = 5.f;

    std::int32_t loadSceneIndex = 0;
    std::int32_t delayLoading = 0;

    void LoadSceneByIndex();

    void start() override;

    BOOST_DESCRIBE_CLASS(LoadScene, (), (loadSceneIndex, delayLoading, LoadSceneByIndex), (), ())
};

}  // namespace vt::game
