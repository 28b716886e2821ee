// The kit's components as a scene file configures and binds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"
#include "game/scripting/on_enable_event.h"
#include "game/scripting/one_time_event.h"
#include "game/scripting/progress_key_check.h"
#include "game/scripting/zu_event_with_delay.h"
#include "game/scripting/zu_simple_collision.h"
#include "game/scripting/zu_simple_trigger.h"
#include "scripting_fixture.h"

using namespace vt;
using namespace vt::game::ZU;

namespace {

using Lines = std::vector<std::string>;

// Receives the calls the scene binds.
class Catcher : public Behaviour {
public:
    // Left out of the description below, so a scene file can neither set nor see it.
    std::vector<std::string> heard;  // not scene data
    // Bound as a dynamic call: the argument comes from the event, not from the file. It is a
    // reference, so there is no way to call it when the event has no object to give.
    void Catch(GameObject& o) { heard.push_back("caught " + o.name()); }
    void Note(const std::string& s) { heard.push_back(s); }
    // The scene's "call" entries find their methods through this list, so a method that is missing
    // here cannot be bound by name.
    BOOST_DESCRIBE_CLASS(Catcher, (), (Catch, Note), (), ())
};
// Ties the class to the name that the scene's "type" entries use.
VT_COMPONENT(Catcher, "Catcher");

// Targets are object names, resolved when the scene is built. A binding with "arg" passes that
// fixed value, while "dynamic" passes on what the event was raised with. Zone stays at the origin,
// where the fixture's enter puts visitors; Pad stands at x = 10 so that the two never meet the
// same one. Sequence lists its longer delay first.
const char* kScene = R"({"name": "Scripted", "objects": [
    {"name": "Lamp", "active": false},
    {"name": "Catcher", "components": [{"type": "Catcher"}]},
    {"name": "Sequence", "components": [{"type": "ZU_EventWithDelay", "fields": {"selectedToolbar": 1, "events": [
        {"delay": 0.5, "onDoEvent": [{"target": "Lamp", "call": "SetActive", "arg": false}]},
        {"delay": 0.1, "onDoEvent": [{"target": "Catcher", "call": "Note", "arg": "early"}]}]}}]},
    {"name": "Zone", "components": [{"type": "ZU_SimpleTrigger", "fields": {
        "tagsToDetect": ["Ally", "Player"], "layerToDetect": [0, 13],
        "onTriggerEnter": [{"target": "Catcher", "call": "Catch", "dynamic": true},
                           {"target": "Sequence", "call": "DoEvents"}],
        "onTriggerExit": [{"target": "Catcher", "call": "Note", "arg": "left"}]}}]},
    {"name": "Pad", "position": [10, 0, 0], "components": [{"type": "ZU_SimpleCollision", "fields": {
        "HitPoints": 2, "Debug": true, "layerToDetect": [0],
        "onCollisionEnter": [{"target": "Catcher", "call": "Catch", "dynamic": true}]}}]},
    {"name": "Offer", "components": [{"type": "ProgressKeyCheck", "fields": {
        "Key": "Level2", "ShouldDeactivate": true,
        "KeyExist": [{"target": "Catcher", "call": "Note", "arg": "has Level2"}]}}]},
    {"name": "Once", "components": [{"type": "OneTimeEvent", "fields": {"Typename": "Highway", "Obj": "Lamp"}}]},
    {"name": "Banner", "components": [{"type": "OnEnableEvent", "fields": {
        "Disable": [{"target": "Catcher", "call": "Note", "arg": "banner off"}]}}]}
]})";

class ScriptingSceneFileTest : public test::ScriptingTest {
protected:
    // Both must be in place before the load, since the key check and the one-time event act while
    // the scene comes up.
    void SetUp() override {
        set_store(Store::open_in_memory());
        OneTimeEvent::highwayvalue = 0;
    }
    void TearDown() override { OneTimeEvent::highwayvalue = 0; }

    // Stages the text, builds it through an ordinary scene load and fetches the catcher. A failed
    // assertion returns from this helper only, not from the test, which is why the test checks
    // catcher again.
    void load_scene() {
        auto lib = std::make_shared<ContentLibrary>(::testing::TempDir());
        Problems problems;
        auto staged = lib->stage_scene_text(kScene, "scripted.json", problems);
        ASSERT_NE(staged, nullptr) << refusal_line("scripted.json", problems);
        // Captured by value because the engine's build list keeps this function after the helper
        // has returned.
        engine.set_build_list({{"Scripted", [staged](Scene&, Engine& e) { staged->build(e); }}});
        engine.load_scene_now(0);
        catcher = engine.find("Catcher")->get_component<Catcher>();
    }
    Catcher* catcher = nullptr;
};

