// Mode set-up and results: the challenge rules completing exactly at their count, the challenge
// display, the results count-up by mode, and the scene content switched on by mode.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "framework/inventory_weapon.h"
#include "framework/weapon_inventory.h"
#include "game/gameplay/mode_manager.h"
#include "game/gameplay/stats_controller.h"
#include "game/gameplay/still_missions_handler.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;

namespace {

// Plays missions and checks what their results show and pay, then checks which scene objects a
// stored mode switches on and which guns can be drawn. Here start_mission stores the selection,
// loads the map and wires a StatsController to new labels; a test then feeds it hits and kills,
// ends the mission through gm() and reads labels and store. ModeContentTest, further down, builds
// a small scene of its own around ModeManager or StillMissionsHandler. In both, the keys go into
// the store before the scene loads, so the selection is there when the components start.
class ModeSetupTest : public GameplayTest {
protected:
    StatsController* stats = nullptr;
    Text* display = nullptr;

    // The selection keys, then the map, then the statistics object (created in the loaded map).
    void start_mission(Mode mode, std::string_view selection_key, int selection, int map = 2) {
        // Without this key a stored challenge gives way to the tutorial's content, as the first
        // case of TheStoredModeSwitchesOnItsContent shows.
        store().set_string(keys::TutorialDone, keys::Done);
        store().set_int(keys::Mode, static_cast<int>(mode));
        store().set_int(selection_key, selection);
        play(map);
        GameObject& host = engine.create_object("Stats");
        display = engine.create_object("Display").add_component<Text>();
        stats = host.add_component<StatsController>();
        stats->Display = display;
        // The labels are created here and looked up by name below, so a name changed in one place
        // must change in the other, or find has nothing to return.
        for (const char* name : {"Bonus", "HeadShots", "Total", "XP"})
            engine.create_object(name).add_component<Text>();
        stats->Bonus = engine.find("Bonus")->get_component<Text>();
        stats->HeadShots = engine.find("HeadShots")->get_component<Text>();
        stats->Total = engine.find("Total")->get_component<Text>();
        stats->XP = engine.find("XP")->get_component<Text>();
        GameObject& cont = engine.create_object("Continue");
        // Continue and Skip both start inactive; a test that later finds one active knows the
        // results or the manager switched it on.
        cont.set_active(false);
        stats->Continue = &cont;
        GameObject& skip = engine.create_object("Skip");
        skip.set_active(false);
        gm()->SkipButton = &skip;
    }
};

// IsCompleted is checked before every event as well as after the last, so completing one event
// early fails just as completing late does. Challenge 6, for example, must still be open after six
// head hits and complete on the seventh, with "7" on the display.
TEST_F(ModeSetupTest, EachChallengeCompletesExactlyWhenItsRuleIsMet) {
    enum class Event { head_hit, far_kill, near_kill };
    struct Case {
        int challenge;
        Event event;
        int needed;  // 0: never completes during play
        // Completing and displaying are separate: challenge 4 completes on its single head hit
        // with the display left empty, while a near kill in challenge 1 completes nothing and
        // leaves "0".
        const char* display_after_last;
    } cases[] = {
        {0, Event::head_hit, 3, "3"}, {2, Event::head_hit, 5, "5"}, {4, Event::head_hit, 1, ""},
        {6, Event::head_hit, 7, "7"}, {1, Event::far_kill, 3, "3"}, {1, Event::near_kill, 0, "0"},
        {3, Event::head_hit, 0, ""},  {5, Event::head_hit, 0, ""},  {7, Event::head_hit, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "challenge " << c.challenge);
        // Clears what the previous case stored, so that each challenge starts from the same empty
        // store.
        store().delete_all();
        start_mission(Mode::Challenge, keys::CurrentChallenge, c.challenge);
        // Eight events are one more than the largest count in the table, seven, so a rule that
        // wrongly counted these events would have had room to complete.
        const int events = c.needed > 0 ? c.needed : 8;
        for (int i = 1; i <= events; ++i) {
            EXPECT_FALSE(gm()->IsCompleted) << "before event " << i;
            if (c.event == Event::head_hit) stats->HeadShotEvent();
            else stats->LongRangeKillCheck(c.event == Event::far_kill ? 15.f : 14.9f);
        }
        EXPECT_EQ(gm()->IsCompleted, c.needed > 0);
        EXPECT_EQ(display->text(), c.display_after_last);
    }
}

// In a campaign level the counters still run, but eight head hits, more than any challenge above
// asks for, neither complete the mission nor write to the display.
TEST_F(ModeSetupTest, HeadHitsAndLongRangeKillsOnlyCountOutsideChallenges) {
    start_mission(Mode::Campaign, keys::CurrentLevel, 1);
    for (int i = 0; i < 8; ++i) stats->HeadShotEvent();
    stats->LongRangeKillCheck(20.f);
    stats->LongRangeKillCheck(10.f);
    EXPECT_EQ(stats->TotalHeadShots, 8);
    // Of the two kills just the one at 20 counts; the bound lies near 15, as the challenge cases
    // show, and not at the distance in the field's name.
    EXPECT_EQ(stats->_50mKills, 1);
    EXPECT_FALSE(gm()->IsCompleted);
    EXPECT_EQ(display->text(), "");
}

// The hits of 5.5 and 7.2 add up to 12.7 and the display reads "12", so the fraction is dropped
// and not rounded up to 13. Damage with a direction counts as well as damage without one, and
// losing health completes none of these challenges during play.
TEST_F(ModeSetupTest, TheHealthLostChallengesShowTheWholeUnitsLost) {
    for (int challenge : {7, 9, 8}) {
        SCOPED_TRACE(challenge);
        store().delete_all();
        start_mission(Mode::Challenge, keys::CurrentChallenge, challenge);
        body()->ApplyDamage(5.5f);
        body()->ApplyDamageFrom(7.2f, Vec3(3.f, 0.f, 0.f));
        // Challenge 8 takes the same two hits but leaves the display empty.
        EXPECT_EQ(display->text(), challenge == 8 ? "" : "12");
        EXPECT_FALSE(gm()->IsCompleted);
    }
}

// Challenge 4 is completed by a head hit during play, yet here there are two kills and no head
// hit. CheckChallengeCompletion completes it all the same, so a caller has to decide beforehand
// that the mission is due to end.
TEST_F(ModeSetupTest, TheCompletionCheckCompletesWhateverTheCountersSay) {
    start_mission(Mode::Challenge, keys::CurrentChallenge, 4);
    stats->KillEvent();
    stats->KillEvent();
    stats->CheckChallengeCompletion();
    EXPECT_TRUE(gm()->IsCompleted);
    EXPECT_EQ(display->text(), "2");
}

// Each family's first win shows what it paid; the same mission won again pays nothing and its
// results say so.
TEST_F(ModeSetupTest, TheResultsCountUpWhatTheWinPaidAndShowContinueAfterTwoPointSixSeconds) {
    // Expected labels for the first win. Each of these selections pays 1000 coins, and the
    // campaign level alone adds experience, 200.5, whose fraction must survive into the text.
    struct Case {
        Mode mode;
        std::string_view key;
        int selection;
        const char *bonus, *xp;
    } cases[] = {
        {Mode::Campaign, keys::CurrentLevel, 3, "1000", "200.5"},
        {Mode::Challenge, keys::CurrentChallenge, 3, "1000", "0"},
        {Mode::Still, keys::CurrentStillLevel, 2, "1000", "0"},
        {Mode::Zombie, keys::CurrentZombieLevel, 1, "1000", "0"},
    };
    for (const Case& c : cases) {
        // Clearing sits outside the inner loop on purpose: the second round must find the first
        // win in the store, or it would be paid again.
        store().delete_all();
        for (const bool again : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << ":" << c.selection
                                            << (again ? " won again" : " first win"));
            start_mission(c.mode, c.key, c.selection);
            // Both balances are read after the mission has loaded and before it is won, so the
            // differences taken below hold this win's pay and nothing from earlier.
            const std::int64_t coins = store().get_int(keys::Coins, 0);
            const float xp = store().get_float(keys::CurrentXP, 0.f);
            stats->HeadShotEvent();
            gm()->GameComplete();
            stats->ShowResults();
            // The two waits bracket the moment Continue appears: still hidden at 2.5 seconds,
            // shown by 2.65.
            seconds(2.5);
            EXPECT_FALSE(stats->Continue->active_self());
            seconds(0.15);
            EXPECT_TRUE(stats->Continue->active_self());
            // A repeated win changes the pay but not the count of head hits, which stays "1".
            // Total equals the bonus in both rounds, so the head hit adds no coins to it.
            const char* bonus = again ? "0" : c.bonus;
            EXPECT_EQ(stats->Bonus->text(), bonus);
            EXPECT_EQ(stats->HeadShots->text(), "1");
            EXPECT_EQ(stats->Total->text(), bonus);
            EXPECT_EQ(stats->XP->text(), again ? "0" : c.xp);
            // What the results show is what the store gained.
            EXPECT_EQ(number_text(static_cast<float>(store().get_int(keys::Coins, 0) - coins)), bonus);
            // number_text turns the gain into the same form as the label, so "200.5" can be
            // compared as text.
            EXPECT_EQ(number_text(store().get_float(keys::CurrentXP, 0.f) - xp), again ? "0" : c.xp);
        }
    }
}

