// Scene and prefab files: the object tree, prefab instances with overrides, templates for
// Instantiate, refusal of a whole file, and the build list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/scene_loader.h"
#include "engine/reflect/scene_stager.h"
#include "engine/reflect/validate.h"
#include "support/engine_fixture.h"
#include "test_components.h"

using namespace vt;
using namespace rt;

namespace {

// Notes the value of its field when it is created and on its first frame.
class Probe : public Behaviour {
public:
    // Stays 0 when the file gives no value, which is what Quiet.awake(0) in the first test shows.
    int value = 0;
    Ref<Probe> peer;
    // Logs the value seen at creation, so a test can tell whether fields were set before awake
    // ran.
    void awake() override { calls().push_back(game_object().name() + ".awake(" + std::to_string(value) + ")"); }
    // Logs the peer's object name, or "-" when the reference is empty, so a test can tell whether
    // references are live by the first frame.
    void start() override {
        calls().push_back(game_object().name() + ".start(" + (peer ? peer->game_object().name() : "-") + ")");
    }
    // Only described members can be set from a file by name. Without this line "value" and "peer"
    // would be unknown fields.
    BOOST_DESCRIBE_CLASS(Probe, (), (value, peer), (), ())
};
// Registers the name that scene files use in "type".
VT_COMPONENT(Probe, "Probe");

// Fixture for scene and prefab files written into a content folder of the test's own. load_text
// takes a text all the way into the engine, while problems_of stops after staging and returns what
// was found. Tests add prefabs through dir before loading a scene that names them.
class SceneFilesTest : public test::EngineTest {
protected:
    // Declared ahead of lib, whose initialiser needs its path.
    ContentDir dir;
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(dir.path());

    void SetUp() override { calls().clear(); }
    // Writes the text to a file and loads it as the only entry of the build list, index 0. A
    // refused text does not fail here; the caller sees an empty scene and a log line.
    void load_text(const std::string& text) {
        auto file = dir.scene("scene", text);
        engine.set_build_list({lib->definition("scene", file)});
        engine.load_scene_now(0);
    }
    // Stages the text without building it, so the engine is untouched. Problems in the text itself
    // carry the file name "case.json", those inside a prefab the prefab's own file.
    Problems problems_of(const std::string& text) {
        Problems p;
        (void)lib->stage_scene_text(text, "case.json", p);
        return p;
    }
};

// Shared prefab for the instance tests. Root and Head both carry a Counter, told apart by the
// labels "body" and "head", and the Everything component refers to Head once as an object and once
// as a Counter. Tag "Enemy" and layer 13 are the values an instance keeps unless it overrides
// them. The comment inside the text also shows that the reader accepts comments in JSON.
const char* kEnemy = R"({
  // the prefab's own references are resolved inside the prefab
  "name": "Enemy", "tag": "Enemy", "layer": 13,
  "components": [{"type": "Counter", "fields": {"label": "body"}},
                 {"type": "Everything", "fields": {"object": "Enemy/Head", "counter": "Enemy/Head"}}],
  "children": [{"name": "Head", "position": [0, 1.7, 0], "components": [{"type": "Counter", "fields": {"label": "head"}}]}]
})";

}  // namespace