TEST_F(ScriptingSceneFileTest, FieldsAndBoundCallsComeFromTheFile) {
    // Stored before the load, or the offer would find no key and stay on.
    store().set_string("Level2", "Done");
    load_scene();
    ASSERT_NE(catcher, nullptr);
    // At load: the key check switched its object off, the one-time event showed the lamp.
    EXPECT_EQ(catcher->heard, (Lines{"has Level2"}));
    // The second argument lets the lookup find an object that is switched off. The lamp is looked
    // up without it, so finding it also shows that it was switched on.
    EXPECT_FALSE(engine.find("Offer", true)->active_self());
    GameObject* lamp = engine.find("Lamp");
    ASSERT_NE(lamp, nullptr);

    auto* zone = engine.find("Zone")->get_component<ZU_SimpleTrigger>();
    EXPECT_EQ(zone->tagsToDetect, (Lines{"Ally", "Player"}));
    // The file lists layer numbers and the field holds their bits: 0 and 13 give 1 + 8192.
    EXPECT_EQ(zone->layerToDetect, LayerMask((1u << 0) | (1u << 13)));
    auto* sequence = engine.find("Sequence")->get_component<Utils::ZU_EventWithDelay>();
    ASSERT_EQ(sequence->events.size(), 2u);
    EXPECT_EQ(sequence->events[0].delay, 0.5f);
    EXPECT_EQ(sequence->selectedToolbar, 1);

    // An ally walks in: the trigger passes it on and starts the sequence.
    steps(1);
    // Drops the note made at load, so that the following comparisons see only what the visitor
    // causes.
    catcher->heard.clear();
    GameObject& ally = walker("Scout", "Ally", 13);
    enter(ally);
    // Entering takes two steps, 0.04 s, so neither delayed event is due yet.
    EXPECT_EQ(catcher->heard, (Lines{"caught Scout"}));
    // 30 steps, enough for both delays: the note is heard and the lamp goes off.
    seconds(0.6);
    EXPECT_EQ(catcher->heard, (Lines{"caught Scout", "early"}));
    EXPECT_FALSE(lamp->active_self());
    leave(ally);
    EXPECT_EQ(catcher->heard.back(), "left");

    // Raised without a collider, the dynamic call has nothing to pass: it is skipped with a line.
    catcher->heard.clear();
    LogCapture cap;
    zone->TriggerEventWithoutCollider();
    // The raise comes after half a second, so at 0.52 s the sequence has only just been started
    // and its 0.1 s delay is still running. That it starts at all shows that the skipped call does
    // not stop the next one in the list.
    seconds(0.52);
    EXPECT_TRUE(cap.contains("Catcher.Catch needs an object and got none"));
    EXPECT_TRUE(catcher->heard.empty());  // DoEvents started again, nothing due yet
    seconds(0.6);
    EXPECT_EQ(catcher->heard, (Lines{"early"}));
    catcher->heard.clear();

    // The pad's second hit passes the other collider's object on; Debug writes each contact.
    GameObject& crate = ball("Crate");
    GameObject& pad = *engine.find("Pad");
    // The hit points go from 2 to 1 at the first begin and to 0 at its end, which has nothing
    // bound to it. The second begin brings them to -1 and is heard, and its end leaves -2. Debug
    // does not wait for the counter, hence two lines but only one call.
    for (int i = 0; i < 2; ++i) {
        place(crate, pad.transform().position() + Vec3(0.f, 0.98f, 0.f));
        leave(crate);
    }
    EXPECT_EQ(catcher->heard, (Lines{"caught Crate"}));
    EXPECT_EQ(cap.count("Crate Collision Enter"), 2);
    EXPECT_EQ(pad.get_component<ZU_SimpleCollision>()->HitPoints, -2);

    // The banner's Disable list runs when it is switched off.
    engine.find("Banner")->set_active(false);
    EXPECT_EQ(catcher->heard.back(), "banner off");
}

}  // namespace
