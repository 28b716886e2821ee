// The menu's start-up, its panels and back counter, the settings, notices and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/tween/tween_system.h"
#include "menu_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::MenuTest;

// Drives the menu scene through its fixture and compares what the player would see with what the
// store, device, audio and renderer hold. Tests open the menu, call the handlers its buttons call,
// and read the visible panels back from panels() as text. Values put in the store before a scene
// load stand for what an earlier launch left, so the order of writes and loads matters. Notices
// and scene changes take time, which the tests pass with frames() and seconds().
TEST_F(MenuTest, AStartAfterTheTutorialShowsTheMainPanelWithItsSettingsStored) {
    LogCapture log;
    open_menu();
    EXPECT_EQ(panels(), "0");
    EXPECT_TRUE(log.contains("Fresh Start"));
    Store& s = store();
    // The fallback of -1 can't be mistaken for a stored 0, so this passes only if start-up really
    // wrote the key.
    EXPECT_EQ(s.get_int(keys::Coins, -1), 0);
    EXPECT_EQ(s.get_string(keys::Audio), "On");
    EXPECT_EQ(engine.active_scene_index(), 1);
    EXPECT_EQ(text("Sound Label"), "SOUND ON");
    EXPECT_EQ(get<Image>("Sound")->sprite, assets().sprite("sound-on"));
    EXPECT_FALSE(audio::paused());
    // The bar starts at half a percent full, not at zero.
    EXPECT_FLOAT_EQ(get<Image>("XP Bar")->fill_amount(), 0.005f);
    EXPECT_EQ(text("Ram"), "Ram = 4096");
    EXPECT_EQ(device::screen_sleep_timeout(), DeviceSettings::kNeverSleep);
    EXPECT_EQ(device::pointer_confinement(), PointerConfinement::confined);
    EXPECT_EQ(tweens().default_ease(), Ease::in_out_expo);
    EXPECT_FALSE(shown("Weapons"));
}

TEST_F(MenuTest, QualityFollowsTheDeviceMemoryAtEveryStartUp) {
    struct Case {
        int memory_mb;
        // The limit is tested on both sides: 2500 MB still gets level 0, and 2501 MB is the first
        // to get level 1.
        int quality;
    } cases[] = {{1024, 0}, {2500, 0}, {2501, 1}, {8192, 1}};
    for (const Case& c : cases) {
        device_settings().memory_mb = c.memory_mb;
        // Storing the opposite level first proves that start-up overwrites it; with 8192 MB the
        // store holds 0 before the menu opens and 1 after.
        store().set_int(keys::Quality, 1 - c.quality);  // a choice made in the menu last time
        open_menu();
        EXPECT_EQ(store().get_int(keys::Quality, -1), c.quality) << c.memory_mb << " MB";
        EXPECT_EQ(render_system().quality().level(), c.quality) << c.memory_mb << " MB";
        EXPECT_EQ(shown("Quality Marker 0"), c.quality == 0);
        EXPECT_EQ(shown("Quality Marker 1"), c.quality == 1);
    }
}

