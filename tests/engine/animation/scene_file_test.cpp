// The animation components in a scene file: a clip player with its clip written in place, and a
// controller whose graph (parameters, layers, states, transitions) comes from the file; bad values
// are refused with their place.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/reflect/scene_loader.h"
#include "support/scene_text_fixture.h"
#include "engine/reflect/scene_writer.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

// Transitions and default_state give states by their index in "states": 1 is "idle" and 0 is
// "run", so the first transition leads from idle to run once "alert" is set. The -1 in the second
// is read as kAnyState.
const char* kScene = R"({"objects": [
  {"name": "Door", "children": [{"name": "Panel"}], "components": [{"type": "ClipPlayer", "fields": {
    "play_automatically": false, "speed": 2, "clip": {
      "name": "open", "length": 1, "loop": false,
      "curves": [{"path": "Panel", "property": "local_position",
                  "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}],
      "events": [{"time": 1, "operation": "Opened", "argument": 3}]}}}]},
  {"name": "Guard", "components": [{"type": "AnimationController", "fields": {"speed": 0.5, "graph": {
    "parameters": [{"name": "alert", "type": "trigger"}, {"name": "pace", "type": "floating", "default_value": 0.75}],
    "layers": [{"name": "base", "default_state": 1,
                "states": [{"name": "run", "clip": {"length": 1}, "speed": 2}, {"name": "idle", "clip": {"length": 2}}],
                "transitions": [{"from": 1, "to": 0, "conditions": [{"parameter": "alert", "mode": "is_set"}]},
                                {"from": -1, "to": 1, "has_exit_time": true, "exit_time": 3, "can_restart": true}]}]}}}]}
]})";

class AnimationSceneFile : public SceneTextTest<EngineTest> {
protected:
    AnimationSceneFile() : SceneTextTest("animation.json") {}
};

TEST_F(AnimationSceneFile, ClipsAndGraphsComeFromTheFileAndRun) {
    load_text(kScene);
    GameObject* door = engine.find("Door");
    auto* player = door->get_component<ClipPlayer>();
    // Asserted rather than expected, because the lines below dereference both the player and its
    // clip.
    ASSERT_TRUE(player && player->clip);
    EXPECT_FALSE(player->play_automatically);
    EXPECT_FLOAT_EQ(player->speed, 2);
    const AnimationClip& clip = *player->clip;
    EXPECT_EQ(clip.name, "open");
    EXPECT_FALSE(clip.loop);
    ASSERT_EQ(clip.curves.size(), 1u);
    EXPECT_EQ(clip.curves[0].path, "Panel");
    ASSERT_EQ(clip.curves[0].keys.size(), 2u);
    EXPECT_EQ(clip.curves[0].keys[1].value, Vec3(0, 2, 0));
    ASSERT_EQ(clip.events.size(), 1u);
    EXPECT_EQ(clip.events[0].operation, "Opened");
    // The argument is compared together with its type: a whole number in the file must arrive as a
    // 32-bit integer, not as a float.
    EXPECT_EQ(clip.events[0].argument, Value(std::int32_t{3}));

    // Played by name at twice the speed, the one-second clip is done in half a second.
    EXPECT_FALSE(player->is_playing());
    door->send_message("play");
    // 30 frames are that half second. The clip does not loop, so the panel is left on the last
    // key, 2 up, and the player has stopped by itself.
    frames(30);
    EXPECT_NEAR(door->transform().find("Panel")->local_position().y, 2, 1e-4);
    EXPECT_FALSE(player->is_playing());

    auto* guard = engine.find("Guard")->get_component<AnimationController>();
    ASSERT_TRUE(guard && guard->graph);
    EXPECT_FLOAT_EQ(guard->speed, 0.5f);
    const AnimationLayer& layer = guard->graph->layers.at(0);
    // The file's plain -1 must come out as the constant the controller uses for "from any state".
    EXPECT_EQ(layer.transitions.at(1).from, AnimationTransition::kAnyState);
    EXPECT_TRUE(layer.transitions.at(1).has_exit_time);
    EXPECT_TRUE(layer.transitions.at(1).can_restart);
    EXPECT_EQ(guard->state_name(), "idle");  // the default state
    EXPECT_FLOAT_EQ(guard->get_float("pace"), 0.75f);
    // The operation is called by its name, with the trigger's name as a string argument. One frame
    // is then enough for the controller to take the transition from idle to run.
    engine.find("Guard")->send_message("set_trigger", std::string("alert"));
    frames(1);
    EXPECT_EQ(guard->state_name(), "run");

    // A copy shares the graph.
    GameObject* copy = engine.instantiate(*engine.find("Guard"));
    // Equality here is identity: both controllers must point at the same graph object, and one
    // with equal contents would not pass.
    EXPECT_EQ(copy->get_component<AnimationController>()->graph, guard->graph);

    // Written back, the records give only what differs from their defaults.
    Problems problems;
    nlohmann::json j = write_object(*door, problems);
    // In nlohmann::json, operator[] on a const value must not be given a missing key, while on the
    // non-const j it would add the key as null. Reading through a const reference keeps the checks
    // from changing the result, and the field expected to be left out is asked for with
    // contains().
    const nlohmann::json& written = j["components"][0]["fields"]["clip"];
    EXPECT_EQ(written["name"], "open");
    EXPECT_FALSE(written.contains("length"));  // 1 is the default
    EXPECT_EQ(written["events"][0]["argument"], 3);
}

