#pragma once
// The loading scene's screen: the bar fills with the hand-over's wait (LoadScene's delay, in game
// time from the scene's first frame) and the tip line shows one of the tips, picked by the seeded
// random numbers when the scene starts. Without a bar, a tip line or tips it does the rest.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {
class Image;
class Text;
}  // namespace vt

namespace vt::game {

class LoadingScreen : public Behaviour {
public:
    Ref<Image> bar;
    Ref<Text> tip;
    std::vector<std::string> tips;

    // The share of the wait gone by, 0..1.
    float progress() const;

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(LoadingScreen, (), (bar, tip, tips), (), ())

private:
    double elapsed_ = 0;
};

}  // namespace vt::game