// Covers the four modes with the connection on in some cases and off in others. Continue comes
// either way; SkipButton follows the connection alone.
TEST_F(ModeSetupTest, AfterAFailureTheResultsShowNothingEarnedAndTheSkipButtonComesOnlyWhenOnline) {
    struct Case {
        Mode mode;
        std::string_view key;
        int selection;
        bool online;
    } cases[] = {
        {Mode::Campaign, keys::CurrentLevel, 1, true}, {Mode::Campaign, keys::CurrentLevel, 3, false},
        {Mode::Challenge, keys::CurrentChallenge, 3, true}, {Mode::Still, keys::CurrentStillLevel, 1, false},
        {Mode::Zombie, keys::CurrentZombieLevel, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << ":" << c.selection);
        store().delete_all();
        // Set afresh for each case, since the connection left by the case before would otherwise
        // decide whether the button shows.
        device_settings().reachability = c.online ? NetworkReachability::via_carrier : NetworkReachability::not_reachable;
        start_mission(c.mode, c.key, c.selection);
        stats->HeadShotEvent();
        gm()->GameFailed();
        stats->ShowResults();
        // Three seconds go past the 2.6 at which Continue appears.
        seconds(3);
        EXPECT_TRUE(stats->Continue->active_self());
        EXPECT_EQ(gm()->SkipButton->active_self(), c.online);
        EXPECT_EQ(stats->Bonus->text(), "0");
        // The head hit is still counted and shown after a failure, though it earns nothing.
        EXPECT_EQ(stats->HeadShots->text(), "1");
        EXPECT_EQ(stats->Total->text(), "0");
        EXPECT_EQ(stats->XP->text(), "0");
    }
}