TEST_F(SceneFilesTest, ObjectsKeepTheirTreeFlagsTransformsAndFieldsBeforeTheyAreCreated) {
    load_text(R"({"name": "Tree", "objects": [
        {"name": "Root", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "Probe", "fields": {"value": 5, "peer": "Root/Kid"}}],
         "children": [{"name": "Kid", "position": [0, 0, 1],
                       "components": [{"type": "Probe", "fields": {"value": 6, "peer": "Root"}}]},
                      {"name": "Off", "active": false, "components": [{"type": "Probe", "fields": {"value": 7}}]},
                      {"name": "Quiet", "rotation": [0.7071068, 0, 0.7071068, 0],
                       "components": [{"type": "Probe", "enabled": false}]}]}]})");
    // The scene takes its name from the definition in the build list, not from "Tree" in the file.
    EXPECT_EQ(engine.active_scene()->name(), "scene");
    GameObject* root = engine.find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(root->transform().child_count(), 3);
    // The child one unit forward of a root turned 90 degrees right and scaled 2 lies at +X.
    glm::vec3 kid = root->transform().find("Kid")->position();
    // Worked through: (0, 0, 1) scaled by 2 is (0, 0, 2), turned 90 degrees about Y it is (2, 0,
    // 0), and adding the root's (1, 2, 3) gives (3, 2, 3).
    EXPECT_NEAR(kid.x, 3, 1e-5);
    EXPECT_NEAR(kid.y, 2, 1e-5);
    EXPECT_NEAR(kid.z, 3, 1e-5);
    // A rotation of four numbers is a quaternion with w first, one of three numbers is angles in
    // degrees. Here w and y are both 0.7071068, the cosine and sine of 45 degrees, which is a turn
    // of 90 degrees about Y.
    EXPECT_NEAR(root->transform().find("Quiet")->local_euler_angles().y, 90, 1e-3);
    EXPECT_FALSE(root->transform().find("Off")->game_object().active_self());
    EXPECT_FALSE(root->transform().find("Quiet")->game_object().get_component<Probe>()->enabled());

    // All awakes come before the first start. Off is inactive, so its value 7 never shows up.
    // Quiet's object is active and only its component is disabled, so it gets an awake but no
    // start.
    frames(1);
    // Fields are set before anything is created; references are live by the first frame.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Root.awake(5)", "Kid.awake(6)", "Quiet.awake(0)", "Root.start(Kid)",
                                                 "Kid.start(Root)"}));
}

TEST_F(SceneFilesTest, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
    dir.prefab("Enemy", kEnemy);
    // Boss uses each way to change an instance. A "components" entry overrides the component of
    // that type, or adds a new one with "add"; "children" adds objects; "overrides" is keyed by
    // the path of an object inside the prefab. The untouched first instance is there to show that
    // none of this leaks into it.
    load_text(R"({"objects": [
        {"prefab": "Enemy"},
        {"prefab": "Enemy", "name": "Boss", "position": [5, 0, 0], "layer": 14,
         "components": [{"type": "Counter", "fields": {"label": "boss"}},
                        {"type": "Echo", "add": true},
                        {"type": "Everything", "fields": {"where": "Boss/Head"}}],
         "children": [{"name": "Crown", "components": [{"type": "Counter", "fields": {"label": "crown"}}]}],
         "overrides": {"Head": {"tag": "Head", "components": [{"type": "Counter", "fields": {"count": 9}}]}}},
        {"name": "Watcher", "components": [{"type": "Everything", "fields": {"counter": "Boss/Crown", "object": "Enemy/Head"}}]}
    ]})");
    GameObject* plain = engine.find("Enemy");
    GameObject* boss = engine.find("Boss");
    ASSERT_TRUE(plain && boss);
    EXPECT_EQ(plain->tag(), "Enemy");
    EXPECT_EQ(plain->layer(), 13);
    // Boss gives no tag, so the prefab's value stays, while the layer it does give wins.
    EXPECT_EQ(boss->tag(), "Enemy");
    EXPECT_EQ(boss->layer(), 14);
    EXPECT_EQ(boss->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(boss->get_component<Counter>()->label, "boss");
    EXPECT_NE(boss->get_component<Echo>(), nullptr);
    EXPECT_EQ(plain->get_component<Echo>(), nullptr);

    GameObject* boss_head = &boss->transform().find("Head")->game_object();
    GameObject* plain_head = &plain->transform().find("Head")->game_object();
    EXPECT_EQ(boss_head->tag(), "Head");
    EXPECT_EQ(boss_head->get_component<Counter>()->count, 9);
    // Overrides merge field by field: count was replaced by 9, and the label from the prefab is
    // kept.
    EXPECT_EQ(boss_head->get_component<Counter>()->label, "head");
    // Still the default, so the override changed Boss's own copy and not data shared by all
    // instances.
    EXPECT_EQ(plain_head->get_component<Counter>()->count, 0);

    // Each instance's own references point inside that instance, renamed or not.
    auto* be = boss->get_component<Everything>();
    EXPECT_EQ(be->object.get(), boss_head);
    EXPECT_EQ(be->counter.get(), boss_head->get_component<Counter>());
    // This one was written in the scene, where the path starts with the instance's new name,
    // "Boss/Head". The two references above come from the prefab, which still says "Enemy/Head".
    EXPECT_EQ(be->where.get(), &boss_head->transform());
    EXPECT_EQ(plain->get_component<Everything>()->object.get(), plain_head);

    auto* w = engine.find("Watcher")->get_component<Everything>();
    // The path names the object Crown, and the field's type selects the Counter on it. Crown
    // exists only on this instance, so references also reach added children.
    EXPECT_EQ(w->counter->label, "crown");
    EXPECT_EQ(w->object.get(), plain_head);
}

