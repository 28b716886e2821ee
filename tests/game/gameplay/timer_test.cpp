// The countdown: whole seconds shown after each step, the event once on the frame after the time
// falls to one second or less.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/gameplay/timer.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Steps a countdown by fixed frames and watches its label and its event. Each frame tests the
// remaining time before subtracting: at one second or less it fires and leaves the label alone,
// otherwise it subtracts and writes the whole seconds. So the 0.8 is still shown, and the event
// follows a frame later.
class TimerTest : public vt::test::EngineTest {
protected:
    Timer* timer = nullptr;
    Text* label = nullptr;
    int fired = 0;

    void build(float time_left) {
        load([this, time_left](Scene&, Engine& e) {
            label = e.create_object("Time").add_component<Text>();
            label->set_text("authored");
            timer = e.create_object("Timer").add_component<Timer>();
            timer->TimeLeft = time_left;
            timer->DisplayTime = label;
            timer->OnComplete.add_listener([this] { ++fired; });
        });
    }
};

TEST_F(TimerTest, ShowsTheWholeSecondsLeftThenFiresOnceOnTheNextFrame) {
    dt = 0.3;
    build(3.5f);
    std::vector<std::string> shown;
    for (int i = 0; i < 9; ++i) {  // 3.2, 2.9, ... 1.1, then 0.8
        frames(1);
        // Keeps a text just when it changes, so nine frames shrink to the four values expected
        // below.
        if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
        EXPECT_EQ(fired, 0);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer->Done);
    frames(3);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, OneSecondAtTheStartFiresOnTheFirstFrameWithoutWritingTheDisplay) {
    build(1.f);
    frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(label->text(), "authored");
}

}  // namespace
