#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace vt;
using vt::test::UiTest;

namespace {

// Allows a thousandth of a pixel, since the rectangles are results of float arithmetic.
void expect_rect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

TEST_F(UiTest, RectanglesResolveToScreenPixelsAndFollowAResizedScreen) {
    // Top-right corner badge: pivot on its own top-right corner, 10 px in from the screen corner.
    GameObject& badge = engine.create_object("Badge", &canvas->transform());
    RectLayout& b = ensure_rect_layout(badge);
    b.anchor_min = b.anchor_max = b.pivot = {1, 1};
    b.size_delta = {100, 50};
    b.set_anchored_position({-10, -10});
    // Stretched panel with a 20 px margin.
    GameObject& panel = engine.create_object("Panel", &canvas->transform());
    RectLayout& p = ensure_rect_layout(panel);
    p.anchor_min = {0, 0};
    p.anchor_max = {1, 1};
    // With the anchors in opposite corners, size_delta is added to the parent's size: 800 - 40 =
    // 760 and 600 - 40 = 560, which leaves 20 px on each side.
    p.size_delta = {-40, -40};
    // Centred child of the panel, 30 px left of its centre.
    Image& dot = image("Dot", {-30, 0}, {10, 10}, &panel.transform());

    event_system().refresh_layout();
    // The badge's top-right corner lies at (790, 590); taking off its size of 100 by 50 gives
    // (690, 540).
    expect_rect(b.world_rect(), 690, 540, 100, 50);
    expect_rect(p.world_rect(), 20, 20, 760, 560);
    // 30 px left of the panel's centre (400, 300) is (370, 300), and half the dot's size less is
    // (365, 295).
    expect_rect(dot.rect_layout()->world_rect(), 365, 295, 10, 10);

    render_system().set_screen_size(1024, 768);
    event_system().refresh_layout();
    // The same sums on the new screen: 1024 - 10 - 100 = 914 and 768 - 10 - 50 = 708. The dot
    // follows the new centre (512, 384).
    expect_rect(b.world_rect(), 914, 708, 100, 50);
    expect_rect(p.world_rect(), 20, 20, 984, 728);
    expect_rect(dot.rect_layout()->world_rect(), 477, 379, 10, 10);
    EXPECT_EQ(b.anchored_position(), Vec2(-10, -10));
}

TEST_F(UiTest, MovingTheTransformBecomesTheNewAnchoredPosition) {
    Image& icon = image("Icon", {0, 0}, {20, 20});
    RectLayout& r = *icon.rect_layout();
    r.anchor_min = r.anchor_max = {0, 0};  // anchored to the bottom-left corner
    icon.transform().set_position({100, 120, 0});  // screen pixels
    // Read before any refresh: the offset already takes in the moved transform, and the refresh
    // below must keep the move and not undo it.
    EXPECT_EQ(r.anchored_position(), Vec2(100, 120));
    event_system().refresh_layout();
    EXPECT_EQ(Vec2(icon.transform().position()), Vec2(100, 120));

    render_system().set_screen_size(400, 300);
    event_system().refresh_layout();
    EXPECT_EQ(Vec2(icon.transform().position()), Vec2(100, 120));  // corner anchored: stays
    EXPECT_EQ(event_system().raycast({100, 120}), &icon);
}

TEST_F(UiTest, CanvasScalesItsReferenceResolutionToTheScreen) {
    canvas->scale_mode = CanvasScaleMode::scale_with_screen_size;
    canvas->reference_resolution = {800, 600};
    Image& box = image("Box", {0, 0}, {100, 100});
    // A match of 0 takes the scale from the width and 1 from the height. For 1600 by 600 the
    // ratios are 2 and 1, and 0.5 blends them to sqrt(2), their geometric mean, not to 1.5.
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {800, 600, 0, 1}, {1600, 1200, 0, 2}, {1600, 600, 0, 2}, {1600, 600, 1, 1}, {1600, 600, 0.5f, std::sqrt(2.f)},
    };
    for (const auto& c : cases) {
        render_system().set_screen_size(c.w, c.h);
        canvas->match_width_or_height = c.match;
        event_system().refresh_layout();
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        EXPECT_NEAR(canvas->effective_scale(), c.scale, 1e-4f);
        const Rect r = box.rect_layout()->world_rect();
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(r.center().x, c.w / 2.f, 1e-3f);
        EXPECT_NEAR(r.center().y, c.h / 2.f, 1e-3f);
        // The canvas measures itself in units before scaling: 1600 px at scale 2 are 800.
        EXPECT_NEAR(canvas->size().x, c.w / c.scale, 1e-2f);
    }
}

