// The render components in a scene file: cameras, renderers with materials by name, lights and
// particle systems get their settings, answer their operations, and bad values are refused with
// their place in the file.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/reflect/scene_loader.h"
#include "support/scene_text_fixture.h"
#include "engine/reflect/scene_writer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

// Colours appear both as a hex string and as number arrays, the camera's rect leaves out y, and
// one of three material slots is null, so loading covers those forms too. The particle cap of 4 is
// small enough for an emit of 9 to run into it.
const char* kScene = R"({"objects": [
  {"name": "Eye", "components": [{"type": "Camera", "fields": {
    "clear_flags": "solid_color", "background_color": "#ff0000", "culling_mask": 5, "field_of_view": 70,
    "orthographic": true, "orthographic_size": 3, "near_clip_plane": 0.1, "far_clip_plane": 50,
    "rect": {"x": 0.5, "width": 0.5, "height": 1}, "depth": 2}}]},
  {"name": "Crate", "components": [{"type": "Renderer", "enabled": false,
                                    "fields": {"mesh": "crate", "materials": ["metal", null, "glass"]}}]},
  {"name": "Lamp", "components": [{"type": "Light", "fields": {
    "type": "spot", "color": [1, 0.5, 0, 1], "intensity": 2, "range": 5, "spot_angle": 45}}]},
  {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {
    "duration": 2, "looping": false, "play_on_awake": false, "start_lifetime": 1.5, "start_speed": 3, "start_size": 0.2,
    "start_color": [1, 1, 0, 1], "gravity_modifier": 0.5, "max_particles": 4, "rate_over_time": 20, "shape_angle": 10,
    "random_seed": 7}}]}
]})";

class RenderSceneFile : public SceneTextTest<EngineTest> {
protected:
    RenderSceneFile() : SceneTextTest("render.json") {}
};

