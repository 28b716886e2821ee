// Designer fields: every field type read from scene data and written back, the errors each
// reader reports, and the registration patterns (field groups in described records, described
// component bases).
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

// Loads, writes, reloads and copies components whose fields cover the types a scene can hold. Text
// enters through load_text, which loads it into an engine, or through problems_of, which only
// stages it and returns the problems found. The expected values for this scene are kept in
// expect_every_value, which runs after the first load and again after a write and a reload, so a
// change to this text must be matched there. Further tests cover fields that come from described
// records and bases, and references inside an instantiated copy.
const char* kEverything = R"({
  // comments are allowed
  "name": "Fields",
  "objects": [
    {"name": "Target", "components": [{"type": "Counter", "fields": {"label": "tgt"}}],
     "children": [{"name": "Child"}]},
    {"name": "Holder", "components": [{"type": "Everything", "fields": {
      "flag": true, "number": -42, "small": 200, "ratio": 0.1, "precise": 0.123456789012, "text": "h\u00e9llo",
      "mode": "Frozen", "plain": 1, "v2": [1, 2], "v3": [1.5, -2, 3], "colour": "#ff800040",
      "turn": {"euler": [10, 20, 30]}, "mask": [0, 13, 31],
      "object": "Target", "where": "Target/Child", "counter": "Target",
      "clip": "shot", "sprite": "icon", "texture": "wall", "material": "metal",
      "floats": [1, 2.5], "triple": [1, 2, 3], "bits": [true, false, true],
      "objects": ["Target", null, "Target/Child"],
      "data": {"LevelName": "L1", "Xp": 5}, "table": [{"LevelName": "a"}, {"BonusReward": 3}],
      "spec": {"marker": "Target/Child", "rows": [{"Xp": 1}], "weight": 2},
      "event": [{"target": "Target", "type": "Counter", "call": "Add", "arg": 2},
                {"target": "Target/Child", "call": "SetActive", "arg": false}],
      "event1": [{"target": "Target", "call": "Scale", "dynamic": true}],
      "far": "inf"
    }}]}
  ]
})";

class FieldsTest : public test::EngineTest {
protected:
    // Declared before the library because the library's initializer uses dir.path().
    ContentDir dir;
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(dir.path());

    void SetUp() override { calls().clear(); }

    // The engine is a parameter so that a test can load into a second one beside the fixture's
    // own. The name goes to both the scene file and its definition, and the reload test passes
    // another one for its second text.
    void load_text(Engine& e, const std::string& text, const std::string& name = "fields") {
        auto file = dir.scene(name, text);
        e.set_build_list({lib->definition(name, file)});
        e.load_scene_now(0);
    }
    // The file name given here is the one that comes back in each problem, where the error table
    // checks it.
    Problems problems_of(const std::string& text) {
        Problems p;
        (void)lib->stage_scene_text(text, "case.json", p);
        return p;
    }
};

std::string path_of(const GameObject* o) {
    if (!o) return "<none>";
    std::string p = o->name();
    for (Transform* t = o->transform().parent(); t; t = t->parent()) p = t->game_object().name() + "/" + p;
    return p;
}