TEST_F(SceneFilesTest, PrefabsMayLiveInFoldersAndAreValidatedThere) {
    dir.prefab("kit/Enemy", kEnemy);
    load_text(R"({"objects": [{"prefab": "kit/Enemy", "name": "Grunt"}]})");
    ASSERT_NE(engine.find("Grunt"), nullptr);
    EXPECT_NE(engine.find("Grunt")->get_component<Counter>(), nullptr);

    // Layer 40 is outside 0..31. No scene uses this prefab, so only a check that walks the prefab
    // folders can find it.
    auto bad = dir.prefab("kit/deeper/Bad", R"({"name": "Bad", "layer": 40})");
    // A valid but empty build list, so that the bad prefab stays the only problem to report.
    dir.file("build_list.json", R"({"scenes": []})");
    Problems p = validate_content({}, dir.path());
    ASSERT_EQ(p.size(), 1u) << p[0].text() << "\n" << p.back().text();
    EXPECT_EQ(p[0].file, bad.string());
    EXPECT_EQ(p[0].location, "/layer");
    // The name is the path below the prefabs folder without the extension. A file outside that
    // folder has no prefab name and gives an empty string.
    EXPECT_EQ(prefab_name_of(dir.path(), bad), "kit/deeper/Bad");
    EXPECT_EQ(prefab_name_of(dir.path(), dir.path() / "scenes" / "x.json"), "");
}

TEST_F(SceneFilesTest, NestedPrefabsLoadAndCyclesAreRefused) {
    dir.prefab("Enemy", kEnemy);
    // Squad places Enemy twice and renames the head of Two, so the scene below has to address an
    // object whose name was already changed one level further in.
    dir.prefab("Squad", R"({"name": "Squad", "children": [{"prefab": "Enemy", "name": "One"}, {"prefab": "Enemy", "name": "Two",
        "overrides": {"Head": {"name": "Helmet"}}}]})");
    // The path uses the name as the inner file left it: "Two/Helmet", not "Two/Head".
    load_text(R"({"objects": [{"prefab": "Squad", "overrides": {"Two/Helmet": {"layer": 3}}}]})");
    GameObject* squad = engine.find("Squad");
    ASSERT_NE(squad, nullptr);
    Transform* helmet = squad->transform().find("Two/Helmet");
    ASSERT_NE(helmet, nullptr);
    EXPECT_EQ(helmet->game_object().layer(), 3);
    // Renamed by the outer file, the enemy's own reference still finds its head.
    EXPECT_EQ(squad->transform().find("Two")->game_object().get_component<Everything>()->object.get(),
              &helmet->game_object());

    dir.prefab("Loop", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    Problems p = problems_of(R"({"objects": [{"prefab": "Loop"}]})");
    ASSERT_EQ(p.size(), 1u);
    // The problem is placed in the prefab's file, at the entry that closes the circle, and not in
    // the scene that merely used the prefab.
    EXPECT_NE(p[0].file.find("Loop.json"), std::string::npos);
    EXPECT_EQ(p[0].location, "/children/0/prefab");
    EXPECT_EQ(p[0].message, "prefab 'Loop' contains itself");
}

