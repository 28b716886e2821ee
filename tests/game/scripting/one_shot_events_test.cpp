// Objects shown once per run and category, and objects shown or hidden by a progress key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "game/scripting/one_time_event.h"
#include "game/scripting/progress_key_check.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game::ZU;

namespace {

using Lines = std::vector<std::string>;
using Type = OneTimeEvent::Type;

// A new run of the game: the flags start at 0 again.
void restart_run() {
    // The flags are static members, so they outlive scenes, engines and tests; nothing but an
    // assignment like this one brings them back to 0.
    OneTimeEvent::zombievalue = OneTimeEvent::millitaryvalue = OneTimeEvent::highwayvalue =
        OneTimeEvent::newgungamesvalue = 0;
}

class OneTimeEventTest : public test::EngineTest {
protected:
    // Reset on both sides: here against what earlier tests left behind, and in TearDown so that
    // later ones do not inherit a used flag.
    void SetUp() override { restart_run(); }
    void TearDown() override { restart_run(); }

    // A scene with a OneTimeEvent of the category and the banner it shows, hidden to begin with.
    SceneDefinition scene(Type type) {
        // The function runs anew at each load, so banner and event point into the scene loaded
        // last. The fields are set after the component is added, which works because during a load
        // its enabling comes only after this function is done.
        return {"Map", [this, type](Scene&, Engine& e) {
                    banner = &e.create_object("Banner");
                    banner->set_active(false);
                    event = e.create_object("Once").add_component<OneTimeEvent>();
                    event->Typename = type;
                    event->Obj = banner;
                }};
    }
    GameObject* banner = nullptr;
    OneTimeEvent* event = nullptr;
};

TEST_F(OneTimeEventTest, OnlyTheFirstEnablingOfACategoryInARunShowsItsObject) {
    // Two scenes of one category stand for two maps visited in the same run: the second load
    // builds a new banner, but the flag is already 1.
    engine.set_build_list({scene(Type::Highway), scene(Type::Highway)});
    engine.load_scene_now(0);
    EXPECT_TRUE(banner->active_self());
    EXPECT_EQ(OneTimeEvent::highwayvalue, 1);
    engine.load_scene_now(1);
    EXPECT_FALSE(banner->active_self());
    // Shown by hand first, since otherwise the banner would already be hidden and the later
    // enabling would prove nothing.
    banner->set_active(true);
    event->set_enabled(false);
    event->set_enabled(true);  // every later enabling hides again
    EXPECT_FALSE(banner->active_self());

    restart_run();
    engine.load_scene_now(1);
    EXPECT_TRUE(banner->active_self());
}

TEST_F(OneTimeEventTest, CategoriesKeepTheirOwnFlags) {
    struct Case {
        Type type;
        std::int32_t* flag;
    } cases[] = {{Type::Zombie, &OneTimeEvent::zombievalue},
                 {Type::Millitary, &OneTimeEvent::millitaryvalue},
                 {Type::Highway, &OneTimeEvent::highwayvalue},
                 {Type::NewGunGames, &OneTimeEvent::newgungamesvalue}};
    // The flags are deliberately not reset between rows, so each category is tried while those
    // before it are already used up.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine.set_build_list({scene(c.type)});
        engine.load_scene_now(0);
        EXPECT_TRUE(banner->active_self());  // the categories before it left this one alone
        EXPECT_EQ(*c.flag, 1);
        // Loading the same scene again builds a fresh pair of objects, so only the static flag can
        // make the difference.
        engine.load_scene_now(0);
        EXPECT_FALSE(banner->active_self());
    }
}

TEST_F(OneTimeEventTest, AnUnknownCategoryOrAMissingObjectChangesNothing) {
    engine.set_build_list({scene(static_cast<Type>(4))});
    engine.load_scene_now(0);
    EXPECT_FALSE(banner->active_self());
    EXPECT_EQ(OneTimeEvent::zombievalue + OneTimeEvent::millitaryvalue + OneTimeEvent::highwayvalue +
                  OneTimeEvent::newgungamesvalue,
              0);

    // Without its object: one line, and the category's first showing is still to come.
    LogCapture cap;
    GameObject& o = engine.create_object("Lonely");
    // Outside a scene load the component could be enabled as soon as it is added, before Typename
    // is set. Adding it to an inactive object puts its first enabling off until set_active(true).
    o.set_active(false);
    o.add_component<OneTimeEvent>()->Typename = Type::Zombie;
    o.set_active(true);
    EXPECT_TRUE(cap.contains("'Lonely': OneTimeEvent has no object"));
    // The flag must stay at 0 here; if it were used up, a properly set up object of this category
    // would never be shown in this run.
    EXPECT_EQ(OneTimeEvent::zombievalue, 0);
}

class ProgressKeyCheckTest : public test::EngineTest {
protected:
    // Each test gets an empty store in memory, so no key carries over from another test or from
    // disk.
    void SetUp() override { set_store(Store::open_in_memory()); }

    ProgressKeyCheck* check = nullptr;
    void load_check(const std::string& key, bool deactivate) {
        // Cleared before the load, because the load itself makes the component check and both of
        // its calls are to be seen in the journal.
        journal.clear();
        load([this, key, deactivate](Scene&, Engine& e) {
            check = e.create_object("Offer").add_component<ProgressKeyCheck>();
            check->Key = key;
            check->ShouldDeactivate = deactivate;
            check->KeyExist.add_listener([this] { journal.push_back("exists"); });
            check->KeyNotExist.add_listener([this] { journal.push_back("absent"); });
        });
    }
};

// A load gives two checks, one on creation and one on enabling, so the journal normally holds the
// same word twice. In the first row the check on creation switches the object off, the enabling
// never comes, and "exists" is heard once. ShouldDeactivate has no effect while the key is absent.
TEST_F(ProgressKeyCheckTest, ChecksWhenCreatedAndWhenEnabled) {
    struct Case {
        const char* what;
        bool store_key;
        bool deactivate;
        Lines heard;
        bool active;
    } cases[] = {
        {"present, deactivating: switched off by the first check", true, true, {"exists"}, false},
        {"present, staying on", true, false, {"exists", "exists"}, true},
        {"absent, deactivating", false, true, {"absent", "absent"}, true},
        {"absent", false, false, {"absent", "absent"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives the scenes, so the key of an earlier row would still be there.
        store().delete_all();
        // The stored value is 0, so a check that read the value instead of looking for the key
        // would fail the first two rows.
        if (c.store_key) store().set_int("Level3", 0);
        load_check("Level3", c.deactivate);
        EXPECT_EQ(journal, c.heard);
        EXPECT_EQ(check->game_object().active_self(), c.active);
    }
}

TEST_F(ProgressKeyCheckTest, OnlyThePresenceOfTheKeyCounts) {
    store().set_string("Empty", "");
    store().set_float("Zero", 0.f);
    store().set_int("zero", 0);
    // An empty string, a float 0 and an integer 0 all count as present. "Zero" and "zero" are two
    // separate keys.
    for (const char* key : {"Empty", "Zero", "zero"}) {
        load_check(key, false);
        EXPECT_EQ(journal, (Lines{"exists", "exists"})) << key;
    }
    load_check("ZERO", false);  // keys are case-sensitive
    EXPECT_EQ(journal, (Lines{"absent", "absent"}));

    // Each later enabling checks again, against the store as it is then.
    store().set_int("ZERO", 1);
    // Off and on again is a single enabling without a new creation, so exactly one entry is added.
    check->set_enabled(false);
    check->set_enabled(true);
    EXPECT_EQ(journal, (Lines{"absent", "absent", "exists"}));
}

}  // namespace