TEST_F(ModeSetupTest, AMissingResultsLabelStillLeadsToTheContinueButton) {
    start_mission(Mode::Still, keys::CurrentStillLevel, 1);
    // Takes away one label in the middle of the results; the count-up has to pass over it, or the
    // player would be left without a way on.
    stats->HeadShots = nullptr;
    stats->ShowResults();
    seconds(3);
    EXPECT_TRUE(stats->Continue->active_self());
}

// ----- scene content by mode --------------------------------------------------------------------

class ModeContentTest : public vt::test::EngineTest {
protected:
    ModeManager* modes = nullptr;

    // An in-memory store starts empty for each test and leaves nothing on disk.
    void SetUp() override { set_store(Store::open_in_memory()); }
    // The true makes find return inactive objects too. active_of asks about objects that are
    // switched off and would otherwise dereference null.
    GameObject* object(const char* name) { return engine.find(name, true); }
    // Each call loads a new scene and points modes at its manager, so a pointer kept from an
    // earlier call must not be used.
    void build() {
        load([this](Scene&, Engine& e) {
            auto make = [&](const char* name, bool active) -> GameObject& {
                GameObject& o = e.create_object(name);
                o.set_active(active);
                return o;
            };
            GameObject& host = e.create_object("Modes");
            // The host stays inactive while its fields are filled and is activated last, so the
            // manager starts with its lists and labels in place.
            host.set_active(false);
            modes = host.add_component<ModeManager>();
            modes->LevelMode = &make("LevelMode", false);
            modes->Challenge = &make("Challenge", false);
            modes->Survival = &make("Survival", false);
            // Alone among these objects the counter starts active, so the challenge and zombie
            // cases also prove that the manager switches it off.
            modes->EnemyCounter = &make("EnemyCounter", true);
            modes->ObjectivePanel = &make("ObjectivePanel", false);
            modes->MovePlayer = &make("MovePlayer", false);
            modes->Objective = e.create_object("Objective").add_component<Text>();
            modes->ObjectiveInGame = e.create_object("ObjectiveInGame").add_component<Text>();
            modes->Objectives = {"three heads", "three far"};
            modes->ObjectivesZombie = {"wave one", "wave two"};
            for (int i = 0; i < 2; ++i) modes->Container.emplace_back(&make(i ? "Zombie 1" : "Zombie 0", false));
            for (int i = 0; i < 2; ++i) modes->Challenges.emplace_back(&make(i ? "Challenge 1" : "Challenge 0", false));
            host.set_active(true);
        });
    }
    // Joins the names of the active objects with spaces, in the order asked, for example
    // "Challenge ObjectivePanel". Expected strings must therefore follow the order of the list
    // passed in.
    std::string active_of(std::initializer_list<const char*> names) {
        std::string out;
        for (const char* n : names)
            if (object(n)->active_self()) out += std::string(out.empty() ? "" : " ") + n;
        return out;
    }
};