TEST_F(SceneFilesTest, PrefabReferencesNameTemplatesForInstantiate) {
    // Blood refers to itself in two ways: {"prefab": "Blood"} means the template, and the plain
    // path "Blood" means the object itself. The difference shows once the template is copied.
    dir.prefab("Blood", R"({"name": "Blood", "components": [{"type": "Counter", "fields": {"label": "blood"}},
        {"type": "Everything", "fields": {"object": {"prefab": "Blood"}, "counter": "Blood"}}],
        "children": [{"name": "Drop"}]})");
    load_text(R"({"objects": [{"name": "Gun", "components": [{"type": "Everything", "fields":
        {"object": {"prefab": "Blood"}, "counter": {"prefab": "Blood", "type": "Counter"}}}]}]})");
    auto* gun = engine.find("Gun")->get_component<Everything>();
    GameObject* tpl = gun->object.get();
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->scene(), nullptr);                 // a template lives outside the scenes
    // Even a search that includes inactive objects does not find the template.
    EXPECT_EQ(engine.find("Blood", true), nullptr);
    // Both fields of Gun lead to the same template: a prefab reference with "type" picks a
    // component on it.
    EXPECT_EQ(gun->counter.get(), tpl->get_component<Counter>());
    EXPECT_EQ(lib->template_name(*tpl), "Blood");
    // The template may refer to itself.
    EXPECT_EQ(tpl->get_component<Everything>()->object.get(), tpl);

    GameObject* copy = engine.instantiate(*tpl, {1, 2, 3}, kIdentity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Blood(Clone)");
    EXPECT_EQ(copy->scene(), engine.active_scene());
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->get_component<Counter>()->label, "blood");
    EXPECT_NE(copy->transform().find("Drop"), nullptr);
    // The plain reference follows the copy. Left pointing at the template's Counter, it would make
    // every copy change the template.
    EXPECT_EQ(copy->get_component<Everything>()->counter.get(), copy->get_component<Counter>());

    GameObject* by_name = lib->instantiate("Blood", {0, 0, 0}, kIdentity);
    ASSERT_NE(by_name, nullptr);
    // Each call makes a new object, even for the same prefab name.
    EXPECT_NE(by_name, copy);
    LogCapture cap;
    // An unknown name gives null and a log line, so callers have to check the result.
    EXPECT_EQ(lib->instantiate("Nothing", {0, 0, 0}, kIdentity), nullptr);
    EXPECT_TRUE(cap.contains("prefab 'Nothing' refused"));
}

TEST_F(SceneFilesTest, AFileWithAnyProblemIsRefusedWholeWithOneLine) {
    // Made before the load, to show below that the active scene is empty after a refusal and does
    // not keep this object.
    engine.create_object("Survivor");
    LogCapture cap;
    load_text(R"({"objects": [
        {"name": "Fine", "components": [{"type": "Counter"}]},
        {"name": "Bad", "components": [{"type": "Counter", "fields": {"count": "three"}}, {"type": "Nope"}]}]})");
    EXPECT_TRUE(engine.active_scene()->objects().empty());
    // Fine has no mistake of its own, yet it is not created either: one problem refuses the whole
    // file.
    EXPECT_EQ(engine.find("Fine"), nullptr);
    ASSERT_EQ(cap.count("refused, nothing loaded"), 1);
    // The file has two problems but one line is logged, with the first problem and a count of the
    // rest. The unknown type comes first although the bad count stands before it in the file,
    // since component types are settled before field values are read.
    EXPECT_TRUE(cap.contains("scenes/scene.json: /objects/1/components/1/type: unknown component type 'Nope' (and 1 more; see vantage validate)"));
}

TEST_F(SceneFilesTest, AStagedSceneIsBuiltOnlyDuringALoad) {
    Problems p;
    auto staged = lib->stage_scene_text(R"({"objects": [{"name": "Late", "components": [{"type": "Probe"}]}]})", "late.json", p);
    ASSERT_NE(staged, nullptr);
    LogCapture cap;
    // Called outside a load, build creates nothing and logs why. Calling it from a
    // SceneDefinition, during load_scene_now, is the intended way.
    staged->build(engine);
    EXPECT_EQ(engine.find("Late"), nullptr);
    EXPECT_TRUE(cap.contains("only while the engine builds a scene"));
    EXPECT_TRUE(calls().empty());
}