// A canvas scaled with the screen but held to a least size in points: a phone's screen of many
// pixels and few points gets the floor (and fewer canvas units), a large screen its own scale.
TEST_F(UiTest, AScreenScaledCanvasKeepsItsLeastSizeInPoints) {
    canvas->scale_mode = CanvasScaleMode::scale_with_screen_size;
    canvas->reference_resolution = {1920, 1080};
    canvas->match_width_or_height = 1;
    canvas->minimum_point_scale = 0.5f;
    struct Case {
        int w, h;
        float density, scale;
    } cases[] = {{2532, 1170, 3, 1.5f}, {844, 390, 1, 0.5f}, {2160, 1080, 1, 1}, {1280, 720, 1, 2.f / 3.f},
                 {1280, 720, 2, 1}};
    for (const auto& c : cases) {
        render_system().set_screen_size(c.w, c.h);
        render_system().set_pixel_density(c.density);
        event_system().refresh_layout();
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.density);
        EXPECT_NEAR(canvas->effective_scale(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->size().y, c.h / c.scale, 1e-2f);
    }
    render_system().set_pixel_density(1);
}

// Points: a control keeps its size under a finger whatever the screen's density; a density the
// window cannot mean (zero, not a number, absurd) reads as one pixel a point.
TEST_F(UiTest, APhysicalSizeCanvasScalesByThePixelDensity) {
    canvas->scale_mode = CanvasScaleMode::constant_physical_size;
    canvas->scale_factor = 1.5f;
    Image& box = image("Box", {0, 0}, {100, 100});
    struct Case {
        float density, scale;
    } cases[] = {{1, 1.5f}, {3, 4.5f}, {2, 3}, {0, 1.5f}, {std::nanf(""), 1.5f}, {100, 1.5f}};
    render_system().set_screen_size(2532, 1170);
    for (const auto& c : cases) {
        render_system().set_pixel_density(c.density);
        event_system().refresh_layout();
        SCOPED_TRACE(testing::Message() << "density " << c.density);
        EXPECT_NEAR(canvas->effective_scale(), c.scale, 1e-4f);
        EXPECT_NEAR(box.rect_layout()->world_rect().width, 100 * c.scale, 1e-3f);
    }
    render_system().set_pixel_density(1);
}

TEST_F(UiTest, DrawListFollowsCanvasOrderAndHierarchyWithGroupOpacity) {
    Image& a = image("A", {0, 0}, {10, 10});
    GameObject& panel = engine.create_object("Panel", &canvas->transform());
    panel.add_component<UiGroup>()->set_alpha(0.5f);
    Image& b = image("B", {0, 0}, {10, 10}, &panel.transform());
    Image& c = image("C", {0, 0}, {10, 10}, &b.transform());
    c.color = {1, 0, 0, 0.8f};
    // An inactive object and a disabled component must both stay out of the list.
    image("Hidden", {0, 0}, {10, 10}).game_object().set_active(false);
    image("Off", {0, 0}, {10, 10}).set_enabled(false);
    // A nested canvas that is switched off hides its part of the tree.
    GameObject& nested = engine.create_object("Nested", &canvas->transform());
    nested.add_component<Canvas>()->set_enabled(false);
    image("InNested", {0, 0}, {10, 10}, &nested.transform());
    // A second root canvas drawn before the first one.
    GameObject& under = engine.create_object("Under");
    under.add_component<Canvas>()->sorting_order = -1;
    Image& u = image("U", {0, 0}, {10, 10}, &under.transform());

    std::vector<UiDrawItem> items;
    event_system().collect_draw_list(items);
    std::vector<const Graphic*> order;
    for (const auto& i : items) order.push_back(i.graphic);
    // Within a canvas a parent comes before its children, and A, made before the panel, comes
    // before all that the panel holds.
    EXPECT_EQ(order, (std::vector<const Graphic*>{&u, &a, &b, &c}));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FLOAT_EQ(items[1].color.a, 1.f);
    EXPECT_FLOAT_EQ(items[2].color.a, 0.5f);
    // C's own 0.8 times the panel's 0.5; the group reaches it through B, though B's colour is not
    // multiplied in.
    EXPECT_FLOAT_EQ(items[3].color.a, 0.4f);
    EXPECT_EQ(items[3].canvas, canvas);
    // The last drawn is the one a tap finds first.
    EXPECT_EQ(event_system().raycast(mid), &c);
}

TEST_F(UiTest, GroupThatIgnoresItsParentsStartsAfresh) {
    GameObject& outer = engine.create_object("Outer", &canvas->transform());
    auto* og = outer.add_component<UiGroup>();
    og->set_alpha(0.2f);
    og->interactable = false;
    GameObject& inner = engine.create_object("Inner", &outer.transform());
    auto* ig = inner.add_component<UiGroup>();
    int clicks = 0;
    Button& b = button("B", {0, 0}, {50, 50}, &clicks, &inner.transform());
    // The outer group's setting reaches the button through the inner group, which forbids nothing
    // itself.
    EXPECT_FALSE(b.is_interactable());
    ig->ignore_parent_groups = true;
    // The changed flag counts at the next query, without a refresh in between.
    EXPECT_TRUE(b.is_interactable());
    // The opacity starts again from 1 too, where the outer group alone would give 0.2.
    EXPECT_FLOAT_EQ(group_state_of(b.transform()).alpha, 1.f);
}
