// What the window shows for small scenes built in code, read back from the frame.
#include <SDL.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/window/gl.h"
#include "engine/window/gl_window.h"
#include "window_fixture.h"

namespace vt::window::test {
namespace {

// The background of most scenes here; a pixel where nothing is drawn reads back as 0, 0, 255.
const Color kBlue{0.f, 0.f, 1.f, 1.f};

// Clears to one solid colour, so a test can tell "nothing drawn here" by comparing a pixel with
// the background. The camera is left at its default place, and a test that needs another moves the
// returned object.
GameObject& camera(Engine& e, Color background) {
    GameObject& o = e.create_object("Main Camera");
    o.set_tag("MainCamera");
    Camera* c = o.add_component<Camera>();
    c->clear_flags = CameraClear::solid_color;
    c->background_color = background;
    return o;
}

// Each call makes a new material, so a test can change the shader or texture of one cube through
// shared_material() without touching another. The unlit shader shows the colour without lamps;
// tests about light switch to "Standard".
Renderer& cube(Engine& e, const char* name, Vec3 at, Color color, const char* mesh = "cube") {
    GameObject& o = e.create_object(name);
    o.transform().set_position(at);
    Renderer* r = o.add_component<Renderer>();
    r->mesh = mesh;
    auto m = std::make_shared<Material>(name, "Unlit/Color");
    m->set_color(color);
    r->set_shared_material(m);
    return *r;
}

// A rectangle of `size` pixels with its centre at `centre` on a constant-pixel-size canvas.
RectLayout& ui_rect(Engine& e, GameObject& canvas, const char* name, Vec2 centre, Vec2 size) {
    GameObject& o = e.create_object(name, &canvas.transform());
    RectLayout& r = ensure_rect_layout(o);
    // Both anchors sit on the canvas's lower left corner, so the anchored position counts in
    // pixels from there with y upwards. Those are also the coordinates that at() takes, so the
    // numbers of a rectangle can be used directly to pick pixels.
    r.anchor_min = r.anchor_max = Vec2(0.f);
    r.size_delta = size;
    r.set_anchored_position(centre);
    return r;
}

// The tolerance applies to each channel separately, to allow for small rounding differences in the
// frame that is read back.
bool near(Rgb p, int r, int g, int b, int tolerance = 8) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

}  // namespace

TEST_F(WindowTest, RedCubeInFrontOfBlueBackground) {
    load([](Scene&, Engine& e) {
        camera(e, kBlue).transform().set_position({0.f, 0.f, -3.f});
        GameObject& sun = e.create_object("Sun");
        sun.add_component<Light>()->type = LightType::directional;
        sun.transform().set_euler_angles({30.f, 20.f, 0.f});
        Renderer& r = cube(e, "Cube", {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f});
        r.shared_material()->set_shader("Standard");
    });
    frames(3);
    const Rgb centre = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 120) << "centre " << centre.r << "," << centre.g << "," << centre.b;
    // Red, with at most a faint white highlight from the sun.
    EXPECT_LT(centre.g, centre.r / 3);
    EXPECT_LT(centre.b, centre.r / 3);
    EXPECT_TRUE(near(at(0, 0), 0, 0, 255));
    EXPECT_TRUE(near(at(kWidth - 1, kHeight - 1), 0, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WindowTest, FogDarkensTheFarCube) {
    load([](Scene&, Engine& e) {
        camera(e, {0.f, 0.f, 0.f, 1.f});
        RenderSettings& s = render_settings();
        s.fog = true;
        s.fog_mode = FogMode::linear;
        s.fog_start = 0.f;
        // Linear fog from 0 to 60 leaves (60 - d) / 60 of a colour at distance d. The near cube's
        // front face, 3.5 away, keeps about 0.94 of its white and the far one's, 35 away, about
        // 0.4, so the far pixel must be less than half as bright.
        s.fog_end = 60.f;
        s.fog_color = {0.f, 0.f, 0.f, 1.f};
        // Same size on the screen: the far cube is ten times as far and ten times as big.
        cube(e, "Near", {-1.f, 0.f, 4.f}, {1.f, 1.f, 1.f, 1.f});
        cube(e, "Far", {10.f, 0.f, 40.f}, {1.f, 1.f, 1.f, 1.f}).transform().set_local_scale(Vec3(10.f));
    });
    frames(2);
    // Camera at the origin, 60 degrees tall: a point at (x, 0, z) is at x / z of the half-width.
    const float half_w = std::tan(glm::radians(30.f)) * static_cast<float>(kWidth) / static_cast<float>(kHeight);
    // The quotient runs from -1 at the left edge to 1 at the right, and is then mapped to
    // 0..kWidth.
    auto column = [&](float x, float z) { return static_cast<int>((1.f + x / z / half_w) * 0.5f * kWidth); };
    // The points lie on the front faces: 4 - 0.5 = 3.5 for the near cube and 40 - 5 = 35 for the
    // far one, which is scaled by 10. Since -1 / 3.5 and 10 / 35 differ only in sign, the two
    // columns mirror each other about the middle.
    const Rgb near_px = at(column(-1.f, 3.5f), kHeight / 2);
    const Rgb far_px = at(column(10.f, 35.f), kHeight / 2);
    EXPECT_GT(near_px.r, 180);
    EXPECT_LT(far_px.r, near_px.r / 2) << "near " << near_px.r << ", far " << far_px.r;
    EXPECT_GT(far_px.r, 10) << "the far cube is drawn, only darkened";
}

TEST_F(WindowTest, LowQualityDrawsFewerLights) {
    load([](Scene&, Engine& e) {
        camera(e, {0.f, 0.f, 0.f, 1.f});
        render_settings().ambient_light = render_settings().ambient_ground_light = {0.f, 0.f, 0.f, 1.f};
        Renderer& wall = cube(e, "Wall", {0.f, 0.f, 3.f}, {1.f, 1.f, 1.f, 1.f});
        wall.shared_material()->set_shader("Standard");
        wall.transform().set_local_scale(Vec3(4.f));
        // Two red lamps near the camera, a blue one further away: the first to go.
        const std::pair<Vec3, Color> lamps[] = {{{-0.3f, 0.f, 0.3f}, {1.f, 0.f, 0.f, 1.f}},
                                                {{0.3f, 0.f, 0.3f}, {1.f, 0.f, 0.f, 1.f}},
                                                {{0.f, 0.f, 0.8f}, {0.f, 0.f, 1.f, 1.f}}};
        for (const auto& [at, colour] : lamps) {
            GameObject& o = e.create_object("Lamp");
            o.transform().set_position(at);
            Light* l = o.add_component<Light>();
            l->color = colour;
            l->range = 10.f;
        }
    });
    frames(1);
    const Rgb high = at(kWidth / 2, kHeight / 2);
    render_system().quality().set_level(0);
    frames(1);
    const Rgb low = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(high.r, 100);
    EXPECT_GT(high.b, 100);
    EXPECT_GT(low.r, 100);
    EXPECT_LT(low.b, 10);
}

TEST_F(WindowTest, CanvasShowsImageAndLabelAtTheirRectangles) {
    load([](Scene&, Engine& e) {
        camera(e, kBlue);
        GameObject& canvas = e.create_object("Canvas");
        canvas.add_component<Canvas>();
        // The canvas keeps its default scaling, one unit to a pixel, which lets the checks below
        // use these numbers unchanged.
        GameObject& img = ui_rect(e, canvas, "Image", {80.f, 120.f}, {100.f, 60.f}).game_object();
        img.add_component<Image>()->color = {1.f, 1.f, 1.f, 1.f};
        GameObject& label = ui_rect(e, canvas, "Label", {240.f, 120.f}, {120.f, 40.f}).game_object();
        Text* t = label.add_component<Text>();
        t->set_text("HHHH");
        t->font_size = 30;
        t->alignment = TextAlignment::middle_center;
        t->color = {1.f, 1.f, 0.f, 1.f};
    });
    frames(2);
    // The image covers 30..130 x 90..150.
    EXPECT_TRUE(near(at(80, 120), 255, 255, 255));
    // Two pixels inside the lower left corner, to show that the image reaches its edges; the two
    // checks below look three pixels beyond the left and the top edge.
    EXPECT_TRUE(near(at(32, 92), 255, 255, 255));
    EXPECT_TRUE(near(at(27, 120), 0, 0, 255)) << "left of the image";
    EXPECT_TRUE(near(at(80, 153), 0, 0, 255)) << "above the image";
    // The label's letters lie inside 180..300 x 100..140, and some are drawn there.
    int yellow_inside = 0, yellow_outside = 0;
    // The scan starts at x = 160, clear of the image that ends at 130. The blue background fails
    // the red and green conditions, so what is counted is the label's yellow.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 160; x < kWidth; ++x) {
            const Rgb p = at(x, y);
            // The condition picks which of the two counters goes up, by whether the pixel lies in
            // the label's rectangle.
            if (p.r > 128 && p.g > 128 && p.b < 100) (x >= 180 && x < 300 && y >= 100 && y < 140 ? yellow_inside : yellow_outside)++;
        }
    // How many pixels the letters cover depends on the font, so a low bound is enough here; the
    // count outside must be exactly zero, or text has spilled over its rectangle.
    EXPECT_GT(yellow_inside, 100);
    EXPECT_EQ(yellow_outside, 0);
}

// Eight filled images are drawn in one frame, and two points of each are checked: one that the
// fill must cover and one that it must leave to the background.
TEST_F(WindowTest, FilledImagesShowTheirFraction) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Fractions count from the image's lower left corner. In the second case the fill starts
        // at the right and covers x from 0.7 to 1, so 0.85 is inside and 0.5 is not.
        Vec2 inside, outside;  // 0..1 across the image
    };
    const Case cases[] = {
        {FillMethod::horizontal, 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {FillMethod::horizontal, 1, true, 0.3f, {0.85f, 0.5f}, {0.5f, 0.5f}},
        {FillMethod::vertical, 0, true, 0.4f, {0.5f, 0.2f}, {0.5f, 0.6f}},
        {FillMethod::radial_360, 2, true, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},  // from the top, clockwise
        {FillMethod::radial_360, 2, false, 0.25f, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {FillMethod::radial_360, 0, true, 0.75f, {0.75f, 0.75f}, {0.75f, 0.2f}},    // from the bottom
        {FillMethod::radial_180, 0, true, 0.5f, {0.2f, 0.6f}, {0.8f, 0.6f}},        // left half of the arch
        {FillMethod::radial_90, 0, true, 0.5f, {0.3f, 0.8f}, {0.8f, 0.3f}},         // from the left edge
    };
    std::vector<Image*> images;
    load([&](Scene&, Engine& e) {
        camera(e, kBlue);
        GameObject& canvas = e.create_object("Canvas");
        canvas.add_component<Canvas>();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // A grid of four columns and two rows, 80 pixels apart across and 120 up. Case 5 is in
            // column 1 of row 1, with its centre at (120, 180).
            const float x = 40.f + 80.f * static_cast<float>(i % 4), y = 60.f + 120.f * static_cast<float>(i / 4);
            Image* img = ui_rect(e, canvas, "Fill", {x, y}, {60.f, 60.f}).game_object().add_component<Image>();
            img->type = ImageType::filled;
            img->fill_method = cases[i].method;
            img->fill_origin = cases[i].origin;
            img->fill_clockwise = cases[i].clockwise;
            img->set_fill_amount(cases[i].amount);
            images.push_back(img);
        }
    });
    frames(2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The lower left corner of the same cell, half of the 60 pixel size below the centre: 40 -
        // 30 = 10 and 60 - 30 = 30. These figures must change together with the layout above. For
        // case 5 the corner is (90, 150), and its inside point (0.75, 0.75) becomes pixel (135,
        // 195).
        const float x0 = 10.f + 80.f * static_cast<float>(i % 4), y0 = 30.f + 120.f * static_cast<float>(i / 4);
        auto px = [&](Vec2 p) { return at(static_cast<int>(x0 + 60.f * p.x), static_cast<int>(y0 + 60.f * p.y)); };
        EXPECT_TRUE(near(px(cases[i].inside), 255, 255, 255)) << "case " << i;
        EXPECT_TRUE(near(px(cases[i].outside), 0, 0, 255)) << "case " << i;
    }
}