TEST_F(SceneFilesTest, StructureProblemsNameTheirPlace) {
    dir.prefab("Enemy", kEnemy);
    dir.prefab("Broken", "{\"name\": \"Broken\",\n  \"layer\": }");
    struct Case {
        const char* text;
        const char* file;  // "" for case.json
        const char* where;
        const char* message;
    };
    // One mistake in each text. Broken JSON has no structure to point into, so its place is a line
    // and column; other problems carry a path such as "/objects/0/layer". Some cases come in pairs
    // to fix a border: "a/b" is a proper name without a file while "a//b" is no name at all, and
    // "index" is unknown on a new component but allowed on an override.
    const Case cases[] = {
        {R"({"objects": [{"name": "A",}]})", "", "line 1, column 27", "not valid JSON"},
        {R"([])", "", "", "expected a scene"},
        {R"({"objects": {}})", "", "/objects", "expected a list of objects"},
        {R"({"objects": [], "extra": 1})", "", "/extra", "unknown key 'extra'"},
        {R"({"objects": [3]})", "", "/objects/0", "expected an object, got a whole number"},
        {R"({"objects": [{"nme": "A"}]})", "", "/objects/0/nme", "unknown key 'nme'"},
        {R"({"objects": [{"name": 5}]})", "", "/objects/0/name", "expected a string"},
        {R"({"objects": [{"layer": 32}]})", "", "/objects/0/layer", "32 is out of range for layer (0..31)"},
        {R"({"objects": [{"active": "yes"}]})", "", "/objects/0/active", "expected true or false"},
        {R"({"objects": [{"position": [1, 2]}]})", "", "/objects/0/position", "expected a list of 3 numbers"},
        {R"({"objects": [{"rotation": [0, 0, 0, 0]}]})", "", "/objects/0/rotation", "zero length"},
        {R"({"objects": [{"children": {}}]})", "", "/objects/0/children", "expected a list of objects"},
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})", "", "/objects/0/components/0/type", "unknown component type 'Nope'"},
        {R"({"objects": [{"components": [{"fields": {}}]}]})", "", "/objects/0/components/0", "a component needs \"type\""},
        {R"({"objects": [{"components": [{"type": "Transform"}]}]})", "", "/objects/0/components/0/type", "every object has its transform"},
        {R"({"objects": [{"components": [{"type": "Plainly", "fields": {"hits": 1}}]}]})", "", "/objects/0/components/0/fields/hits", "Plainly has no field 'hits'"},
        {R"({"objects": [{"components": [{"type": "Plainly", "enabled": false}]}]})", "", "/objects/0/components/0/enabled", "not a behaviour"},
        {R"({"objects": [{"components": [{"type": "Counter", "index": 0}]}]})", "", "/objects/0/components/0/index", "unknown key 'index'"},
        {R"({"objects": [{"components": [{"type": "Counter", "fields": 1}]}]})", "", "/objects/0/components/0/fields", "expected an object of field values"},
        {R"({"objects": [{"prefab": "Ghost"}]})", "", "/objects/0/prefab", "no prefab 'Ghost'"},
        {R"({"objects": [{"prefab": "a/b"}]})", "", "/objects/0/prefab", "no prefab 'a/b'"},
        {R"({"objects": [{"prefab": "a//b"}]})", "", "/objects/0/prefab", "is not a prefab name"},
        {R"({"objects": [{"prefab": "a/../b"}]})", "", "/objects/0/prefab", "is not a prefab name"},
        {R"({"objects": [{"prefab": "Broken"}]})", "Broken.json", "line 2, column 12", "not valid JSON"},
        {R"({"objects": [{"prefab": "Enemy", "components": [{"type": "Echo"}]}]})", "", "/objects/0/components/0/type", "'Enemy' has no Echo to override"},
        {R"({"objects": [{"prefab": "Enemy", "components": [{"type": "Counter", "index": 1}]}]})", "", "/objects/0/components/0/index", "index 1 is out of range"},
        {R"({"objects": [{"prefab": "Enemy", "components": [{"type": "Echo", "add": true, "index": 0}]}]})", "", "/objects/0/components/0/index", "an added one has none"},
        {R"({"objects": [{"prefab": "Enemy", "overrides": {"Tail": {}}}]})", "", "/objects/0/overrides/Tail", "'Enemy' has no object 'Tail'"},
        {R"({"objects": [{"prefab": "Enemy", "overrides": {"Head": {"prefab": "Enemy"}}}]})", "", "/objects/0/overrides/Head/prefab", "unknown key 'prefab'"},
    };
    for (const Case& c : cases) {
        Problems p = problems_of(c.text);
        // An ASSERT, since p[0] is read below; exactly one also means that a mistake must not set
        // off further reports.
        ASSERT_EQ(p.size(), 1u) << c.text << (p.empty() ? "" : "\n" + p.front().text() + "\n" + p.back().text());
        if (*c.file) {
            EXPECT_NE(p[0].file.find(c.file), std::string::npos) << c.text << " -> " << p[0].file;
        } else {
            EXPECT_EQ(p[0].file, "case.json");
        }
        // The place has to match exactly, the message only in part, so its wording can grow
        // without breaking the test.
        EXPECT_EQ(p[0].location, c.where) << c.text;
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << c.text << " -> " << p[0].message;
    }
}