TEST_F(MenuTest, TheBackCounterLeadsBackAlongEveryRoute) {
    // Each route: the calls the menu's buttons make, then the panels that repeated backs show.
    struct Case {
        const char* route;
        std::function<void()> open;
        const char* backs;
    };
    // The counter is raised before the panel is shown, once for each step deeper, so that Back has
    // a step to undo. Two such steps and a card press give the briefing route its way back of 2,
    // 1, 0.
    auto increment_and_show = [this](int panel) {
        menu()->PanelIncrement();
        menu()->EnablePanel(panel);
    };
    const Case cases[] = {
        {"main", [] {}, "10 0 10"},
        {"mode selection", [&] { increment_and_show(1); }, "0 10"},
        {"campaign briefing",
         [&] {
             increment_and_show(1);
             increment_and_show(2);
             press("Panel 2/3");
         },
         "2 1 0"},
        {"challenge briefing", [this] { press("Challenge 4"); }, "4"},
        {"still briefing", [this] { press("Panel 11/8"); }, "11"},
        {"zombie briefing", [this] { press("Panel 12/4"); }, "12"},
        {"still list", [this] { menu()->StillMissionMode(); }, "1 0"},
        {"zombie list", [this] { menu()->EnableSurvivalMode(); }, "1 0"},
        {"shop from the challenge list",
         [&] {
             // Calling BackFromModeHandle while a mission list is open makes Back from the shop
             // return to that list, here panel 4, and not to the main panel. The next two routes
             // do the same for panels 11 and 12.
             menu()->EnablePanel(4);
             menu()->BackFromModeHandle();
             increment_and_show(7);
         },
         "4"},
        {"shop from the still list",
         [&] {
             menu()->EnablePanel(11);
             menu()->BackFromModeHandle();
             increment_and_show(7);
         },
         "11"},
        {"shop from the zombie list",
         [&] {
             menu()->EnablePanel(12);
             menu()->BackFromModeHandle();
             increment_and_show(7);
         },
         "12"},
        {"shop from panel 6",
         [&] {
             // Panel 6 is no mission list, so the same calls as above lead from the shop to the
             // main panel.
             menu()->EnablePanel(6);
             menu()->BackFromModeHandle();
             increment_and_show(7);
         },
         "0"},
    };
    // Some routes press missions beyond the first, such as Challenge 4 and Panel 12/4, so the
    // locks are opened before a menu is.
    unlock_all();
    for (const Case& c : cases) {
        // A newly opened menu for each route keeps the panel and counter left by one route out of
        // the next.
        open_menu();
        c.open();
        std::string seen;
        // The number of backs is the number of spaces plus one: "10 0 10" has two spaces, so Back
        // is called three times. The visited panels are joined the same way and compared as one
        // string.
        for (std::size_t n = std::count(c.backs, c.backs + std::strlen(c.backs), ' ') + 1; n > 0; --n) {
            menu()->Back();
            seen += (seen.empty() ? "" : " ") + panels();
        }
        EXPECT_EQ(seen, c.backs) << c.route;
    }
}

TEST_F(MenuTest, ComingHomeFromAMissionReopensItsModesList) {
    struct Case {
        int mode;
        // Modes 0 to 3 each have a list of their own. Modes 4 and -1 have none, and then no panel
        // is visible at all, not even the main one.
        const char* panel;
    } cases[] = {{0, "2"}, {1, "4"}, {2, "11"}, {3, "12"}, {4, ""}, {-1, ""}};
    for (const Case& c : cases) {
        engine.load_scene_now(0);
        // The flag and the mode have to be set before scene 1 loads, because the menu chooses its
        // opening panel from them as it starts.
        flags()->ComingFromGamePlay = true;
        store().set_int(keys::Mode, c.mode);
        LogCapture log;
        engine.load_scene_now(1);
        frames(1);
        EXPECT_EQ(panels(), c.panel) << "mode " << c.mode;
        EXPECT_TRUE(log.contains("Return From Mode " + std::to_string(c.mode)));
        if (*c.panel) {
            // Back goes to mode selection, as if the player had reached the list from there.
            menu()->Back();
            EXPECT_EQ(panels(), "1") << "back from the list of mode " << c.mode;
        }
    }
}

TEST_F(MenuTest, APanelOutsideTheListChangesNothing) {
    open_menu();
    LogCapture log;
    menu()->EnablePanel(13);
    menu()->EnablePanel(-1);
    EXPECT_EQ(panels(), "0");
    // Both bad indexes, one past the end and one below zero, are logged and leave panel 0 showing.
    EXPECT_EQ(log.count("no panel"), 2);
    // The gun display belongs to panel 7: it appears with that panel and must go when another one
    // opens.
    menu()->EnablePanel(7);
    EXPECT_TRUE(shown("Weapons"));
    menu()->EnablePanel(1);
    EXPECT_FALSE(shown("Weapons"));
}

TEST_F(MenuTest, TheSoundToggleFollowsItsLabelAndTheStore) {
    open_menu();
    menu()->AudioControl();
    EXPECT_EQ(text("Sound Label"), "SOUND OFF");
    EXPECT_EQ(get<Image>("Sound")->sprite, assets().sprite("sound-off"));
    EXPECT_EQ(store().get_string(keys::Audio), "Off");
    EXPECT_TRUE(audio::paused());
    menu()->AudioControl();
    EXPECT_EQ(text("Sound Label"), "SOUND ON");
    EXPECT_EQ(store().get_string(keys::Audio), "On");
    EXPECT_FALSE(audio::paused());

    // Anything stored but "On" is off at the next start-up.
    store().set_string(keys::Audio, "off");
    // The lower-case "off" is neither of the values the toggle writes, so this also shows that the
    // match with "On" is exact.
    open_menu();
    EXPECT_EQ(text("Sound Label"), "SOUND OFF");
    EXPECT_TRUE(audio::paused());
}