TEST_F(WindowTest, MouseClickOnAButtonRunsItsClickList) {
    int clicks = 0;
    load([&](Scene&, Engine& e) {
        camera(e, kBlue);
        GameObject& canvas = e.create_object("Canvas");
        canvas.add_component<Canvas>();
        GameObject& b = ui_rect(e, canvas, "Button", {160.f, 60.f}, {80.f, 40.f}).game_object();
        b.add_component<Image>();
        // No target graphic is set; the image on the same object is what the click lands on.
        b.add_component<Button>()->on_click.add([&] { ++clicks; });
    });
    frames(2);
    // Window points count from the top: the button's centre is 60 pixels above the bottom.
    auto send = [&](Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.windowID = SDL_GetWindowID(front->window().sdl());
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = x;
        ev.button.y = y;
        SDL_PushEvent(&ev);
    };
    send(SDL_MOUSEBUTTONDOWN, 160, kHeight - 60);
    // A frame runs after each event, so the press and the release are handled in separate frames,
    // as with a real click.
    frames(1);
    send(SDL_MOUSEBUTTONUP, 160, kHeight - 60);
    frames(1);
    EXPECT_EQ(clicks, 1);
    // Pressed and released off the button: no click.
    send(SDL_MOUSEBUTTONDOWN, 20, 20);
    frames(1);
    send(SDL_MOUSEBUTTONUP, 20, 20);
    frames(1);
    // The count must still be 1 from the first click; it is not reset between the two.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, InspectorOpensOverTheGame) {
    // Capturing starts before the scene loads, so shader messages from loading are counted as well
    // as those from drawing.
    LogCapture log;
    load([](Scene&, Engine& e) {
        camera(e, kBlue);
        cube(e, "Cube", {0.f, 0.f, 5.f}, {1.f, 0.f, 0.f, 1.f});
    });
    frames(1);
    front->set_inspector_open(true);
    frames(3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.count("shader"), 0);
    // Its window sits in the top-left corner, over the blue background.
    EXPECT_FALSE(near(at(40, kHeight - 40), 0, 0, 255, 40));
    // Closing it must bring the background back at the same pixel, which shows that the difference
    // came from the inspector and not from the scene.
    front->set_inspector_open(false);
    frames(1);
    EXPECT_TRUE(near(at(40, kHeight - 40), 0, 0, 255));
}