// Objects are compared by path and label, not by address, so the same checks serve either engine.
// The ASSERT lines need a void function and return only from this one: the calling test carries on
// after such a failure.
void expect_every_value(const Everything& e) {
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.number, -42);
    EXPECT_EQ(e.small, 200);
    EXPECT_FLOAT_EQ(e.ratio, 0.1f);
    EXPECT_DOUBLE_EQ(e.precise, 0.123456789012);
    EXPECT_EQ(e.text, "h\xc3\xa9llo");
    EXPECT_EQ(e.mode, Mode::Frozen);
    // This enum value was given as the number 1, while mode above was given by name.
    EXPECT_EQ(e.plain, Plain::B);
    EXPECT_EQ(e.v2, glm::vec2(1, 2));
    EXPECT_EQ(e.v3, glm::vec3(1.5f, -2, 3));
    EXPECT_NEAR(e.colour.r, 1.0f, 1e-6);
    // The digits of "#ff800040" are read in pairs as red, green, blue and alpha: 80 is 128 and 40
    // is 64, each divided by 255.
    EXPECT_NEAR(e.colour.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(e.colour.a, 64 / 255.0f, 1e-6);
    // The angles are turned into a rotation on loading and back into degrees here, so they match
    // only within a tolerance.
    glm::vec3 back = to_euler(e.turn);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    EXPECT_NEAR(back.z, 30, 1e-3);
    // The list holds bit positions, not a value: 0, 13 and 31 give 1 + 8192 + 2147483648. The
    // shifts use 1u because bit 31 is the sign bit of a 32-bit int.
    EXPECT_EQ(e.mask.bits, (1u << 0) | (1u << 13) | (1u << 31));
    EXPECT_EQ(path_of(e.object.get()), "Target");
    EXPECT_EQ(path_of(e.where ? &e.where->game_object() : nullptr), "Target/Child");
    ASSERT_TRUE(e.counter);
    EXPECT_EQ(e.counter->label, "tgt");
    EXPECT_EQ(e.clip.name, "shot");
    EXPECT_EQ(e.sprite.name, "icon");
    EXPECT_EQ(e.texture.name, "wall");
    EXPECT_EQ(e.material.name, "metal");
    EXPECT_EQ(e.floats, (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(e.triple, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(e.bits, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(e.objects.size(), 3u);
    EXPECT_EQ(path_of(e.objects[0].get()), "Target");
    // A null in the list keeps its place as an empty reference, so the entry after it stays at
    // index 2.
    EXPECT_FALSE(e.objects[1]);
    EXPECT_EQ(path_of(e.objects[2].get()), "Target/Child");
    EXPECT_EQ(e.data.LevelName, "L1");
    // The record in the scene leaves this field out, so it stays at 0 while its neighbours are
    // set.
    EXPECT_EQ(e.data.BonusReward, 0);
    EXPECT_EQ(e.data.Xp, 5);
    ASSERT_EQ(e.table.size(), 2u);
    EXPECT_EQ(e.table[0].LevelName, "a");
    EXPECT_EQ(e.table[1].BonusReward, 3);
    EXPECT_EQ(path_of(e.spec.marker.get()), "Target/Child");
    ASSERT_EQ(e.spec.rows.size(), 1u);
    EXPECT_EQ(e.spec.rows[0].Xp, 1);
    EXPECT_EQ(e.spec.weight, 2);
    EXPECT_EQ(e.event.size(), 2u);
    EXPECT_EQ(e.event1.size(), 1u);
    // JSON has no number for infinity, so the scene gives the text "inf".
    EXPECT_EQ(e.far, kInfinity);
}

}  // namespace

TEST_F(FieldsTest, EveryFieldTypeLoadsFromSceneData) {
    load_text(engine, kEverything);
    GameObject* holder = engine.find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* e = holder->get_component<Everything>();
    ASSERT_NE(e, nullptr);
    expect_every_value(*e);

    // The bound calls reach the loaded objects.
    e->event.invoke();
    e->event1.invoke(1.5f);
    // The first list also switches Child off, which logs nothing and is checked on the next line.
    // The second list has a dynamic call, so Scale receives the 1.5 it was raised with.
    EXPECT_EQ(calls(), (std::vector<std::string>{"tgt.Add(2)", "tgt.Scale(1.5)"}));
    // Child is reached through its parent's transform, as it is inactive by now.
    EXPECT_FALSE(engine.find("Target")->transform().find("Child")->game_object().active_self());
}

TEST_F(FieldsTest, EveryFieldTypeSurvivesAWriteAndAReload) {
    load_text(engine, kEverything);
    std::vector<GameObject*> roots;
    engine.active_scene()->root_objects(roots);
    Problems problems;
    nlohmann::json written = write_scene(roots, problems, lib.get());
    // The message is evaluated only when the assertion fails, and then the list has a first entry.
    ASSERT_TRUE(problems.empty()) << problems.front().text();
    // Only fields that differ from the defaults are written.
    const auto& counter = written["objects"][0]["components"][0];
    EXPECT_EQ(counter["fields"], nlohmann::json({{"label", "tgt"}}));

    // Both engines are alive at once, so a reference that still led to the first one would show up
    // in the checks below.
    Engine second;
    load_text(second, written.dump(2), "again");
    auto* e = second.find("Holder")->get_component<Everything>();
    ASSERT_NE(e, nullptr);
    expect_every_value(*e);
    // Writing the reloaded scene gives the same text.
    std::vector<GameObject*> roots2;
    second.active_scene()->root_objects(roots2);
    Problems p2;
    // The two scenes are compared as text, so a value that changed its form on the way through a
    // write and a read would show even if it still loaded correctly.
    EXPECT_EQ(write_scene(roots2, p2, lib.get()).dump(), written.dump());

    // References and bound calls point into the second engine's objects.
    EXPECT_EQ(e->object.get(), second.find("Target"));
    // The list is raised after the second write because its calls alter the scene: Add changes a
    // count and SetActive switches Child off.
    e->event.invoke();
    EXPECT_EQ(calls(), (std::vector<std::string>{"tgt.Add(2)"}));
    EXPECT_EQ(second.find("Target")->get_component<Counter>()->count, 2);
    // The count of 2 in the second engine and 0 here shows that the reloaded call was bound to its
    // own engine's Counter.
    EXPECT_EQ(engine.find("Target")->get_component<Counter>()->count, 0);
}

TEST_F(FieldsTest, EachReaderReportsTheFieldAndTheProblem) {
    struct Case {
        const char* fields;
        const char* where;  // below .../fields
        const char* message;
    };
    // Range rows sit just past or well past a limit: 256 is one more than a uint8 holds,
    // 3000000000 exceeds 2147483647, 1e39 exceeds the largest float of about 3.4e38, and layers
    // end at 31. The place goes as deep as the fault: in [1, "a", 3] it is "/v3/1", the second
    // element, while a list of the wrong length is reported at "/v3". Reference rows tell apart a
    // path that leads nowhere, one that fits two objects, a malformed one, and an object that
    // lacks the wanted component.
    const Case cases[] = {
        {R"({"number": "5"})", "/number", "expected a whole number (int32), got a string"},
        {R"({"number": 2.5})", "/number", "expected a whole number (int32), got a number"},
        {R"({"number": 3000000000})", "/number", "3000000000 is out of range for int32"},
        {R"({"small": 256})", "/small", "out of range for uint8"},
        {R"({"ratio": true})", "/ratio", "expected a number, got a bool"},
        {R"({"ratio": 1e39})", "/ratio", "out of range for float"},
        {R"({"text": 3})", "/text", "expected a string, got a whole number"},
        {R"({"mode": "Fastest"})", "/mode", "enum Mode has no value 'Fastest' (one of Slow, Fast, Frozen)"},
        {R"({"mode": 3})", "/mode", "enum Mode has no value 3"},
        {R"({"v3": [1, 2]})", "/v3", "expected a list of 3 numbers, got a list of 2"},
        {R"({"v3": [1, "a", 3]})", "/v3/1", "expected a number, got a string"},
        {R"({"colour": "#12345"})", "/colour", "expected a colour"},
        {R"({"turn": [0, 0, 0, 0]})", "/turn", "zero length"},
        {R"({"mask": [3, 32]})", "/mask/1", "32 is out of range for layer"},
        {R"({"object": "Nobody"})", "/object", "reference 'Nobody' leads nowhere: the top level has no object 'Nobody'"},
        {R"({"object": "Target/Nope"})", "/object", "reference 'Target/Nope' leads nowhere: 'Target' has no object 'Nope'"},
        {R"({"object": "Twin"})", "/object", "ambiguous path 'Twin': the top level has 2 objects named 'Twin'"},
        {R"({"object": "Target//Child"})", "/object", "has an empty name"},
        {R"({"object": ""})", "/object", "empty path"},
        {R"({"object": 7})", "/object", "expected a path, {\"prefab\": name} or null"},
        {R"({"counter": "Target/Child"})", "/counter", "'Target/Child' has no Counter"},
        {R"({"counter": {"path": "Target", "type": "Echo"}})", "/counter", "'Target' has no Echo that is a Counter"},
        {R"({"counter": {"path": "Target", "type": "Nope"}})", "/counter/type", "unknown component type 'Nope'"},
        {R"({"counter": {"path": "Target", "index": 1}})", "/counter/index", "index 1 is out of range"},
        {R"({"counter": {"path": "Target", "kind": 1}})", "/counter/kind", "unknown key 'kind'"},
        {R"({"triple": [1, 2]})", "/triple", "expected array of 3 int32, got a list of 2"},
        {R"({"floats": 1})", "/floats", "expected a list of float, got a whole number"},
        {R"({"data": {"Level": "x"}})", "/data/Level", "record Data has no field 'Level'"},
        {R"({"table": [{"Xp": "x"}]})", "/table/0/Xp", "expected a whole number"},
        {R"({"spec": {"marker": "Gone"}})", "/spec/marker", "leads nowhere"},
        {R"({"nosuch": 1})", "/nosuch", "Everything has no field 'nosuch'"},
        {R"({"object": {"prefab": "Missing"}})", "/object/prefab", "no prefab 'Missing'"},
        {R"({"object": {"prefab": "../secret"}})", "/object/prefab", "is not a prefab name"},
        {R"({"object": {"path": "Target", "prefab": "X"}})", "/object", "give either \"path\" or \"prefab\""},
        {R"({"far": "infinite"})", "/far", "expected a number, got a string"},
    };
    for (const Case& c : cases) {
        // The scene around the fields gives the reference rows something to meet: Target with a
        // Counter, a Child without one, and two objects named Twin for the ambiguous path.
        std::string text = std::string(R"({"objects": [
            {"name": "Target", "components": [{"type": "Counter"}], "children": [{"name": "Child"}]},
            {"name": "Holder", "components": [{"type": "Everything", "fields": )") +
                           c.fields + R"(}]}, {"name": "Twin"}, {"name": "Twin"}]})";
        Problems p = problems_of(text);
        // On failure the first and last problems are printed, once it is known that the list is
        // not empty.
        ASSERT_EQ(p.size(), 1u) << c.fields << (p.empty() ? "" : "\n" + p.front().text() + "\n" + p.back().text());
        EXPECT_EQ(p[0].file, "case.json");
        // Holder is the second object, hence index 1; the fields under test are in its only
        // component.
        EXPECT_EQ(p[0].location, std::string("/objects/1/components/0/fields") + c.where) << c.fields;
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << c.fields << " -> " << p[0].message;
    }
}

TEST_F(FieldsTest, FieldsFromTwoDescribedRecordsKeepTheirNamesOnTheComponent) {
    const ReflectedType* rtype = Reflection::instance().find(*TypeRegistry::instance().find("Gun"));
    ASSERT_NE(rtype, nullptr);
    std::vector<std::string> names;
    for (const auto& f : rtype->fields) names.emplace_back(f.name);
    // This compares an ordered list, so it fixes the order of the fields as well as their names,
    // which carry no prefix from the record they come from.
    EXPECT_EQ(names, (std::vector<std::string>{"clipSize", "reserve", "fireRate", "reloadTime", "gunName"}));

    load_text(engine, R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields":
        {"clipSize": 5, "reserve": 12, "fireRate": 0.25, "gunName": "sniper"}}]}]})");
    auto* gun = engine.find("Player")->get_component<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->clipSize, 5);
    EXPECT_EQ(gun->reserve, 12);
    EXPECT_FLOAT_EQ(gun->fireRate, 0.25f);
    // The scene does not mention reloadTime, so it keeps its default of 2.
    EXPECT_FLOAT_EQ(gun->reloadTime, 2);
    EXPECT_EQ(gun->gunName, "sniper");
    engine.find("Player")->send_message("Fire");
    // The 12 is the reserve loaded above, so the operation ran on the component that received the
    // fields.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Gun.Fire(12)"}));
}

TEST_F(FieldsTest, ADescribedBaseGivesItsFieldsOperationsAndTypeToDerivedComponents) {
    const TypeInfo* door = TypeRegistry::instance().find("Door");
    const TypeInfo* base = TypeRegistry::instance().find("Base");
    ASSERT_TRUE(door && base);
    // The pointers are compared, so Door has to refer to the registered entry of Base itself and
    // not to a second description of it.
    EXPECT_EQ(door->base, base);

    load_text(engine, R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "fields":
        {"selectedToolbar": 3, "speed": 2.5, "frame": "Gate"}}]}]})");
    GameObject* gate = engine.find("Gate");
    gate->send_message("Hello");
    gate->send_message("Open");
    // Hello is an operation of the base and logs the 3 from selectedToolbar, while Open logs the
    // speed of 2.5. Both ran on the one Door component.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Base.Hello(3)", "Door.Open(2.5)"}));
    // A reference to a component of the base type finds the derived one.
    EXPECT_EQ(gate->get_component("Base"), gate->get_component<Door>());
}