// A scene file is read as a stream (its top-level objects one at a time, components' fields kept
// as text until they are read): it must find what reading the whole document finds, in order.
TEST_F(SceneFilesTest, AStreamedReadFindsWhatAWholeReadFinds) {
    dir.prefab("Enemy", kEnemy);
    // The reference reading: parse the whole text into one document, then run the stager on it
    // directly.
    auto whole_read = [&](const std::string& text, const std::string& file) {
        Problems p;
        Json doc;
        // Text that is not valid JSON ends here with the parser's problems, since there is no
        // document to stage.
        if (!parse_json_text(text, file, doc, p)) return p;
        std::vector<std::shared_ptr<GameObject>> world;
        StagedScene out;
        SceneStager(*lib, p, world).stage_scene(doc, file, out);
        return p;
    };
    // Runs both readings on the same text and compares the problems as ordered lists of texts, so
    // a different order fails just like a missing problem.
    auto compare = [&](const std::string& text, const std::string& file) {
        Problems streamed;
        (void)lib->stage_scene_text(text, file, streamed);
        Problems whole = whole_read(text, file);
        std::vector<std::string> a, b;
        for (const Problem& x : streamed) a.push_back(x.text());
        std::set<std::string> seen;  // the loader drops repeated problems
        for (const Problem& x : whole)
            if (seen.insert(x.text()).second) b.push_back(x.text());
        EXPECT_EQ(a, b) << file << ": " << text.substr(0, 300);
    };
    // Texts chosen where reading piece by piece could go wrong: "fields" ahead of "type", unknown
    // keys before and after "objects", wrong kinds of value where a list is expected, names used
    // twice, a number too large to hold, a text cut off in the middle, and an empty one.
    const char* cases[] = {
        // fields with comments, a number just before a brace, nested objects and a key "fields" inside
        R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": 3 /* c */, "nope": {"fields": 1}}}]}]})",
        R"({"zeta": 1, "objects": [{"name": "A", "components": [{"fields": {"x": 1}, "type": "Counter"}]}], "alpha": [], "name": 4})",
        R"({"name": "S", "objects": [{"prefab": "Enemy", "components": [{"type": "Counter", "fields": {"label": 5}}],
            "overrides": {"Head": {"components": [{"type": "Counter", "fields": {"nolabel": "x"}}]}}}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"peer": "B"}}]}, {"name": "B"}, {"name": "B"}]})",
        R"({"objects": [{"components": [{"type": "Counter", "fields": [1, 2]}, {"type": "Counter", "fields": "x"}]}]})",
        R"({"objects": [{"components": {"type": "Counter", "fields": {"label": 1}}}], "objects2": 1})",
        R"({"objects": 7, "name": "N"})",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"value": 1}}]}, 5, {"name": "A"}], "name": [1]})",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"value": 1e999}}]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"value": 1}}]}, {"nam)",
        R"("just text")", R"([{"name": "A"}])", R"({})", "",
    };
    for (const char* c : cases) compare(c, "case.json");
    // Every bad file and every kept fuzz input.
    const char* src = std::getenv("VT_SOURCE_DIR");
    // Without VT_SOURCE_DIR the test looks from the current directory, so it then has to run from
    // the source root.
    const std::filesystem::path here = std::filesystem::path(src ? src : ".") / "tests/engine/reflect";
    int files = 0;
    for (const char* folder : {"bad/scenes", "fuzz_corpus"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(here / folder)) {
            if (!e.is_regular_file()) continue;
            // Opened as binary so that the bytes arrive unchanged; a translated line ending could
            // move the places being compared.
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            compare(text.str(), e.path().string());
            ++files;
        }
    // Folders without files would otherwise let the loop pass with nothing compared.
    EXPECT_GT(files, 0);
}

TEST_F(SceneFilesTest, FieldsLeftInTheTextAreReadAtTheirPlace) {
    // The fields of Kid and B refer to each other, so one of the references names an object that
    // comes later in the file. B also gives its fields before its type, and A's value is followed
    // by a comment right before the brace.
    load_text(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"value": 4 /* the last before a brace */}}],
         "children": [{"name": "Kid", "components": [{"type": "Probe", "fields": {"peer": "B", "value": 2}}]}]},
        {"name": "B", "components": [{"fields": {"peer": "A/Kid", "value": 9}, "type": "Probe"}]}]})");
    GameObject* a = engine.find("A");
    GameObject* b = engine.find("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get_component<Probe>()->value, 4);
    Probe* kid = a->transform().find("Kid")->game_object().get_component<Probe>();
    EXPECT_EQ(kid->value, 2);
    EXPECT_EQ(kid->peer.get(), b->get_component<Probe>());
    EXPECT_EQ(b->get_component<Probe>()->peer.get(), kid);
}

