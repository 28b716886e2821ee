// The loading screen: its bar follows the hand-over's wait and its tip is one of its tips.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/load_scene.h"
#include "game/progress/loading_screen.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Builds a loading screen by hand, so that a test can step the clock and read the bar and the tip
// directly.
class LoadingScreenTest : public test::EngineTest {
protected:
    Image* bar = nullptr;
    Text* tip = nullptr;
    LoadingScreen* screen = nullptr;

    // The filled image type goes with the fill amount the tests read. The tip starts as "before",
    // so a line nobody touched can be told from one that was set. The fields are assigned after
    // the component is added but before any frame runs.
    void build(std::vector<std::string> tips) {
        GameObject& root = engine.create_object("Loading Screen");
        root.add_component<Canvas>();
        bar = engine.create_object("Bar", &root.transform()).add_component<Image>();
        bar->type = ImageType::filled;
        tip = engine.create_object("Tip", &root.transform()).add_component<Text>();
        tip->set_text("before");
        screen = root.add_component<LoadingScreen>();
        screen->bar = bar;
        screen->tip = tip;
        screen->tips = std::move(tips);
    }
};

}  // namespace

TEST_F(LoadingScreenTest, TheBarFillsWithTheWaitAndStaysFullAfterIt) {
    dt = 0.1;
    build({"one", "two", "three"});
    frames(1);
    EXPECT_NEAR(bar->fill_amount(), 0.1 / LoadScene::kDelaySeconds, 1e-4);
    // 25 frames of 0.1 s make 2.5 s, half of a 5 s wait. The 40 frames after that reach 6.5 s,
    // where the fill must stop at 1.
    frames(24);  // 2.5 s
    EXPECT_NEAR(bar->fill_amount(), 0.5f, 1e-4);
    frames(40);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 1.f);
    const std::string& shown = tip->text();
    EXPECT_TRUE(shown == "one" || shown == "two" || shown == "three") << shown;
}

// An empty list must neither change the text nor keep the bar from filling.
TEST_F(LoadingScreenTest, WithoutTipsTheTipLineIsLeftAsItIs) {
    build({});
    frames(2);
    EXPECT_EQ(tip->text(), "before");
    EXPECT_GT(bar->fill_amount(), 0.f);
}