TEST_F(MenuTest, NoticesHideThemselvesAfterTheirTime) {
    open_menu();
    object("Quality Notice")->set_active(true);  // the quality button's own binding
    menu()->SwitchQuality(0);
    EXPECT_EQ(store().get_int(keys::Quality, -1), 0);
    EXPECT_EQ(menu()->CurrentActiveQualityIndex, 0);
    // The two waits bracket the hiding time: still visible at 2.9 seconds, gone by 3.1.
    seconds(2.9);
    EXPECT_TRUE(shown("Quality Notice"));
    seconds(0.2);
    EXPECT_FALSE(shown("Quality Notice"));

    menu()->VideoNotAvailableActive();
    EXPECT_TRUE(shown("No Video"));
    seconds(1.55);
    EXPECT_FALSE(shown("No Video"));

    LogCapture log;
    menu()->SwitchQuality(2);  // no such level: nothing changes
    EXPECT_EQ(store().get_int(keys::Quality, -1), 0);
    EXPECT_EQ(render_system().quality().level(), 0);
}

TEST_F(MenuTest, ParticlesShowUpToTheThreshold) {
    open_menu();
    // The threshold itself counts as within: 0.08 shows both particle objects, 0.081 hides both.
    menu()->ActiveParticles(0.08f);
    EXPECT_TRUE(shown("Particles 0") && shown("Particles 1"));
    menu()->ActiveParticles(0.081f);
    EXPECT_FALSE(shown("Particles 0") || shown("Particles 1"));
}

// A fresh install's menu stores its settings, then leads to the tutorial in campaign level 1's
// map; so does the settings' replay, through a reload of the menu.
TEST_F(MenuTest, AFirstStartAndTheTutorialReplayLeadToTheTutorialInCampaignLevelOnesMap) {
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replay" : "first start");
        store().delete_all();
        // Level 5 and mode 3 are deliberately wrong for the tutorial; the checks for level 1 and
        // mode 0 at the end prove that both were replaced.
        store().set_int(keys::CurrentLevel, 5);  // what an earlier launch left
        store().set_int(keys::Mode, 3);
        if (replay) {
            // Both marks are needed for the menu to stay open as for a returning player.
            // ShowTutorial removes them, so the reloaded menu acts as on a first start.
            store().set_string(keys::Tutorial, keys::Done);
            store().set_string(keys::TutorialDone, keys::Done);
            open_menu();
            ASSERT_EQ(engine.active_scene_index(), 1);
            menu()->ShowTutorial();
            EXPECT_EQ(panels(), "5");
            EXPECT_FALSE(store().has_key(keys::Tutorial));
            EXPECT_FALSE(store().has_key(keys::TutorialDone));
            // This frame completes the menu's reload, so scene 1 is still active; the tutorial's
            // map follows one frame later.
            frames(1);
            ASSERT_EQ(engine.active_scene_index(), 1);
        } else {
            engine.load_scene_now(0);
            engine.load_scene_now(1);
        }
        EXPECT_EQ(panels(), "5");  // the loading notice
        Store& s = store();
        EXPECT_EQ(s.get_int(keys::Coins, -1), 0);
        EXPECT_EQ(s.get_string(keys::Audio), "On");
        EXPECT_TRUE(s.has_key(keys::Quality));
        frames(1);
        EXPECT_EQ(engine.active_scene_index(), 2);
        EXPECT_EQ(s.get_int(keys::CurrentLevel, -1), 1);
        EXPECT_EQ(s.get_int(keys::Mode, -1), 0);
        EXPECT_EQ(s.get_int(keys::CurrentWeather, -1), 1);
        // Being sent to the tutorial doesn't count as finishing it, so neither mark may be written
        // yet.
        EXPECT_FALSE(s.has_key(keys::Tutorial));
        EXPECT_FALSE(s.has_key(keys::TutorialDone));
    }
}

TEST_F(MenuTest, LinksOpenThroughTheDevicesOpenerAndHeadlessRunsLogThem) {
    open_menu();
    LogCapture log;
    menu()->MoreGames();
    EXPECT_TRUE(log.contains("open link: https://example.com/more"));
    // The address is a field that can be changed, so its scheme is checked when the link is
    // opened. A file address is logged as refused and never reaches the opener.
    menu()->moreGameUrl = "file:///etc/passwd";
    menu()->MoreGames();
    EXPECT_TRUE(log.contains("link refused"));
    EXPECT_FALSE(log.contains("open link: file:"));

    // Exit only asks the engine to quit, so the test goes on and can read the request.
    menu()->Exit();
    EXPECT_TRUE(engine.quit_requested());
}
