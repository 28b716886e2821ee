// Sprite flip-books, shuffled lines, projectile particles, screen icons and billboards.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/effects/gif_player.h"
#include "game/effects/projectile_particle.h"
#include "game/effects/shuffle_text.h"
#include "game/effects/target_indicator.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

using EffectsTest = vt::test::EngineTest;

TEST_F(EffectsTest, AFlipBookShowsEachFrameForItsDelayAndResumesWhereItStopped) {
    GifPlayer* gif = nullptr;
    Image* screen = nullptr;
    std::vector<std::shared_ptr<Sprite>> frames_list;
    for (int i = 0; i < 3; ++i) frames_list.push_back(std::make_shared<Sprite>());
    load([&](Scene&, Engine& e) {
        GameObject& o = e.create_object("Gif");
        // The object stays inactive until its sprites and screen are assigned, so the activation
        // below starts a fully configured player.
        o.set_active(false);
        screen = o.add_component<Image>();
        gif = o.add_component<GifPlayer>();
        gif->TargetImages = frames_list;
        gif->_TargetScreen = screen;
    });
    // 0.125 is exact in binary, so four frames add up to exactly 0.5 s and the sprite change
    // cannot slip by a frame through rounding.
    dt = 0.125;
    gif->game_object().set_active(true);
    // Sprites are told apart by pointer, since they are otherwise identical. A sprite outside the
    // list gives 3, the list's size, which fails each check below.
    auto shown = [&] { return std::find(frames_list.begin(), frames_list.end(), screen->sprite) - frames_list.begin(); };
    EXPECT_EQ(shown(), 0);
    frames(4);  // 0.5 s
    EXPECT_EQ(shown(), 1);
    frames(4);
    EXPECT_EQ(shown(), 2);
    gif->game_object().set_active(false);
    frames(12);
    gif->game_object().set_active(true);
    EXPECT_EQ(shown(), 2);
    frames(4);
    // Four frames after resuming, the last sprite has had its delay and the list wraps to the
    // first.
    EXPECT_EQ(shown(), 0);
}

TEST_F(EffectsTest, ShuffledLinesComeFromTheListAndEnablingSwitchesOffTheListedObjects) {
    random::seed(3);
    ShuffleText* shuffle = nullptr;
    Text* label = nullptr;
    GameObject* hint = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& o = e.create_object("Tips");
        o.set_active(false);
        label = o.add_component<Text>();
        shuffle = o.add_component<ShuffleText>();
        shuffle->text = label;
        shuffle->Msgs = {"a", "b", "c"};
        shuffle->ChangeTime = 1.f;
        hint = &e.create_object("Hint");
        shuffle->ObjectsToDisable.emplace_back(hint);
    });
    shuffle->game_object().set_active(true);
    EXPECT_FALSE(hint->active_self());
    // The set starts with the line shown on activation, before any frame has run.
    std::set<std::string> seen{label->text()};
    dt = 0.25;
    // 40 frames of 0.25 s are 10 s, or about ten changes at one per second, enough for all three
    // lines to turn up with this seed. Comparing whole sets also fails if the label ever shows a
    // text that is not in the list.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        seen.insert(label->text());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
    // Showing the hint by hand and then toggling the component's object proves that the hiding
    // happens on a later enable too, not just the first.
    hint->set_active(true);
    shuffle->game_object().set_active(false);
    shuffle->game_object().set_active(true);
    EXPECT_FALSE(hint->active_self());
}

