// Properties: designer fields read with a getter and written with a setter behave like data
// members in scene files, prefab overrides, the writer, the problems they report and copies.
// Also the shared read-only record and the message value field types.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/reflection.h"
#include "engine/reflect/scene_loader.h"
#include "engine/reflect/scene_writer.h"
#include "support/engine_fixture.h"
#include "test_components.h"

using namespace vt;
using namespace rt;

namespace {

// Fixture for scene text that goes through a real content folder. A test writes the text, loads it
// into an engine, checks the components, and may write the scene back to JSON to compare.
class PropertiesTest : public test::EngineTest {
protected:
    ContentDir dir;
    // Built from dir.path(), so it must stay declared after dir: members are initialised in
    // declaration order.
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(dir.path());

    // Saves the text as a scene file and makes it the only entry of the build list, so index 0 is
    // the scene just written. The engine is a parameter because the reload test fills a second one
    // beside the fixture's own.
    void load_text(Engine& e, const std::string& text, const std::string& name = "props") {
        auto file = dir.scene(name, text);
        e.set_build_list({lib->definition(name, file)});
        e.load_scene_now(0);
    }
    // Stages the text without building it into an engine, so a test sees the collected problems
    // themselves and not the log line of a refused load. The staged scene is dropped; "case.json"
    // is just the name the problems are reported under.
    Problems problems_of(const std::string& text) {
        Problems p;
        (void)lib->stage_scene_text(text, "case.json", p);
        return p;
    }
    // Writes the active scene back and fails the test if the writer reports a problem, so it suits
    // only scenes that can be written in full. The streamed front() is evaluated only when the
    // check fails, that is, when the list has an entry.
    static nlohmann::json written(Engine& e, const ContentLibrary* library) {
        std::vector<GameObject*> roots;
        e.active_scene()->root_objects(roots);
        Problems problems;
        nlohmann::json j = write_scene(roots, problems, library);
        EXPECT_TRUE(problems.empty()) << problems.front().text();
        return j;
    }
};

// The name must be registered, as the registry's result is dereferenced unchecked. A registered
// type without reflection data gives an empty list, which then fails the comparison.
std::vector<std::string> field_names(const char* type) {
    const ReflectedType* rtype = Reflection::instance().find(*TypeRegistry::instance().find(type));
    std::vector<std::string> names;
    if (rtype)
        for (const auto& f : rtype->fields) names.emplace_back(f.name);
    return names;
}

// A sets every Dial field, with level 12 above what the setter accepts. B is the derived type and
// sets its own fields as well as one inherited property.
const char* kDials = R"({"objects": [
    {"name": "A", "components": [{"type": "Dial", "fields": {
        "label": "a", "level": 12, "steps": 7, "caption": "high", "mode": "Fast", "data": {"Xp": 3},
        "shared": {"LevelName": "L2"}, "argument": [1, 2, 3]}}]},
    {"name": "B", "components": [{"type": "FineDial", "fields": {"fine": 0.5, "level": 2.5, "locked": true}}]}
]})";

}  // namespace

TEST_F(PropertiesTest, PropertiesFollowTheDataMembersAndBasePropertiesComeFirst) {
    EXPECT_EQ(field_names("Dial"),
              (std::vector<std::string>{"label", "shared", "argument", "level", "steps", "caption", "mode", "data"}));
    // All data members come before all properties, and within each group the base type's come
    // first. So the derived data member "fine" stands between Dial's "argument" and "level", and
    // the derived property "locked" comes last.
    EXPECT_EQ(field_names("FineDial"), (std::vector<std::string>{"label", "shared", "argument", "fine", "level", "steps",
                                                                 "caption", "mode", "data", "locked"}));
}

