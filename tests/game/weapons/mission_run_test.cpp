// A scripted player with all seven guns: each gun is drawn, fired in each of its fire modes and
// reloaded, with its clip, reserve and shots-used figure checked at every step; then the last gun
// is fired until the reserve is spent, which fails the mission in that frame, and runs dry.
#include <gtest/gtest.h>

#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "game/weapons/gun_table.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

// Plays one continuous session with all the guns in a single inventory and keeps its own count of
// rounds to compare with each weapon's. The guns are drawn in table order, and each goes through
// its modes, is reloaded and is checked before the next is selected. State carries over on
// purpose: the last gun is left loaded and in its last mode, automatic, and the closing part
// depends on that. It holds fire until the reserve and then the clip are empty, watching the fail
// panel on the way.
class MissionRun : public WeaponTest {
public:
    bool failed() const { return manager->Panel_Refrences[GamePlayManager::kFailPanel]->active_self(); }
    // What AmmoUsed should read at any moment. A gun with a full clip of 12 gives 30 - 12 = 18,
    // and after one shot 19; with clip and reserve both empty it gives InitialAmmo + 30.
    int used(const WeaponBehavior& w) const { return w.InitialAmmo - w.ammo - w.bulletsLeft + 30; }
};

TEST_F(MissionRun, EveryGunFiresInEachModeReloadsAndTheLastOneRunsTheReserveOut) {
    auto lib = std::make_shared<ContentLibrary>(find_content_dir());
    Problems problems;
    const std::vector<GunRow> table = load_gun_table(lib->dir(), problems);
    ASSERT_EQ(table.size(), 7u);
    std::vector<const GameObject*> templates;
    for (const GunRow& row : table) {
        const std::string name = row.prefab.substr(8, row.prefab.size() - 8 - 5);  // prefabs/<name>.json
        templates.push_back(lib->prefab(name));
        ASSERT_NE(templates.back(), nullptr) << name;
    }
    build_from(templates);
    past_load_grace();

    for (const GunRow& row : table) {
        SCOPED_TRACE(row.name);
        inventory->SelectWeapon(row.weaponNumber);
        seconds(1);
        WeaponBehavior& w = *static_cast<WeaponBehavior*>(inventory->current());
        ASSERT_EQ(w.weaponNumber, row.weaponNumber);
        EXPECT_EQ(w.InitialAmmo, row.reserve);
        EXPECT_EQ(w.AmmoUsed, 30 - row.clip) << "the figure starts from 30 whatever the clip";

        // The rounds in the clip before each mode is tried. It is taken from the weapon
        // afterwards, because the length of an automatic string is not fixed in advance.
        int clip = row.clip;
        for (std::size_t m = 0; m < row.fireModes.size(); ++m) {
            const std::string& mode = row.fireModes[m];
            SCOPED_TRACE(mode);
            if (m > 0) press(PlayerAction::fire_mode);
            if (mode == "automatic") {
                held.insert(PlayerAction::fire);
                seconds(0.45);
                held.clear();
                // A lower bound only: at a fire rate of 0.1, 0.45 s must give at least 4 shots.
                EXPECT_GE(clip - w.bulletsLeft, static_cast<int>(0.45f / row.fireRate)) << "a held string";
            } else {
                press(PlayerAction::fire);
                // Waits one interval longer than a whole burst needs, so that a shot too many
                // would show as well as one too few.
                seconds(row.fireRate * (row.burstShots + 1));
                EXPECT_EQ(clip - w.bulletsLeft, mode == "burst" ? row.burstShots : 1);
            }
            clip = w.bulletsLeft;
            EXPECT_EQ(w.ammo, row.reserve) << "shots come from the clip";
            EXPECT_EQ(w.AmmoUsed, used(w));
            seconds(std::max(0.5f, row.fireRate * 1.5f));
        }

        // The shots of all the modes together; the reload must take exactly this many from the
        // reserve.
        const int shots = row.clip - clip;
        press(PlayerAction::reload);
        EXPECT_TRUE(sights->reloading);
        // refill_time leaves out the first load of a gun that loads in steps, so one more
        // reloadTime is added. Six shells at 0.5 s wait 2.5 + 0.5 + 0.2 = 3.2 s.
        seconds(row.refill_time() + row.reloadTime + 0.2);
        EXPECT_FALSE(sights->reloading);
        EXPECT_EQ(w.bulletsLeft, row.clip) << "reloaded";
        EXPECT_EQ(w.ammo, row.reserve - shots);
        EXPECT_EQ(w.AmmoUsed, 30 - row.clip + shots);
        EXPECT_FALSE(failed());
    }

    // The assault rifle, now in automatic, until its reserve is spent.
    WeaponBehavior& w = *static_cast<WeaponBehavior*>(inventory->current());
    // Neither flag set means automatic, the mode in which a held trigger keeps firing through the
    // reloads.
    ASSERT_FALSE(w.semiAuto || w.burstFire);
    held.insert(PlayerAction::fire);
    // A budget of 7200 frames shared by both loops, so a reserve that does not run down ends in a
    // failed check and not in an endless loop.
    int frames_left = 60 * 120;
    while (w.ammo > 0 && frames_left-- > 0) {
        // Checked before each frame, while the reserve still has rounds, so a mission that fails
        // too early is caught too.
        EXPECT_FALSE(failed());
        frames(1);
    }
    ASSERT_EQ(w.ammo, 0);
    EXPECT_TRUE(failed()) << "in the frame the reserve is spent";
    EXPECT_TRUE(manager->GameDone);
    EXPECT_GT(w.bulletsLeft, 0) << "the last reload moved what the reserve had";
    while (w.bulletsLeft > 0 && frames_left-- > 0) frames(1);
    held.clear();
    // Reserve and clip are both empty now, so only the starting reserve and the fixed 30 remain in
    // the figure.
    EXPECT_EQ(w.AmmoUsed, w.InitialAmmo + 30);
    frames(1);
    // Silenced first, so that the sound found playing below must come from the new pull of the
    // trigger.
    sources[1]->stop();
    held.insert(PlayerAction::fire);
    seconds(1);
    EXPECT_TRUE(sources[1]->is_playing()) << "the dry click";
}