// Field checks come before the operations on the same component, because set_shown, set_on, emit
// and play, called by name through send_message, change its state.
TEST_F(RenderSceneFile, SettingsAndSharedMaterialsComeFromTheFile) {
    load_text(kScene);
    auto* cam = engine.find("Eye")->get_component<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clear_flags, CameraClear::solid_color);
    // The hex form carries no alpha digits, and alpha is expected to come out as 1.
    EXPECT_EQ(cam->background_color, Color(1, 0, 0, 1));
    EXPECT_EQ(cam->culling_mask, 5u);
    EXPECT_FLOAT_EQ(cam->field_of_view, 70);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographic_size, 3);
    EXPECT_FLOAT_EQ(cam->near_clip_plane, 0.1f);
    EXPECT_FLOAT_EQ(cam->far_clip_plane, 50);
    // y is missing from the file's rect and is expected to be 0; the other three members come from
    // the file.
    EXPECT_EQ(cam->rect, (Rect{0.5f, 0, 0.5f, 1}));
    EXPECT_FLOAT_EQ(cam->depth, 2);
    ASSERT_EQ(render_system().cameras().size(), 1u);

    auto* r = engine.find("Crate")->get_component<Renderer>();
    EXPECT_EQ(r->mesh, "crate");
    // In the file, enabled stands beside fields, not inside it, and for a renderer it decides what
    // shown() answers.
    EXPECT_FALSE(r->shown());
    ASSERT_EQ(r->shared_materials().size(), 3u);
    // The registry's shared instances, as code asking for the same names gets them.
    EXPECT_EQ(r->shared_materials()[0], assets().material("metal"));
    // A null entry keeps its place as an empty slot, so glass stays at index 2 instead of moving
    // up to 1.
    EXPECT_EQ(r->shared_materials()[1], nullptr);
    EXPECT_EQ(r->shared_materials()[2], assets().material("glass"));
    engine.find("Crate")->send_message("set_shown", true);
    EXPECT_EQ(render_system().renderers().size(), 1u);

    auto* lamp = engine.find("Lamp")->get_component<Light>();
    EXPECT_EQ(lamp->type, LightType::spot);
    EXPECT_EQ(lamp->color, Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(lamp->intensity, 2);
    EXPECT_FLOAT_EQ(lamp->range, 5);
    EXPECT_FLOAT_EQ(lamp->spot_angle, 45);
    engine.find("Lamp")->send_message("set_on", false);
    EXPECT_TRUE(render_system().lights().empty());

    auto* sparks = engine.find("Sparks")->get_component<ParticleSystem>();
    EXPECT_FLOAT_EQ(sparks->duration, 2);
    EXPECT_FALSE(sparks->looping);
    EXPECT_FALSE(sparks->play_on_awake);
    EXPECT_FLOAT_EQ(sparks->start_lifetime, 1.5f);
    EXPECT_FLOAT_EQ(sparks->start_speed, 3);
    EXPECT_FLOAT_EQ(sparks->start_size, 0.2f);
    EXPECT_EQ(sparks->start_color, Color(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(sparks->gravity_modifier, 0.5f);
    EXPECT_EQ(sparks->max_particles, 4);
    EXPECT_FLOAT_EQ(sparks->rate_over_time, 20);
    EXPECT_FLOAT_EQ(sparks->shape_angle, 10);
    EXPECT_EQ(sparks->random_seed, 7u);
    // play_on_awake is false in the file, so the system is idle after loading. emit works all the
    // same without play: 9 are asked for and 4 are made.
    EXPECT_FALSE(sparks->is_playing());
    engine.find("Sparks")->send_message("emit", 9);
    EXPECT_EQ(sparks->particle_count(), 4);  // held to max_particles
    // No frame runs between play and the check, so the non-looping duration of 2 cannot have ended
    // yet.
    engine.find("Sparks")->send_message("play");
    EXPECT_TRUE(sparks->is_playing());

    // Written back, materials are their names.
    Problems problems;
    // Writes the live object as it now stands. The empty slot must come out as null again, or the
    // names after it would shift.
    nlohmann::json j = write_object(*engine.find("Crate"), problems);
    EXPECT_EQ(j["components"][0]["fields"]["materials"], nlohmann::json::parse(R"(["metal", null, "glass"])"));
}

// Each case breaks one value in one component and expects exactly one problem, so an error must
// neither be reported twice nor bring follow-on errors with it.
TEST_F(RenderSceneFile, WrongValuesAreProblemsAtTheirPlace) {
    struct Case {
        const char* component;
        // Path below the component, with keys and array indices joined by slashes. An unknown key
        // is itself the last part, as in /fields/rect/w.
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Camera", "fields": {"clear_flags": "sky"}})", "/fields/clear_flags",
         "enum CameraClear has no value 'sky' (one of skybox, solid_color, depth_only, nothing)"},
        {R"({"type": "Camera", "fields": {"rect": {"w": 1}}})", "/fields/rect/w", "record Rect has no field 'w'"},
        {R"({"type": "Renderer", "fields": {"materials": ["metal", 3]}})", "/fields/materials/1",
         "expected a string, got a whole number"},
        {R"({"type": "Renderer", "fields": {"materials": [""]}})", "/fields/materials/0", "empty material name"},
        {R"({"type": "ParticleSystem", "fields": {"max_particles": 1.5}})", "/fields/max_particles",
         "expected a whole number (int32), got a number"},
    };
    for (const Case& c : cases) {
        // The component becomes the only one of the only object, which fixes how the path begins.
        // For the 3 among the materials, the full location is
        // /objects/0/components/0/fields/materials/1.
        Problems p = problems_of(std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
        // Guards the p[0] reads below. A wrong count ends the whole test, so the cases after it do
        // not run.
        ASSERT_EQ(p.size(), 1u) << c.component;
        EXPECT_EQ(p[0].location, std::string("/objects/0/components/0") + c.where) << c.component;
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << p[0].message;
    }
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

class MaterialLibraryFile : public SceneTextTest<EngineTest> {
protected:
    MaterialLibraryFile() : SceneTextTest("materials.json") {}
};

// Library entries set up materials in the shared registry, and other objects reach them by name:
// Ground's renderer lists just grass and gets what that entry describes.
TEST_F(MaterialLibraryFile, EntriesDescribeTheSharedMaterialsOfTheirNames) {
    load_text(R"({"objects": [
      {"name": "Materials", "components": [{"type": "MaterialLibrary", "fields": {"materials": [
        {"name": "grass", "color": [0.2, 0.6, 0.2, 1], "texture": "noise", "tiling": [40, 40]},
        {"name": "glass", "color": [0.8, 0.9, 1, 0.4], "shader": "Transparent"},
        {"name": ""}]}}]},
      {"name": "Ground", "components": [{"type": "Renderer", "fields": {"mesh": "cube", "materials": ["grass"]}}]}
    ]})");
    const auto grass = assets().find_material("grass");
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->color(), Color(0.2f, 0.6f, 0.2f, 1.f));
    ASSERT_TRUE(grass->main_texture());
    EXPECT_EQ(grass->main_texture()->name, "noise");
    EXPECT_EQ(grass->main_texture_scale(), Vec2(40.f, 40.f));
    // Compares instances, not contents: a copy with equal colour and texture would fail here.
    EXPECT_EQ(engine.find("Ground")->get_component<Renderer>()->shared_material(), grass);
    EXPECT_EQ(assets().find_material("glass")->shader(), "Transparent");
}

}  // namespace
}  // namespace vt::test