TEST_F(PropertiesTest, SceneDataGoesThroughTheSettersAndSurvivesAWriteAndAReload) {
    load_text(engine, kDials);
    auto* a = engine.find("A")->get_component<Dial>();
    auto* b = engine.find("B")->get_component<FineDial>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->label, "a");
    EXPECT_EQ(a->level(), 10);  // the setter clamps
    EXPECT_EQ(a->steps(), 7);
    EXPECT_EQ(a->caption(), "high");
    EXPECT_EQ(a->mode(), Mode::Fast);
    EXPECT_EQ(a->data().Xp, 3);
    ASSERT_TRUE(a->shared);
    EXPECT_EQ(a->shared->LevelName, "L2");
    EXPECT_EQ(a->argument, Value(glm::vec3(1, 2, 3)));
    EXPECT_EQ(a->sets, 1);  // the built component is set once, from the staged one
    EXPECT_FLOAT_EQ(b->fine, 0.5f);
    EXPECT_FLOAT_EQ(b->level(), 2.5f);
    EXPECT_TRUE(b->locked());
    // The file gives B no steps, so this is the value a fresh component starts with. For the same
    // reason steps is missing from B's written fields below.
    EXPECT_EQ(b->steps(), 4);

    // Only values that differ from a fresh component's are written, properties included.
    nlohmann::json j = written(engine, lib.get());
    EXPECT_EQ(j["objects"][1]["components"][0]["fields"], nlohmann::json::parse(R"({"fine": 0.5, "level": 2.5, "locked": true})"));
    EXPECT_FALSE(j["objects"][0]["components"][0]["fields"].contains("sets"));

    // Loading the written text into a separate engine shows that the file alone carries the state.
    // Level was written as 10, the clamped value, so the setter leaves it alone this time.
    Engine second;
    load_text(second, j.dump(), "again");
    auto* a2 = second.find("A")->get_component<Dial>();
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->level(), 10);
    EXPECT_EQ(a2->steps(), 7);
    EXPECT_EQ(a2->data().Xp, 3);
    EXPECT_EQ(a2->shared->LevelName, "L2");
    // Writing the reloaded scene must give the same text again. This also catches a field lost or
    // changed on the way that the single checks above don't look at.
    EXPECT_EQ(written(second, lib.get()).dump(), j.dump());
}

TEST_F(PropertiesTest, PrefabOverridesSetPropertiesAndInstantiateCopiesThem) {
    dir.prefab("Knob", R"({"name": "Knob", "components": [{"type": "FineDial", "fields": {
        "level": 3, "caption": "knob", "data": {"LevelName": "x", "Xp": 1}, "shared": {"Xp": 5}}}]})");
    // The override names the type "Dial" while the prefab holds a FineDial: a base type's name
    // finds the derived component, and the fields are set on it rather than on a second component.
    load_text(engine, R"({"objects": [{"prefab": "Knob", "name": "Left",
        "components": [{"type": "Dial", "fields": {"steps": 9, "data": {"Xp": 2}, "shared": {"BonusReward": 1}}}]}]})");
    auto* left = engine.find("Left")->get_component<FineDial>();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->level(), 3);
    EXPECT_EQ(left->steps(), 9);
    EXPECT_EQ(left->caption(), "knob");
    // An override of a record property starts from the prefab's value, as for a data member.
    EXPECT_EQ(left->data().LevelName, "x");
    // Xp goes from the prefab's 1 to 2, while LevelName, which the override leaves out, stays "x".
    EXPECT_EQ(left->data().Xp, 2);
    EXPECT_EQ(left->shared->Xp, 5);
    // The shared record is merged in the same way: Xp 5 comes from the prefab and BonusReward 1
    // from the override.
    EXPECT_EQ(left->shared->BonusReward, 1);

    // Changed after loading, so the copy has to take the live values through the properties. A
    // copy made from the prefab would still have level 3.
    left->set_level(6);
    left->set_locked(true);
    GameObject* copy = engine.instantiate(left->game_object());
    auto* c = copy->get_component<FineDial>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->level(), 6);
    EXPECT_TRUE(c->locked());
    EXPECT_EQ(c->steps(), 9);
    EXPECT_EQ(c->shared, left->shared);  // shared, not copied
}