TEST_F(WindowTest, MissingMeshAndTextureShowTheStandInWithOneLogLine) {
    LogCapture log;
    load([](Scene&, Engine& e) {
        camera(e, {0.f, 0.f, 0.f, 1.f});
        cube(e, "Lost", {0.f, 0.f, 3.f}, {0.f, 1.f, 0.f, 1.f}, "no_such_mesh");
        Renderer& r = cube(e, "Untextured", {1.5f, 0.f, 5.f}, {1.f, 1.f, 1.f, 1.f});
        r.shared_material()->set_main_texture(assets().texture("no_such_texture"));
    });
    // Several frames are drawn on purpose: each missing name must still be logged once, not once a
    // frame.
    frames(3);
    EXPECT_EQ(log.count("no_such_mesh"), 1);
    EXPECT_EQ(log.count("no_such_texture"), 1);
    int magenta = 0, green = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = at(x, y);
            // The two conditions cannot both hold for one pixel: magenta needs red above 200,
            // green needs it below 60.
            if (p.r > 200 && p.g < 60 && p.b > 200) ++magenta;
            if (p.g > 200 && p.r < 60) ++green;
        }
    EXPECT_GT(magenta, 500);
    EXPECT_EQ(green, 0) << "the stand-in box is not tinted";
}

}  // namespace vt::window::test

