// The icons' atlas index: every icon the game names draws its own area of the one atlas, the areas
// lie inside it and apart, and a damaged index is refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/reflect/build_list.h"
#include "engine/render/assets.h"
#include "engine/render/sprite_atlas.h"

using namespace vt;

namespace {

TEST(SpriteAtlas, TheIconsIndexGivesEveryIconItsOwnAreaOfTheAtlas) {
    Assets assets;
    std::string error;
    // Reads the index the game itself ships, so an icon missing from the content fails here.
    ASSERT_TRUE(apply_sprite_atlas(find_content_dir() / "textures" / kIconAtlasIndex, assets, error)) << error;
    const char* named[] = {"icons/fire", "icons/zoom", "icons/reload", "icons/crouch", "icons/jump", "icons/grenade",
                           "icons/switch-weapon", "icons/pause", "icons/health", "icons/enemies", "icons/objective",
                           "icons/guns/pistol", "icons/guns/smg", "icons/guns/shotgun", "icons/guns/assault_rifle",
                           "icons/guns/marksman", "icons/guns/sniper", "icons/guns/heavy_sniper"};
    for (const char* a : named) {
        // find_sprite() gives null for a name it doesn't know, so an icon left out of the index is
        // reported by name.
        const auto s = assets.find_sprite(a);
        ASSERT_TRUE(s) << a;
        EXPECT_EQ(s->texture->name, "icons/atlas") << a;
        // At 3 pixels to a point, 96 pixels cover 32 points.
        EXPECT_GE(s->area.width, 96.f) << a << ": rasterised for a device scale of 3";
        for (const char* b : named) {
            if (std::string(a) == b) continue;
            const Rect r = assets.find_sprite(b)->area, q = s->area;
            // Two areas are apart if a gap of at least 4 pixels separates them along either axis:
            // one at x 0 and 96 wide needs its right neighbour to start at 100 or later. Smaller
            // mip levels average neighbouring pixels, so closer icons would bleed into each other.
            const bool apart = q.x + q.width + 4 <= r.x || r.x + r.width + 4 <= q.x || q.y + q.height + 4 <= r.y ||
                               r.y + r.height + 4 <= q.y;
            EXPECT_TRUE(apart) << a << " and " << b << " lie closer than the mipmaps allow";
        }
    }
}

TEST(SpriteAtlas, ADamagedIndexIsRefusedWholeAndChangesNothing) {
    const auto dir = std::filesystem::temp_directory_path() / "vt_sprite_atlas_test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        const char* text;
        const char* says;
    };
    // Each message must hold the given fragment, which points at the part at fault. In the outside
    // case "b" ends at 60 + 8 = 68, past 64, while "a" before it is valid: an index applied entry
    // by entry would already have changed "a".
    const Case cases[] = {
        {"not JSON", "{", "not a JSON object"},
        {"no texture", R"({"size": [64, 64], "sprites": {}})", "\"texture\""},
        {"a bad size", R"({"texture": "t", "size": [64], "sprites": {}})", "\"size\""},
        {"an area outside", R"({"texture": "t", "size": [64, 64], "sprites": {"a": [0, 0, 8, 8], "b": [60, 0, 8, 8]}})",
         "\"b\" lies outside"},
        {"a short area", R"({"texture": "t", "size": [64, 64], "sprites": {"a": [0, 0, 8]}})", "\"a\" is not"},
    };
    for (const Case& c : cases) {
        const auto file = dir / "index.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the index is read.
        std::ofstream(file) << c.text;
        Assets assets;
        // sprite() hands out a sprite for a name not yet known, with a texture of that same name
        // and an area of zero width. Holding it across the call shows whether the refused index
        // touched it.
        const auto before = assets.sprite("a");
        std::string error;
        EXPECT_FALSE(apply_sprite_atlas(file, assets, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(before->texture->name, "a") << c.what << ": nothing changed";
        EXPECT_EQ(before->area.width, 0.f) << c.what;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