// The stored numbers index the lists from zero: challenge 1 gives "three far" and zombie level 1
// gives "wave two". Challenge 5 is beyond the two objectives, yet its panel still comes on, with
// empty text.
TEST_F(ModeContentTest, TheStoredModeSwitchesOnItsContent) {
    struct Case {
        bool tutorial_done;
        int mode, challenge, zombie;
        const char* active;
        const char* objective;
    } cases[] = {
        {false, 1, 0, 0, "EnemyCounter MovePlayer", ""},
        {true, 0, 0, 0, "LevelMode EnemyCounter", ""},
        {true, 1, 1, 0, "Challenge ObjectivePanel", "three far"},
        {true, 3, 0, 1, "Survival ObjectivePanel", "wave two"},
        {true, 1, 5, 0, "Challenge ObjectivePanel", ""},  // no such objective: logged, left empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        store().delete_all();
        if (c.tutorial_done) store().set_string(keys::TutorialDone, keys::Done);
        store().set_int(keys::Mode, c.mode);
        store().set_int(keys::CurrentChallenge, c.challenge);
        store().set_int(keys::CurrentZombieLevel, c.zombie);
        // The capture has to exist before build(), because the missing objective is logged while
        // the scene loads.
        LogCapture log;
        build();
        EXPECT_EQ(active_of({"LevelMode", "Challenge", "Survival", "EnemyCounter", "ObjectivePanel", "MovePlayer"}),
                  c.active);
        EXPECT_EQ(modes->Objective->text(), c.objective);
        EXPECT_EQ(modes->ObjectiveInGame->text(), c.objective);
        // The bool compares as 1 or 0: one log line for challenge 5, none elsewhere, even where
        // the objective is empty because the mode has none.
        EXPECT_EQ(log.count("Objectives has no entry"), std::string(c.objective).empty() && c.challenge == 5);
        // Called in every case, so it must also get through challenge 5, for which there is no
        // entry in Challenges.
        modes->ChallengeHandler();
        if (c.tutorial_done && c.mode == 1 && c.challenge == 1) {
            EXPECT_TRUE(object("Challenge 1")->active_self());
        }
        if (c.tutorial_done && c.mode == 3) {
            EXPECT_TRUE(object("Zombie 1")->active_self());
        }
    }
}

// Still missions are stored from one, unlike challenges and zombie levels: 1 switches on M1 and 3
// switches on M3. A stored 0 would mean index -1, which is logged once and switches on neither.
TEST_F(ModeContentTest, AStillMissionSwitchesOnItsNumberMinusOne) {
    for (int stored : {1, 3, 0}) {
        SCOPED_TRACE(stored);
        store().set_int(keys::Mode, static_cast<int>(Mode::Still));
        store().set_int(keys::CurrentStillLevel, stored);
        LogCapture log;
        load([](Scene&, Engine& e) {
            GameObject& host = e.create_object("Still");
            host.set_active(false);
            auto* h = host.add_component<StillMissionsHandler>();
            for (const char* n : {"M1", "M2", "M3"}) {
                GameObject& m = e.create_object(n);
                m.set_active(false);
                h->Missions.emplace_back(&m);
            }
            GameObject& counter = e.create_object("Counter");
            counter.set_active(false);
            h->Counter = &counter;
            // Activated after Missions and Counter are filled, so the handler finds them when it
            // starts.
            host.set_active(true);
        });
        EXPECT_EQ(object("M1")->active_self(), stored == 1);
        EXPECT_EQ(object("M3")->active_self(), stored == 3);
        // The counter comes on even when no mission matches the stored number.
        EXPECT_TRUE(object("Counter")->active_self());
        EXPECT_EQ(log.count("no still mission"), stored == 0 ? 1 : 0);
    }
}

}  // namespace