namespace vt::window::test {

// The loader's fixture (tests/engine/render/models/parts.glb), drawn from a content folder of
// its own, 20 times its size: its "lens" node glows #5AC8FF by its own material.
TEST_F(WindowTest, ModelsDrawTheirNodesWithTheirOwnOrTheRenderersMaterials) {
    reopen_with_content("tests/engine/render");
    ASSERT_TRUE(front);
    LogCapture log;
    load([](Scene&, Engine& e) {
        camera(e, {0.f, 0.f, 0.f, 1.f}).transform().set_position({0.f, 4.f, -10.f});
        const auto place = [&](const char* name, float x, const char* node, float scale = 20.f) -> Renderer& {
            GameObject& g = e.create_object(name);
            g.transform().set_position({x, scale == 20.f ? 0.f : 4.f, 0.f});
            g.transform().set_local_scale(Vec3(scale));
            Renderer* r = g.add_component<Renderer>();
            r->mesh = "parts";
            r->node = node;
            return *r;
        };
        place("Lens", -4.f, "lens");
        auto half = std::make_shared<Material>("Half", "Unlit/Color");
        half->set_color({0.5f, 0.5f, 0.5f, 1.f});
        place("Tinted", 0.f, "lens").set_shared_material(half);
        place("Unknown node", 4.f, "no_such_node", 1.f);  // the stand-in box, 1 wide, at the lenses' height
    });
    frames(3);
    // Where each object's lens (4 up in the model at this size) lands: the row of the screen's
    // centre, a quarter of the width to either side for x -4 and +4.
    const auto px = [&](float x) { return static_cast<int>(kWidth / 2 + x / (10.f * std::tan(glm::radians(30.f)) * 4.f / 3.f) * kWidth / 2); };
    // Its glow (#5AC8FF: the file's linear colour, lit in linear light and shown through the
    // display curve, the tone curve rolling off the brightest channel) plus the sky and ground
    // ambient on its base colour of the same hue: a light sky blue.
    const Rgb lens = at(px(-4.f), kHeight / 2);
    EXPECT_TRUE(near(lens, 160, 225, 238, 15)) << lens.r << "," << lens.g << "," << lens.b;
    // Tinted by an unlit half grey: half its base colour, unlit, and its glow.
    const Rgb tinted = at(px(0.f), kHeight / 2);
    EXPECT_TRUE(near(tinted, 174, 250, 255, 15)) << tinted.r << "," << tinted.g << "," << tinted.b;
    EXPECT_GT(tinted.r, lens.r) << "the tint's own light adds to the glow";
    // Only the node is drawn: nothing of the body 3 below the lens.
    EXPECT_TRUE(near(at(px(-4.f), kHeight / 2 - 40), 0, 0, 0));
    EXPECT_EQ(log.count("no_such_node"), 1);
    const Rgb unknown = at(px(4.f), kHeight / 2);
    EXPECT_FALSE(near(unknown, 0, 0, 0, 30)) << "the unknown node shows the stand-in box";
    EXPECT_EQ(log.count("cannot be read"), 0);
}

// A window taller than wide shows the request to turn the device in place of the game: a dark
// screen with light words across its middle and none of the scene's blue.
TEST_F(WindowTest, AnUprightWindowAsksToBeTurnedInsteadOfDrawingTheGame) {
    front.reset();
    WindowOptions o;
    o.width = 120;
    o.height = 240;
    front = FrontEnd::open(o, {});
    ASSERT_NE(front, nullptr);
    load([](Scene&, Engine& e) { camera(e, kBlue); });
    frames(2);
    ASSERT_EQ(front->last_frame_width(), 120);
    int light = 0, blue = 0, stray = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 120; ++x) {
            const Rgb p = at(x, y);
            if (p.b > 200 && p.r < 100) ++blue;
            if (p.r > 150 && p.g > 150 && p.b > 150) {
                ++light;
                if (y < 240 * 0.3 || y > 240 * 0.7) ++stray;
            }
        }
    EXPECT_EQ(blue, 0) << "the scene shows";
    EXPECT_GT(light, 20) << "no words";
    EXPECT_EQ(stray, 0) << "words outside the middle";
    EXPECT_TRUE(near(at(2, 2), 15, 18, 23, 20));
}

}  // namespace vt::window::test
