// The window's input source fed with SDL events made by hand (no window needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/window/sdl_input.h"

namespace vt::window {
namespace {

// Keypad Enter shares the engine's enter key, and Caps Lock, which has no counterpart, must come
// out as none.
TEST(SdlKeys, MapToTheEngineKeys) {
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::a},          {SDLK_SPACE, KeyCode::space},        {SDLK_1, KeyCode::alpha1},
        {SDLK_ESCAPE, KeyCode::escape}, {SDLK_KP_ENTER, KeyCode::enter},    {SDLK_LCTRL, KeyCode::left_control},
        {SDLK_RALT, KeyCode::right_alt}, {SDLK_F3, KeyCode::f3},            {SDLK_F12, KeyCode::f12},
        {SDLK_LEFT, KeyCode::left},    {SDLK_PAGEDOWN, KeyCode::page_down}, {SDLK_CAPSLOCK, KeyCode::none},
    };
    for (auto [sdl, key] : cases) EXPECT_EQ(key_for_sdl(sdl), key) << SDL_GetKeyName(sdl);
}

SDL_Event motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// SDL gives finger positions as fractions of the window with y downwards, not in points as for the
// mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInput, PointerInSurfacePixelsFromTheBottomAndMovesOncePerFrame) {
    SdlInput in;
    in.set_surface(200, 100, 2.f);  // a high-density window of 100 x 50 points
    EXPECT_TRUE(in.handle(motion(10, 20, 3, 4)));
    EXPECT_TRUE(in.handle(motion(12, 20, 1, 0, SDL_TOUCH_MOUSEID))) << "taken, but touches speak for themselves";
    InputSnapshot s;
    in.poll(s);
    // Points are doubled to pixels and y is flipped: 10 × 2 = 20 and 100 - 20 × 2 = 60. The
    // movement becomes 3 × 2 = 6 and -4 × 2 = -8. Had the touch-made mouse event counted, x would
    // be 24 and the movement 8.
    EXPECT_EQ(s.pointer, Vec2(20.f, 60.f));
    EXPECT_EQ(s.pointer_delta, Vec2(6.f, -8.f));
    s.clear();
    // The poll before used the movement up, and no event has come since.
    in.poll(s);
    EXPECT_EQ(s.pointer_delta, Vec2(0.f));

    // Captured for look: the pointer stays, its movement still counts.
    in.set_captured(true);
    // Taken as a position, (90, 40) would put the pointer at (180, 20).
    in.handle(motion(90, 40, 5, 0));
    s.clear();
    in.poll(s);
    EXPECT_EQ(s.pointer, Vec2(20.f, 60.f));
    EXPECT_EQ(s.pointer_delta, Vec2(10.f, 0.f));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    in.handle(key);
    s.clear();
    in.poll(s);
    EXPECT_TRUE(s.held(KeyCode::w));
    // No key-up event is sent here, so release_all itself has to drop the held key.
    in.release_all();
    s.clear();
    in.poll(s);
    EXPECT_FALSE(s.held(KeyCode::w));
}

TEST(SdlInput, TouchesGoThroughTheirPhases) {
    Engine engine;  // presses and releases go on to its event system
    SdlInput in;
    in.set_surface(200, 100, 1.f);
    // Stands for one frame: the snapshot is emptied, then filled again from the input's own touch
    // state.
    auto phases = [&](InputSnapshot& s) {
        s.clear();
        in.poll(s);
        return s.touch_count;
    };
    InputSnapshot s;
    in.handle(finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f));  // a finger never seen going down
    EXPECT_EQ(phases(s), 0);
    in.handle(finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f));
    ASSERT_EQ(phases(s), 1);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::began);
    EXPECT_EQ(s.touches[0].position, Vec2(50.f, 50.f));
    ASSERT_EQ(phases(s), 1);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::stationary);
    in.handle(finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f));
    ASSERT_EQ(phases(s), 1);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::moved);
    // The touch went from (50, 50) to (0.5 × 200, (1 - 0.25) × 100) = (100, 75).
    EXPECT_EQ(s.touches[0].delta, Vec2(50.f, 25.f));
    in.handle(finger(SDL_FINGERUP, 42, 0.5f, 0.25f));
    ASSERT_EQ(phases(s), 1);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::ended);
    // A lifted finger is reported as ended in one poll and is gone in the next.
    EXPECT_EQ(phases(s), 0);
}

}  // namespace
}  // namespace vt::window