TEST_F(EffectsTest, AProjectileParticleFliesToItsTargetOrStopsAtItsTimeOut) {
    // The rows cover three endings. At speed 5 the 10 units take 2 s and the flight arrives; at
    // speed 2 they would take 5 s, so the flight stops at 3 s with x = 6; a target at the starting
    // point ends the flight at once.
    struct Case {
        Vec3 target;
        float speed;
        float seconds;  // when the flight has ended
        float x_at_end;
    } cases[] = {{Vec3(10.f, 0.f, 0.f), 5.f, 2.f, 10.f},
                 {Vec3(10.f, 0.f, 0.f), 2.f, 3.f, 6.f},
                 {Vec3(0.f), 4.f, 0.1f, 0.f}};
    dt = 0.1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ProjectileParticle* p = nullptr;
        load([&](Scene&, Engine& e) { p = e.create_object("Fireball").add_component<ProjectileParticle>(); });
        p->Fire(c.target, Vec3(0.f), c.target, c.speed);
        EXPECT_TRUE(p->GetIsActive());
        p->Fire(Vec3(99.f), Vec3(50.f), Vec3(1.f), 1.f);  // ignored during a flight
        // Stops one frame before the expected end: 2 s gives 20 - 1 = 19 frames, and 0.1 s gives
        // none. Adding 0.5 rounds the quotient, so a value just under 20 is not cut to 19. The two
        // frames that follow pass the end by one.
        frames(static_cast<int>(c.seconds / dt + 0.5) - 1);
        if (c.seconds > dt) {
            EXPECT_TRUE(p->GetIsActive());
        }
        frames(2);
        EXPECT_FALSE(p->GetIsActive());
        // At speed 2 one frame covers 0.2 units, so the tolerance accepts a time-out that falls
        // one frame early or late.
        EXPECT_NEAR(p->transform().position().x, c.x_at_end, 0.21f);
    }
}

// Builds a new scene for each case with a tagged camera, a canvas and the tracked object. The
// indicator pointer refers to the latest scene, so icon() may be called only after build().
class TargetIconTest : public EffectsTest {
protected:
    TargetIndicator* indicator = nullptr;
    void build(Vec3 at, float buffer) {
        load([&](Scene&, Engine& e) {
            GameObject& cam = e.create_object("Main Camera");
            cam.set_tag("MainCamera");
            cam.add_component<Camera>();
            e.create_object("Canvas").add_component<Canvas>();
            GameObject& target = e.create_object("Target");
            target.transform().set_position(at);
            indicator = target.add_component<TargetIndicator>();
            indicator->m_edgeBuffer = buffer;
        });
        // One frame lets the indicator place its icon with the buffer just assigned, before icon()
        // reads the position.
        frames(1);
    }
    Vec2 icon() const {
        const Vec3 p = indicator->m_icon->transform().position();
        return Vec2(p.x, p.y);
    }
};

TEST_F(TargetIconTest, TheIconFollowsItsObjectAndClingsToTheEdges) {
    const Screen& screen = render_system().screen();
    // Expected positions are derived from the actual screen size, so the table holds at any
    // resolution.
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    struct Case {
        const char* what;
        Vec3 at;
        float buffer;
        // A negative value can mark an unchecked axis because the expected positions are never
        // below zero. In the last row the limits cross: a buffer of w puts the left limit at w and
        // the right one at 0, and the icon is expected at the left limit.
        float x, y;  // -1: not checked
    } cases[] = {
        {"straight ahead", Vec3(0.f, 0.f, 10.f), 20.f, w / 2, h / 2},
        {"far left, in front", Vec3(-1000.f, 0.f, 10.f), 20.f, 20.f, h / 2},
        {"behind, level with the camera", Vec3(-5.f, 0.f, -10.f), 20.f, -1.f, h - 20.f},  // pushed to the top
        {"buffer over half the width", Vec3(0.f, 0.f, 10.f), w, w, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.at, c.buffer);
        if (c.x >= 0) {
            EXPECT_NEAR(icon().x, c.x, 1.f);
        }
        if (c.y >= 0) {
            EXPECT_NEAR(icon().y, c.y, 1.f);
        }
        EXPECT_EQ(indicator->m_icon->game_object().name(), "Target: OTI icon");
    }
}

TEST(TargetIndicatorMath, MaximiseDividesByTheLargestComponentAndLeavesNonPositivePointsAlone) {
    // The largest component is 0.5, so 0.5 becomes 1 and 0.25 becomes 0.5.
    EXPECT_EQ(TargetIndicator::Vector3Maxamize(Vec3(0.5f, 0.25f, 0.f)), Vec3(1.f, 0.5f, 0.f));
    // The largest component here is 0, which cannot serve as a divisor, so the point comes back
    // unchanged.
    EXPECT_EQ(TargetIndicator::Vector3Maxamize(Vec3(-0.5f, 0.f, 0.f)), Vec3(-0.5f, 0.f, 0.f));
}

}  // namespace
