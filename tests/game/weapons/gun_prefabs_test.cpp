// The seven gun prefabs: each loads, carries the gun table's numbers, and in a player's hands
// fires its first shot, in every fire mode it has.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "game/weapons/gun_table.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// "prefabs/guns/smg.json" -> "guns/smg"
std::string prefab_name(const std::string& path) {
    // Both cuts go by length, not by matching the text: 8 characters off the front, then 5 off the
    // back. The path must therefore have both the folder and the extension, and substr throws if
    // it is shorter than the folder prefix.
    std::string name = path.substr(std::string("prefabs/").size());
    return name.substr(0, name.size() - std::string(".json").size());
}

}  // namespace

class GunPrefabs : public WeaponTest {
public:
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(find_content_dir());
    std::vector<GunRow> table;

    // The base fixture is set up first. A failed ASSERT here makes gtest skip the test body, so
    // the tests can count on seven rows. The message checks for an empty problem list because the
    // count can be wrong with no problem reported.
    void SetUp() override {
        WeaponTest::SetUp();
        Problems problems;
        table = load_gun_table(lib->dir(), problems);
        ASSERT_EQ(table.size(), 7u) << (problems.empty() ? "" : problems.front().text());
    }
    // EXPECT, not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. A null therefore reaches the caller, and each caller asserts on it before
    // use.
    const GameObject* gun_template(const GunRow& row) {
        const GameObject* t = lib->prefab(prefab_name(row.prefab));
        EXPECT_NE(t, nullptr) << row.prefab;
        return t;
    }
};

TEST_F(GunPrefabs, EachPrefabCarriesItsRowOfTheGunTable) {
    for (const GunRow& row : table) {
        SCOPED_TRACE(row.name);
        const GameObject* t = gun_template(row);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), row.name);
        const auto* w = t->get_component<WeaponBehavior>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->weaponNumber, row.weaponNumber);
        EXPECT_EQ(w->bulletsPerClip, row.clip);
        EXPECT_EQ(w->bulletsLeft, row.clip) << "starts with a full clip";
        EXPECT_EQ(w->bulletsToReload, row.bulletsToReload);
        EXPECT_EQ(w->ammo, row.reserve);
        EXPECT_EQ(w->damage, row.damage);
        EXPECT_EQ(w->projectileCount, row.pellets);
        // This is the template's range. Once the gun is built into a player's hands, the next test
        // expects kShotRange instead.
        EXPECT_FLOAT_EQ(w->range, row.range);
        EXPECT_FLOAT_EQ(w->fireRate, row.fireRate);
        EXPECT_FLOAT_EQ(w->reloadTime, row.reloadTime);
        EXPECT_FLOAT_EQ(w->shotSpread, row.spread);
        EXPECT_FLOAT_EQ(w->kickUp, row.kickUp);
        EXPECT_FLOAT_EQ(w->kickSide, row.kickSide);
        EXPECT_FLOAT_EQ(w->zoomFOV, row.zoomFOV);
        EXPECT_EQ(w->burstShots, row.burstShots);
        // The first listed mode is the one the gun starts in, so the list must not be empty. For
        // semi-automatic, burst, automatic: semiAuto is true, burstFire false, and both
        // fireModeSelectable and burstAndAuto true. A gun that starts automatic has the first two
        // false.
        const std::string& first = row.fireModes.front();
        EXPECT_EQ(w->semiAuto, first == "semi-automatic");
        EXPECT_EQ(w->burstFire, first == "burst");
        EXPECT_EQ(w->fireModeSelectable, row.fireModes.size() > 1);
        const bool cycles_all = row.fireModes.size() == 3;
        EXPECT_EQ(w->burstAndAuto, cycles_all);
        EXPECT_EQ(w->PistolSprintAnim, row.kind == "pistol");
        EXPECT_TRUE(w->fireSnd && w->noammoSnd && w->reloadSnd && w->readySnd);
        EXPECT_NE(w->weaponMesh.get(), nullptr);
        EXPECT_NE(w->muzzleFlash.get(), nullptr);
    }
}

TEST_F(GunPrefabs, EachGunFiresItsFirstShotInEveryModeItHas) {
    for (const GunRow& row : table) {
        SCOPED_TRACE(row.name);
        weapons.clear();
        sources.clear();
        const GameObject* t = gun_template(row);
        ASSERT_NE(t, nullptr);
        build_from({t});
        WeaponBehavior& w = gun();
        EXPECT_FLOAT_EQ(w.range, WeaponBehavior::kShotRange);
        past_load_grace();
        for (std::size_t mode = 0; mode < row.fireModes.size(); ++mode) {
            SCOPED_TRACE(row.fireModes[mode]);
            // Mode 0 is already set when the gun is built, so only later passes press the key,
            // once each.
            if (mode > 0) press(PlayerAction::fire_mode);
            const int before = w.bulletsLeft;
            // Fire is down for one frame and the count is read straight after it, so even burst
            // and automatic show exactly one round gone.
            held.insert(PlayerAction::fire);
            frames(1);
            held.clear();
            EXPECT_EQ(w.bulletsLeft, before - 1) << "the first shot";
            EXPECT_TRUE(sources[0]->is_playing() || sources[2]->is_playing()) << "with its sound";
            // The model's action (slide or bolt) runs back after the shot and returns.
            Transform* action = w.weaponMesh->transform().find("Model/Slide");
            if (!action) action = w.weaponMesh->transform().find("Model/Bolt");
            ASSERT_NE(action, nullptr);
            // Keeps the lowest z seen over 60 frames; backward is negative, and the rest position
            // is 0.
            float back = 0;
            for (int f = 0; f < 60; ++f) {
                frames(1);
                back = std::min(back, action->local_position().z);
            }
            EXPECT_LT(back, -0.01f) << "the action ran back";
            // Also lets the action settle before the next mode is tried.
            seconds(2);
            EXPECT_NEAR(action->local_position().z, 0.f, 1e-4f) << "and home again";
        }
    }
}
