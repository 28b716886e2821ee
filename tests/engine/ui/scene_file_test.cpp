// The user-interface components in a scene file: a canvas with its layout, rectangles, a group,
// an image, a label and a button whose click list is bound in the file; bad values are refused
// with their place in the file.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/reflect/scene_loader.h"
#include "support/scene_text_fixture.h"
#include "engine/reflect/scene_writer.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

// The tests below reach into this tree by path and by position, so names and order both matter:
// under Panel, Bar is child 0, Label 1, Buy 2 and Shut 3, and Buy holds its Image before its
// Button. Buy's Image has no fields at all, which makes it the example of a component left at its
// defaults. The two click entries show both forms of a target: the first gives just the object and
// the operation, the second also names the component type.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {
    "sorting_order": 3, "scale_mode": "scale_with_screen_size", "reference_resolution": [400, 300],
    "match_width_or_height": 1}}],
   "children": [
    {"name": "Panel", "components": [
      {"type": "RectLayout", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0, 0], "size_delta": [-20, -20]}},
      {"type": "UiGroup", "fields": {"alpha": 0.5, "blocks_raycasts": false, "ignore_parent_groups": true}}],
     "children": [
      {"name": "Bar", "components": [
        {"type": "RectLayout", "fields": {"anchored_position": [30, 40], "size_delta": [50, 10]}},
        {"type": "Image", "fields": {"sprite": "bar", "type": "filled", "fill_method": "horizontal", "fill_origin": 1,
                                     "fill_clockwise": false, "preserve_aspect": true, "fill_amount": 0.25,
                                     "color": "#00ff00", "raycast_target": false, "material": "glow"}}]},
      {"name": "Label", "components": [{"type": "Text", "fields": {"text": "Coins", "font": "bold", "font_size": 20,
                                        "alignment": "middle_center", "rich_text": false, "line_spacing": 1.5}}]},
      {"name": "Buy", "components": [
        {"type": "Image"},
        {"type": "Button", "fields": {"target_graphic": "Canvas/Panel/Buy", "colors": {"pressed": [1, 0, 0, 1]},
          "on_click": [{"target": "Canvas/Panel/Label", "call": "set_text", "arg": "Bought"},
                       {"target": "Canvas/Panel/Bar", "type": "Image", "call": "set_fill_amount", "arg": 1}]}}]},
      {"name": "Shut", "components": [{"type": "UiGroup", "fields": {"interactable": false}},
                                      {"type": "Button", "fields": {"interactable": false}}]}
    ]}
  ]}
]})";

class UiSceneFile : public SceneTextTest<EngineTest> {
protected:
    // The screen size is set before a test loads its scene, because the canvas scales with it: 600
    // pixels of height over a reference height of 300 gives the scale of 2 checked below.
    UiSceneFile() : SceneTextTest("ui.json") { render_system().set_screen_size(800, 600); }
    template <class T>
    T* at(const char* path) {
        // Paths start below the Canvas object, so "Panel/Bar" here is "Canvas/Panel/Bar" in the
        // file. The scene must be loaded first, since the result of find is dereferenced; a path
        // below it that leads nowhere gives null.
        Transform* t = engine.find("Canvas")->transform().find(path);
        return t ? t->game_object().get_component<T>() : nullptr;
    }
};