TEST_F(AnimationSceneFile, WrongValuesAreProblemsAtTheirPlace) {
    // One wrong scene: the JSON text of a single component, the path of the bad value counted from
    // that component, and a piece of the message that must be reported.
    struct Case {
        const char* component;
        const char* where;
        const char* message;
    };
    // Each component has just one mistake, so that a single problem is the right answer. Between
    // them they cover a value of the wrong type, an unknown enum name, an unknown field, an
    // argument of a kind that is not supported and a string in place of a whole record. The paths
    // go through arrays by index, as in layers/0/states/0.
    const Case cases[] = {
        {R"({"type": "AnimationController", "fields": {"graph": {"layers": [{"states": [{"clip": {"length": "long"}}]}]}}})",
         "/fields/graph/layers/0/states/0/clip/length", "expected a number, got a string"},
        {R"({"type": "AnimationController", "fields": {"graph": {"parameters": [{"type": "float"}]}}})",
         "/fields/graph/parameters/0/type", "enum ParameterType has no value 'float' (one of trigger, boolean, floating, integer)"},
        {R"({"type": "AnimationController", "fields": {"graph": {"layers": [{"layer": 1}]}}})",
         "/fields/graph/layers/0/layer", "record AnimationLayer has no field 'layer'"},
        {R"({"type": "ClipPlayer", "fields": {"clip": {"curves": [{"property": "rotation"}]}}})",
         "/fields/clip/curves/0/property", "enum AnimatedProperty has no value 'rotation'"},
        {R"({"type": "ClipPlayer", "fields": {"clip": {"events": [{"argument": {"x": 1}}]}}})",
         "/fields/clip/events/0/argument", "expected true or false, a number, a string, [x, y, z] or null"},
        {R"({"type": "ClipPlayer", "fields": {"clip": "open"}})", "/fields/clip",
         "expected an object with the fields of record AnimationClip, got a string"},
    };
    for (const Case& c : cases) {
        // The component is wrapped in an object "X", the only one in the scene, which is why the
        // locations start with /objects/0/components/0. For the first case the full location is
        // /objects/0/components/0/fields/graph/layers/0/states/0/clip/length.
        Problems p = problems_of(std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
        // More than one problem would mean that a single mistake is reported again further up;
        // with none, p[0] below would be out of range, hence the assert.
        ASSERT_EQ(p.size(), 1u) << c.component;
        EXPECT_EQ(p[0].location, std::string("/objects/0/components/0") + c.where) << c.component;
        // Only a part of the message has to match, so a case may leave out what follows, as the
        // one for 'rotation' does.
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << p[0].message;
    }
}

}  // namespace
}  // namespace vt::test