namespace {
// A weapon whose overrides do nothing and which never asks for a reload, so the tests below depend
// on slot numbers and ownership alone.
class SlotWeapon : public InventoryWeapon {
public:
    void InitializeWeapon() override {}
    bool CheckForReload() override { return false; }
    void CancelWeaponPull(bool) override {}
};
}  // namespace

// Stored gun numbers start at zero and slots at one: unlocked guns 1 and 5 are slots 2 and 6, and
// selected gun 3 is slot 4, carried without an unlock key of its own. Slot 8 lies beyond the
// shop's seven guns and stays available, which makes "2468".
TEST_F(ModeSetupTest, OnlyTheGunsOwnedCanBeDrawnByTheNumberKeysOrTheNextWeaponButton) {
    store().set_int(keys::CurrentSelectedGun, 3);
    store().set_string("WeaponIsUnlock1", keys::UnLocked);
    store().set_string("WeaponIsUnlock5", keys::UnLocked);
    start_mission(Mode::Still, keys::CurrentStillLevel, 1);
    GameObject& holder = engine.create_object("Weapons");
    auto* inventory = holder.add_component<WeaponInventory>();
    for (int slot = 1; slot <= 8; ++slot) {  // the seven guns, then a slot of the scene's own
        GameObject& gun = engine.create_object("Gun", &holder.transform());
        gun.add_component<SlotWeapon>()->weaponNumber = slot;
        inventory->weaponOrder.push_back(&gun);
    }
    frames(1);
    ASSERT_NE(inventory->current(), nullptr);
    EXPECT_EQ(inventory->current()->weaponNumber, 4);
    std::string carried;
    for (int i = 0; i < inventory->weapon_count(); ++i)
        if (inventory->weapon_at(i)->haveWeapon) carried += std::to_string(inventory->weapon_at(i)->weaponNumber);
    EXPECT_EQ(carried, "2468");
    for (int slot = 1; slot <= 8; ++slot) {
        SCOPED_TRACE(slot);
        // Returns to slot 4 before each attempt, so a refused selection is seen as staying on 4
        // and not on whatever the last attempt drew.
        inventory->SelectWeapon(4);
        inventory->SelectWeapon(slot);
        // Slot 6 is found in "2468" and gets drawn; slot 5 is not, so 4 stays in hand.
        EXPECT_EQ(inventory->current()->weaponNumber, carried.find(char('0' + slot)) != std::string::npos ? slot : 4);
    }
    inventory->SelectWeapon(2);
    std::string cycled;
    for (int i = 0; i < 5; ++i) {
        inventory->NextWeapon();
        cycled += std::to_string(inventory->current()->weaponNumber);
    }
    // From slot 2, five presses give 4, 6, 8, then wrap to 2 and 4, passing over the guns not
    // owned.
    EXPECT_EQ(cycled, "46824");
}

TEST_F(ModeSetupTest, ThePlayerStartsWithTheGunChosenInTheShop) {
    // An inventory carrying guns in slots 1..guns.
    auto inventory_of = [&](const char* name, int guns) {
        GameObject& holder = engine.create_object(name);
        auto* inventory = holder.add_component<WeaponInventory>();
        for (int slot = 1; slot <= guns; ++slot) {
            GameObject& gun = engine.create_object("Gun", &holder.transform());
            gun.add_component<SlotWeapon>()->weaponNumber = slot;
            inventory->weaponOrder.push_back(&gun);
        }
        return inventory;
    };
    // Gun 4 counted from zero is slot 5, which the first inventory must start with.
    store().set_int(keys::CurrentSelectedGun, 4);
    start_mission(Mode::Campaign, keys::CurrentLevel, 1);
    WeaponInventory* inventory = inventory_of("Weapons", 7);
    frames(1);
    ASSERT_NE(inventory->current(), nullptr);
    EXPECT_EQ(inventory->current()->weaponNumber, 5);

    // The shop's choice leaves with the mission: an inventory made afterwards (another scene, the
    // next test) starts with its own first slot.
    engine.destroy(&stats->game_object());
    // The frame lets the removal finish before the next inventory starts. From here on stats
    // points to a destroyed component and must not be used.
    frames(1);
    WeaponInventory* own = inventory_of("LaterWeapons", 3);
    // Slot 3 is neither the shop's slot 5 nor the first gun in the list, so starting there shows
    // that this field decided it.
    own->firstWeaponSlot = 3;
    frames(1);
    ASSERT_NE(own->current(), nullptr);
    EXPECT_EQ(own->current()->weaponNumber, 3);
}
