// The gun table: it loads, its ratings follow from its numbers, and bad tables are refused with
// the place of the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/reflect/build_list.h"
#include "game/weapons/gun_table.h"

using namespace vt;
using namespace vt::game;

namespace {

// The streamed message is evaluated only when the check fails, which means the list is not empty,
// so front() is valid there.
std::vector<GunRow> content_table() {
    Problems problems;
    auto guns = load_gun_table(find_content_dir(), problems);
    EXPECT_TRUE(problems.empty()) << problems.front().text();
    return guns;
}

}  // namespace

TEST(GunTable, HoldsTheSevenGunsInShopOrderWithTheirSlotsPricesAndClips) {
    const auto guns = content_table();
    ASSERT_EQ(guns.size(), 7u);
    struct Expect {
        const char* name;
        int price;
        int clip;
        int pellets;
        const char* first_mode;
    };
    const Expect rows[] = {
        {"Pistol", 0, 12, 1, "semi-automatic"},      {"SMG", 1500, 30, 1, "automatic"},
        {"Shotgun", 3000, 6, 8, "semi-automatic"},   {"Marksman", 5000, 10, 1, "semi-automatic"},
        {"Sniper", 8000, 5, 1, "semi-automatic"},    {"Heavy Sniper", 12000, 5, 1, "semi-automatic"},
        {"Assault Rifle", 16000, 30, 1, "semi-automatic"},
    };
    // Slots count from 1 while the list counts from 0: the Pistol at index 0 has weaponNumber 1,
    // the Assault Rifle at index 6 has 7. Only indexes 4 and 5, the two snipers, have a scope.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(guns[i].name, rows[i].name);
        EXPECT_EQ(guns[i].weaponNumber, i + 1);
        EXPECT_EQ(guns[i].price, rows[i].price);
        EXPECT_EQ(guns[i].clip, rows[i].clip);
        EXPECT_EQ(guns[i].pellets, rows[i].pellets);
        EXPECT_EQ(guns[i].fireModes.front(), rows[i].first_mode);
        EXPECT_EQ(guns[i].scope, i == 4 || i == 5);
    }
    EXPECT_EQ(guns[2].bulletsToReload, 1) << "the shotgun loads one shell at a time";
    EXPECT_EQ(guns[6].fireModes, (std::vector<std::string>{"semi-automatic", "burst", "automatic"}));
    EXPECT_GT(guns[5].damage, guns[4].damage) << "the heavy sniper hits harder";
}

// The ratings are stored in the table and also computed from its other numbers. Whoever changes a
// number that a rating depends on must update the stored rating too, or this test fails.
TEST(GunTable, TheShopRatingsAreTheOnesDerivedFromTheNumbers) {
    const auto guns = content_table();
    const auto derived = derived_ratings(guns);
    ASSERT_EQ(derived.size(), guns.size());
    for (std::size_t i = 0; i < guns.size(); ++i) {
        SCOPED_TRACE(guns[i].name);
        EXPECT_EQ(guns[i].rating.Power, derived[i].Power);
        EXPECT_EQ(guns[i].rating.Range, derived[i].Range);
        EXPECT_EQ(guns[i].rating.Magazine, derived[i].Magazine);
        EXPECT_EQ(guns[i].rating.Reload, derived[i].Reload);
        EXPECT_FLOAT_EQ(guns[i].rating.Fill, derived[i].Fill);
    }
}

// A gun that fills its clip in one load takes the whole reloadTime, here 2. Otherwise the time is
// the loads, rounded up, less one, times reloadTime: 6 shells one by one are 6 loads, so 5 * 0.5 =
// 2.5; 5 rounds in pairs are 3 loads, so 2 * 0.5 = 1.0.
TEST(GunTable, RefillTimeOfASingleLoadGunCountsEveryLoadButTheFirst) {
    GunRow magazine;
    magazine.clip = 30;
    magazine.bulletsToReload = 30;
    magazine.reloadTime = 2;
    GunRow shells = magazine;
    shells.clip = 6;
    shells.bulletsToReload = 1;
    shells.reloadTime = 0.5f;
    GunRow pairs = shells;
    pairs.clip = 5;
    pairs.bulletsToReload = 2;  // 2 + 2 + 1: three loads
    EXPECT_FLOAT_EQ(magazine.refill_time(), 2);
    EXPECT_FLOAT_EQ(shells.refill_time(), 2.5f);
    EXPECT_FLOAT_EQ(pairs.refill_time(), 1.0f);
}

TEST(GunTable, ABadTableIsRefusedWithThePlaceOfTheFault) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "vt-gun-table";
    std::filesystem::create_directories(dir / "data");
    // The fields all the cases share. shopIndex and weaponNumber are left out so that each variant
    // below can set them and differ from the good row in one respect.
    const std::string row =
        R"("name": "A", "kind": "pistol", "class": "sidearm", "prefab": "p", "price": 0, "fireModes": ["automatic"], "clip": 1,
        "reserve": 1, "bulletsToReload": 1, "damage": 1, "pellets": 1, "range": 1, "fireRate": 1,
        "reloadTime": 1, "spread": 0, "kickUp": 0, "kickSide": 0, "burstShots": 3, "zoomFOV": 50, "scope": false,
        "rating": {"Fill": 1, "Power": 100, "Range": 100, "Magazine": 100, "Reload": 100})";
    const std::string good = "{\"shopIndex\": 0, \"weaponNumber\": 1, " + row + "}";
    // The slot must be shopIndex + 1, so index 0 with slot 3 is refused at weaponNumber.
    const std::string wrong_slot = "{\"shopIndex\": 0, \"weaponNumber\": 3, " + row + "}";
    // Index 1 and slot 2 agree with each other; the fault is that the row stands first in the
    // list, so shopIndex is the field reported.
    const std::string out_of_order = "{\"shopIndex\": 1, \"weaponNumber\": 2, " + row + "}";
    const std::string mistyped = "{\"shopIndex\": 0, \"weaponNumber\": \"one\", " + row + "}";
    // Each pair is the file's text and a piece of the first problem's message; an empty piece
    // means the table must load. The last two have no row to point at: one lacks the guns list,
    // the other is JSON cut short.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"guns\": [" + good + "]}", ""},
        {"{\"guns\": [" + wrong_slot + "]}", "/guns/0/weaponNumber"},
        {"{\"guns\": [" + out_of_order + "]}", "/guns/0/shopIndex"},
        {"{\"guns\": [" + mistyped + "]}", "/guns/0/weaponNumber"},
        {"{\"weapons\": []}", "expected"},
        {"{\"guns\": [", "line"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load. Opening it again replaces the previous case's text.
        std::ofstream(dir / "data" / "guns.json") << text;
        Problems problems;
        const auto guns = load_gun_table(dir, problems);
        if (expected.empty()) {
            EXPECT_EQ(guns.size(), 1u);
            EXPECT_TRUE(problems.empty());
        } else {
            // One bad row refuses the whole table: the result is empty, not the rows that were
            // read.
            EXPECT_TRUE(guns.empty());
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems.front().text().find(expected), std::string::npos) << problems.front().text();
        }
    }
    std::filesystem::remove_all(dir);
}
