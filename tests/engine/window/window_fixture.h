#pragma once
// A small window of its own per test, drawing an engine's scene built in code, and the pixels of
// the frames it kept. Tests skip (saying why) where no display can be had; where the test wrapper
// promised one (VT_DISPLAY_EXPECTED), failing to open the window fails the test.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/window/front_end.h"

namespace vt::window::test {

// The main camera, `height` metres up looking straight down, clearing to black.
inline GameObject& top_down_camera(Engine& e, float height) {
    GameObject& cam = e.create_object("Main Camera");
    cam.set_tag("MainCamera");
    Camera* c = cam.add_component<Camera>();
    c->clear_flags = CameraClear::solid_color;
    c->background_color = {0.f, 0.f, 0.f, 1.f};
    cam.transform().set_position({0.f, height, 0.f});
    cam.transform().set_euler_angles({90.f, 0.f, 0.f});
    return cam;
}

struct Rgb {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    Engine engine;
    std::unique_ptr<FrontEnd> front;

    void SetUp() override {
        if (const char* why = std::getenv("VT_NO_DISPLAY")) GTEST_SKIP() << "window tests skipped: " << why;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        front = FrontEnd::open(o, {});
        if (!front) {
            if (std::getenv("VT_DISPLAY_EXPECTED")) FAIL() << "a display was provided but no window could be opened";
            GTEST_SKIP() << "window tests skipped: no display (run them through ctest, which provides Xvfb)";
        }
    }
    // VT_WINDOW_TEST_SHOTS=DIR keeps each test's last frame as DIR/<test>.png for a look.
    void TearDown() override {
        if (const char* dir = std::getenv("VT_WINDOW_TEST_SHOTS"); dir && front)
            front->write_screenshot(std::string(dir) + "/" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
        front.reset();
    }

    // Opens the window again, drawing models from this folder of the source tree; `front` stays
    // empty when the source tree is not known (VT_SOURCE_DIR) or the window cannot be opened.
    void reopen_with_content(const char* folder) {
        front.reset();
        const char* src = std::getenv("VT_SOURCE_DIR");
        EXPECT_NE(src, nullptr) << "the tests run with VT_SOURCE_DIR set";
        if (!src) return;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        front = FrontEnd::open(o, std::filesystem::path(src) / folder);
    }
    void load(std::function<void(Scene&, Engine&)> build) {
        engine.set_build_list({SceneDefinition{"Test", std::move(build)}});
        front->attach(engine);
        engine.load_scene_now(0);
    }
    // Runs frames with a fixed step, keeping the last one.
    void frames(int n) {
        for (int i = 0; i < n; ++i) front->frame(engine, 1.0 / 60.0, i == n - 1);
    }
    // A pixel of the last kept frame, x from the left and y from the bottom (as the screen's
    // points are counted).
    Rgb at(int x, int y) const {
        const auto& f = front->last_frame();
        const int w = front->last_frame_width(), h = front->last_frame_height();
        const auto i = static_cast<std::size_t>(((h - 1 - y) * w + x) * 4);
        return {f[i], f[i + 1], f[i + 2]};
    }
};

}  // namespace vt::window::test