TEST_F(PropertiesTest, ProblemsNameThePropertyLikeAField) {
    struct Case {
        // The JSON object put in as the "fields" of a single Dial; the loop wraps it in the rest
        // of the scene.
        const char* fields;
        const char* where;  // below .../fields
        const char* message;
    };
    const Case cases[] = {
        {R"({"level": "loud"})", "/level", "expected a number, got a string"},
        {R"({"steps": 2.5})", "/steps", "expected a whole number (int32), got a number"},
        {R"({"mode": "Fastest"})", "/mode", "enum Mode has no value 'Fastest'"},
        {R"({"data": {"Xp": "x"}})", "/data/Xp", "expected a whole number"},
        {R"({"data": {"Level": 1}})", "/data/Level", "record Data has no field 'Level'"},
        {R"({"locked": true})", "/locked", "Dial has no field 'locked'"},  // the derived type's only
        // The setter refuses the value: one problem with its line.
        {R"({"steps": -1})", "/steps", "the value is refused: dial: -1 steps refused"},
        {R"({"shared": [1]})", "/shared", "expected an object with the fields of record Data, got a list"},
        {R"({"argument": {"x": 1}})", "/argument", "expected true or false, a number, a string, [x, y, z] or null"},
        {R"({"argument": [1, 2]})", "/argument", "expected a list of 3 numbers, got a list of 2"},
    };
    for (const Case& c : cases) {
        Problems p = problems_of(std::string(R"({"objects": [{"name": "X", "components": [{"type": "Dial", "fields": )") +
                                 c.fields + "}]}]}");
        // Exactly one problem, so a bad value must not set off follow-up reports. It is an ASSERT
        // because p[0] is read next.
        ASSERT_EQ(p.size(), 1u) << c.fields << (p.empty() ? "" : "\n" + p.front().text() + "\n" + p.back().text());
        EXPECT_EQ(p[0].location, std::string("/objects/0/components/0/fields") + c.where) << c.fields;
        // The message is matched as a part, the location above in full, so a message may say more
        // than the table holds.
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << c.fields << " -> " << p[0].message;
    }
    // A file with a refused value is not loaded.
    engine.create_object("Before");
    // Has to exist before the load, since the refusal is logged while load_text runs.
    LogCapture cap;
    load_text(engine, R"({"objects": [{"name": "X", "components": [{"type": "Dial", "fields": {"steps": -3}}]}]})");
    EXPECT_EQ(engine.find("X"), nullptr);
    EXPECT_TRUE(cap.contains("refused, nothing loaded"));
}

TEST_F(PropertiesTest, MessageValuesOfEveryKindLoadAndWriteBack) {
    load_text(engine, R"({"objects": [
        {"name": "Bool", "components": [{"type": "Dial", "fields": {"argument": true}}]},
        {"name": "Int", "components": [{"type": "Dial", "fields": {"argument": 3}}]},
        {"name": "Float", "components": [{"type": "Dial", "fields": {"argument": 0.25}}]},
        {"name": "Text", "components": [{"type": "Dial", "fields": {"argument": "go"}}]},
        {"name": "None", "components": [{"type": "Dial", "fields": {"argument": null}}]}]})");
    EXPECT_EQ(engine.find("Bool")->get_component<Dial>()->argument, Value(true));
    EXPECT_EQ(engine.find("Int")->get_component<Dial>()->argument, Value(std::int32_t{3}));
    // The way the number is written picks the kind of value: 3 above becomes an int32, 0.25 a
    // float. As 0.25 is exact in binary, the written number can be compared without a tolerance.
    EXPECT_EQ(engine.find("Float")->get_component<Dial>()->argument, Value(0.25f));
    EXPECT_EQ(engine.find("Text")->get_component<Dial>()->argument, Value(std::string("go")));
    EXPECT_FALSE(has_value(engine.find("None")->get_component<Dial>()->argument));
    nlohmann::json j = written(engine, lib.get());
    EXPECT_EQ(j["objects"][2]["components"][0]["fields"]["argument"], 0.25);
    // Null is also what a fresh component holds, so nothing differs and the writer leaves out the
    // whole "fields" key.
    EXPECT_FALSE(j["objects"][4]["components"][0].contains("fields"));

    // A value holding an object cannot be named in a file: reported, left out.
    engine.find("Int")->get_component<Dial>()->argument = engine.find("Bool");
    std::vector<GameObject*> roots;
    engine.active_scene()->root_objects(roots);
    Problems problems;
    // Calls the writer directly, because written() would fail the test on the problem expected
    // here.
    nlohmann::json again = write_scene(roots, problems, lib.get());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("cannot be written"), std::string::npos);
    // The argument was the only field of this component that differed, so with it left out no
    // "fields" key remains. The rest of the scene is still written.
    EXPECT_FALSE(again["objects"][1]["components"][0].contains("fields"));
}