TEST_F(UiSceneFile, SettingsLayoutAndTheBoundClickListComeFromTheFile) {
    load_text(kScene);
    // One frame runs before anything is read, so the values below are those that hold after the
    // engine has worked on the scene, not just after loading.
    frames(1);
    auto* canvas = engine.find("Canvas")->get_component<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sorting_order, 3);
    EXPECT_EQ(canvas->scale_mode, CanvasScaleMode::scale_with_screen_size);
    EXPECT_EQ(canvas->reference_resolution, Vec2(400, 300));
    // The width gives the same ratio, 800 / 400 = 2, so the canvas measures exactly 400 x 300
    // units, which the panel's size below builds on.
    EXPECT_FLOAT_EQ(canvas->effective_scale(), 2);  // matching the height: 600 / 300

    auto* panel = at<RectLayout>("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pivot, Vec2(0, 0));
    // With anchors at (0, 0) and (1, 1) the panel stretches with its parent, and the size delta is
    // added to the parent's size: 400 - 20 = 380 and 300 - 20 = 280.
    EXPECT_EQ(panel->size(), Vec2(380, 280));  // the canvas's 400 x 300 less the size delta
    auto* group = at<UiGroup>("Panel");
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FALSE(group->blocks_raycasts);
    EXPECT_TRUE(group->ignore_parent_groups);
    EXPECT_FALSE(at<UiGroup>("Panel/Shut")->interactable);

    // The anchored position holds through the layout passes.
    auto* bar_rect = at<RectLayout>("Panel/Bar");
    EXPECT_EQ(bar_rect->anchored_position(), Vec2(30, 40));
    EXPECT_EQ(bar_rect->size_delta, Vec2(50, 10));
    auto* bar = at<Image>("Panel/Bar");
    // The file holds a plain name; loading turns it into the same sprite that the asset store
    // gives for that name. The material below is checked in the same way.
    EXPECT_EQ(bar->sprite, assets().sprite("bar"));
    EXPECT_EQ(bar->type, ImageType::filled);
    EXPECT_EQ(bar->fill_method, FillMethod::horizontal);
    EXPECT_EQ(bar->fill_origin, 1);
    EXPECT_FALSE(bar->fill_clockwise);
    EXPECT_TRUE(bar->preserve_aspect);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.25f);
    // The file writes this colour as a hex string without an alpha part, and alpha comes out as 1.
    EXPECT_EQ(bar->color, Color(0, 1, 0, 1));
    EXPECT_FALSE(bar->raycast_target);
    EXPECT_EQ(bar->own_material(), assets().material("glow"));
    // Buy's Image names no material in the file, so it must not report one of its own, unlike the
    // bar.
    EXPECT_FALSE(at<Image>("Panel/Buy")->has_own_material());

    auto* label = at<Text>("Panel/Label");
    EXPECT_EQ(label->text(), "Coins");
    EXPECT_EQ(label->font, "bold");
    EXPECT_EQ(label->font_size, 20);
    EXPECT_EQ(label->alignment, TextAlignment::middle_center);
    EXPECT_FALSE(label->rich_text);
    EXPECT_FLOAT_EQ(label->line_spacing, 1.5f);

    auto* buy = at<Button>("Panel/Buy");
    ASSERT_NE(buy, nullptr);
    // The file gives the path of an object, yet the field refers to a graphic: the loader has to
    // pick the Image on that object, here the one beside the button itself.
    EXPECT_EQ(buy->target_graphic.get(), at<Image>("Panel/Buy"));
    EXPECT_EQ(buy->colors.pressed, Color(1, 0, 0, 1));
    // The file sets just the pressed colour. A partly filled group of fields must leave the others
    // at their defaults, so normal equals that of a fresh ButtonColors.
    EXPECT_EQ(buy->colors.normal, ButtonColors{}.normal);
    EXPECT_FALSE(at<Button>("Panel/Shut")->interactable);

    // The bound calls run first, then the calls added from code.
    std::string seen;
    // This call copies the label's text at the moment it runs. It would see "Coins" if it ran
    // before the bound set_text, so "Bought" in seen proves the order.
    buy->on_click.add([&] { seen = label->text(); });
    // Two calls bound in the file and the one added just above.
    EXPECT_EQ(buy->on_click.size(), 3u);
    EXPECT_TRUE(buy->press());
    EXPECT_EQ(label->text(), "Bought");
    EXPECT_FLOAT_EQ(bar->fill_amount(), 1);
    EXPECT_EQ(seen, "Bought");

    // Written back, the click list is its bound calls.
    Problems problems;
    // The path below goes Canvas, Panel, Buy (child 2), Button (component 1). The list held three
    // calls when pressed, but the lambda has no form in a file, so two are written.
    nlohmann::json j = write_scene({engine.find("Canvas")}, problems);
    const nlohmann::json& clicks = j["objects"][0]["children"][0]["children"][2]["components"][1]["fields"]["on_click"];
    ASSERT_EQ(clicks.size(), 2u) << j.dump(1);
    EXPECT_EQ(clicks[0]["call"], "set_text");
    EXPECT_EQ(clicks[0]["target"], "Canvas/Panel/Label");
    EXPECT_EQ(clicks[1]["arg"], 1);
}

// Each case is a single faulty component. The loader must report exactly one problem for it, with
// a path that points at the value itself and not merely at the component.
TEST_F(UiSceneFile, WrongValuesAreProblemsAtTheirPlace) {
    struct Case {
        const char* component;
        const char* where;
        const char* message;
    };
    // The two click cases differ in how far the loader gets. "Nowhere" matches no object, so the
    // problem sits at the target; "X" is the very object that holds the button, so the target
    // resolves and the problem moves on to the call.
    const Case cases[] = {
        {R"({"type": "Image", "fields": {"fill_method": "diagonal"}})", "/fields/fill_method",
         "enum FillMethod has no value 'diagonal'"},
        {R"({"type": "Text", "fields": {"text": 5}})", "/fields/text", "expected a string, got a whole number"},
        {R"({"type": "UiGroup", "fields": {"alpha": "half"}})", "/fields/alpha", "expected a number, got a string"},
        {R"({"type": "Button", "fields": {"colors": {"normal": "red"}}})", "/fields/colors/normal", "expected a colour"},
        {R"({"type": "Button", "fields": {"on_click": [{"target": "Nowhere", "call": "press"}]}})",
         "/fields/on_click/0/target", "reference 'Nowhere' leads nowhere"},
        {R"({"type": "Button", "fields": {"on_click": [{"target": "X", "call": "set_text", "arg": 2}]}})",
         "/fields/on_click/0/call", "no component of 'X' has an operation 'set_text'"},
        {R"({"type": "RectLayout", "fields": {"anchored_position": [1, 2, 3]}})", "/fields/anchored_position",
         "expected a list of 2 numbers, got a list of 3"},
    };
    for (const Case& c : cases) {
        // The component text is wrapped into a scene with one object named X, which is why the
        // locations below start with /objects/0/components/0.
        Problems p = problems_of(std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
        // This must be an ASSERT: p[0] is read next and would not exist if no problem were
        // reported.
        ASSERT_EQ(p.size(), 1u) << c.component;
        // For the colour case the whole location is /objects/0/components/0/fields/colors/normal.
        EXPECT_EQ(p[0].location, std::string("/objects/0/components/0") + c.where) << c.component;
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << p[0].message;
    }
}

}  // namespace
}  // namespace vt::test