TEST_F(SceneFilesTest, DeepNestingIsRefusedNotOverflowed) {
    std::string text = R"({"objects": [)";
    // Each round opens an object and a list, so 300 rounds with the outer pair make 602 levels.
    // The second loop closes them all, which leaves depth as the only thing wrong with the text.
    for (int i = 0; i < 300; ++i) text += R"({"children": [)";
    for (int i = 0; i < 300; ++i) text += "]}";
    text += "]}";
    Problems p = problems_of(text);
    // One problem for the whole text, not one for every level past the limit.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].message.find("nested deeper than"), std::string::npos);
}

TEST_F(SceneFilesTest, TheBuildListMapsIndicesToSceneFiles) {
    dir.scene("zero", R"({"objects": [{"name": "Z"}]})");
    dir.scene("one", R"({"objects": [{"name": "O"}]})");
    dir.file("build_list.json", R"({"scenes": [{"name": "Zero", "file": "scenes/zero.json"},
                                               {"name": "One", "file": "scenes/one.json"}]})");
    Problems p;
    auto list = load_build_list(dir.path(), p);
    ASSERT_TRUE(p.empty()) << p.front().text();
    ASSERT_EQ(list.size(), 2u);
    // The order in the file is the index: entry 1 is "One", and loading it has to bring up object
    // O.
    EXPECT_EQ(list[1].name, "One");
    engine.set_build_list(list);
    engine.load_scene_now(1);
    EXPECT_NE(engine.find("O"), nullptr);
    // Unlike load_scene_now, this request is carried out by the next frame, so one has to run
    // before the checks.
    engine.load_scene(0);
    frames(1);
    EXPECT_EQ(engine.active_scene()->name(), "Zero");
    EXPECT_NE(engine.find("Z"), nullptr);
    // Loading Zero replaced the scene that held O.
    EXPECT_EQ(engine.find("O"), nullptr);

    dir.file("build_list.json", R"({"scenes": [{"name": "Zero", "file": "scenes/zero.json"},
                                               {"name": "Up", "file": "../outside.json"},
                                               {"name": "Gone", "file": "scenes/gone.json"}]})");
    Problems bad;
    // The first entry is still good, but any bad entry empties the whole list, so that indices
    // cannot shift. Both bad entries are reported in one go.
    EXPECT_TRUE(load_build_list(dir.path(), bad).empty());
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].location, "/scenes/1/file");
    EXPECT_NE(bad[0].message.find("not a path inside the content folder"), std::string::npos);
    EXPECT_EQ(bad[1].location, "/scenes/2/file");
    EXPECT_NE(bad[1].message.find("does not exist"), std::string::npos);
}

TEST_F(SceneFilesTest, TheProjectsContentHasSevenValidScenes) {
    const char* src = std::getenv("VT_SOURCE_DIR");
    // No fallback to the current directory here, unlike the test over the kept files: without the
    // variable the test fails at once.
    ASSERT_NE(src, nullptr) << "the tests run with VT_SOURCE_DIR set";
    std::filesystem::path content = std::filesystem::path(src) / "content";
    std::size_t checked = 0;
    Problems p = validate_content({}, content, &checked);
    EXPECT_TRUE(p.empty()) << p.front().text();
    // A lower bound on what was looked at, so an empty report cannot come from having checked
    // nothing.
    EXPECT_GE(checked, 8u);
    Problems lp;
    auto list = load_build_list(content, lp);
    // An ASSERT because the loop below loads indices 0 to 6.
    ASSERT_EQ(list.size(), 7u);
    engine.set_build_list(list);
    for (int i = 0; i < 7; ++i) {
        // A new capture for each scene, so a refusal is blamed on the scene being loaded.
        LogCapture cap;
        engine.load_scene_now(i);
        EXPECT_FALSE(cap.contains("refused")) << i;
        // A refused scene would be empty, so finding the camera shows that the objects were really
        // built.
        EXPECT_NE(engine.find("Main Camera"), nullptr) << i;
    }
}