TEST_F(FieldsTest, InstantiatePointsReferencesInsideTheCopyAtTheCopy) {
    // Each kind of reference is given here: to an object, a transform and a component, in a list,
    // inside a record and in bound calls. Those to Root or Root/Inner lie within the tree to be
    // copied; those to Outside do not.
    load_text(engine, R"({"objects": [
        {"name": "Outside", "components": [{"type": "Counter", "fields": {"label": "out"}}]},
        {"name": "Root", "components": [{"type": "Everything", "fields": {
            "object": "Root/Inner", "where": "Outside", "counter": "Root/Inner",
            "objects": ["Root", "Outside"], "spec": {"marker": "Root/Inner"},
            "event": [{"target": "Root/Inner", "type": "Counter", "call": "Ping"},
                      {"target": "Outside", "type": "Counter", "call": "Ping"}]}}],
         "children": [{"name": "Inner", "components": [{"type": "Counter", "fields": {"label": "in"}}]}]}]})");
    GameObject* root = engine.find("Root");
    GameObject* copy = engine.instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto* e = copy->get_component<Everything>();
    // Inner is reached through the copy's own transform because the original tree holds an object
    // of the same name.
    GameObject* inner_copy = &copy->transform().find("Inner")->game_object();
    EXPECT_EQ(e->object.get(), inner_copy);
    // A component reference has to lead to the matching component on the copied object, not just
    // to the right object.
    EXPECT_EQ(e->counter.get(), inner_copy->get_component<Counter>());
    EXPECT_EQ(e->objects[0].get(), copy);
    EXPECT_EQ(e->objects[1].get(), engine.find("Outside"));  // outside the tree: unchanged
    EXPECT_EQ(e->where.get(), &engine.find("Outside")->transform());
    EXPECT_EQ(e->spec.marker.get(), inner_copy);

    // The copied Counter starts with the label "in" like the original, so it is renamed to let the
    // journal tell which of the two answered.
    inner_copy->get_component<Counter>()->label = "copy";
    e->event.invoke();
    // The first call has moved to the copied Inner, and the second still goes to the Counter on
    // Outside.
    EXPECT_EQ(calls(), (std::vector<std::string>{"copy.Ping()", "out.Ping()"}));
}
