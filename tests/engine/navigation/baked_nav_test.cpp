// Baked navigation meshes: the same mesh back from its file, stale files and damaged or doctored
// ones refused (built again instead), and a scene load that reads the baked mesh beside its file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <DetourNavMesh.h>

#include "engine/core/log.h"
#include "engine/navigation/baked_nav_mesh.h"
#include "engine/navigation/navigation_system.h"
#include "engine/reflect/scene_loader.h"
#include "nav_fixture.h"
#include "nav_geometry.h"

using namespace vt;

namespace {

// Gives each test its own temporary directory and a mesh of a 40 x 40 m floor with a wall over x
// -6 to 6 and z -1 to 1. hash comes from the same geometry and settings as the mesh, and a baked
// file loads only against the hash it was written with.
class BakedNav : public ::testing::Test {
protected:
    void SetUp() override {
        // An array, not a pointer to the literal, because mkdtemp writes the real name over the
        // X's.
        char pattern[] = "/tmp/vt-baked-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        test::add_floor(geometry, 20);
        test::add_block(geometry, {-6, -1}, {6, 1});
        mesh = geometry.build(settings);
        ASSERT_NE(mesh, nullptr);
        hash = geometry.hash(settings);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<unsigned char> bytes(const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void put(const std::filesystem::path& f, const std::vector<unsigned char>& b) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // out before the next read.
        std::ofstream(f, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()),
                                                                   static_cast<std::streamsize>(b.size()));
    }

    std::filesystem::path dir;
    NavMeshSettings settings;
    NavMeshBuilder geometry;
    std::unique_ptr<NavMesh> mesh;
    std::uint64_t hash = 0;
};

TEST_F(BakedNav, TheSameMeshComesBackOnlyForTheSameGeometryAndSettings) {
    const auto file = dir / "map.nav";
    std::string why;
    ASSERT_TRUE(write_baked_nav_mesh(file, *mesh, hash, why)) << why;
    std::unique_ptr<NavMesh> back;
    ASSERT_EQ(read_baked_nav_mesh(file, hash, back, why), BakedNavRead::loaded) << why;
    EXPECT_EQ(back->tile_count(), mesh->tile_count());
    EXPECT_EQ(back->polygon_count(), mesh->polygon_count());
    NavPath a, b;
    // The straight line runs through the wall, so both meshes have to find a way round it; equal
    // corners say more than equal counts of tiles and polygons.
    ASSERT_EQ(mesh->find_path({0, 0, -8}, {0, 0, 8}, 5, a), NavPathStatus::complete);
    ASSERT_EQ(back->find_path({0, 0, -8}, {0, 0, 8}, 5, b), NavPathStatus::complete);
    EXPECT_EQ(a.corners, b.corners);

    // Other geometry or other settings give another hash, and the file is stale for them.
    NavMeshBuilder moved;
    test::add_floor(moved, 20);
    test::add_block(moved, {-6, -1}, {6, 1.5f});
    NavMeshSettings finer = settings;
    finer.cell_size = 0.2f;
    EXPECT_NE(moved.hash(settings), hash);
    EXPECT_NE(geometry.hash(finer), hash);
    EXPECT_EQ(read_baked_nav_mesh(file, moved.hash(settings), back, why), BakedNavRead::stale);
    // back still held the mesh read above; a read that fails has to clear it, so that a caller
    // cannot go on with the old one.
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(read_baked_nav_mesh(dir / "none.nav", hash, back, why), BakedNavRead::missing);
}

TEST_F(BakedNav, DamagedFilesAreRefused) {
    const auto file = dir / "map.nav";
    std::string why;
    ASSERT_TRUE(write_baked_nav_mesh(file, *mesh, hash, why)) << why;
    const std::vector<unsigned char> good = bytes(file);
    // Each damage alters a sound file in place, and says is part of the reason expected. ^= 0x40
    // flips one bit, so the byte changes whatever it was. A changed byte 8 is reported as a wrong
    // format and not as a checksum error.
    const struct {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* says;
    } cases[] = {
        {"cut short", [](auto& b) { b.resize(b.size() - 10); }, "checksum"},
        {"cut inside its head", [](auto& b) { b.resize(12); }, "not a baked navigation mesh"},
        {"empty", [](auto& b) { b.clear(); }, "not a baked navigation mesh"},
        {"a byte changed", [](auto& b) { b[b.size() / 2] ^= 0x40; }, "checksum"},
        {"another format", [](auto& b) { b[8] = 9; }, "format 9"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> b = good;
        c.damage(b);
        put(file, b);
        std::unique_ptr<NavMesh> back;
        EXPECT_EQ(read_baked_nav_mesh(file, hash, back, why), BakedNavRead::refused) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(back, nullptr) << c.what;
    }
    std::unique_ptr<NavMesh> back;
    // A directory exists but cannot be read as a file, which counts as refused, not as missing.
    EXPECT_EQ(read_baked_nav_mesh(dir, hash, back, why), BakedNavRead::refused);
}

// A file whose checksum was made to match its doctored content still meets the tile checks.
TEST_F(BakedNav, DoctoredTilesAreRefusedBeforeDetourSeesThem) {
    const NavMeshTiles sound = mesh->tiles();
    ASSERT_FALSE(sound.tiles.empty());
    std::string why;
    // The untouched tiles must pass, or the refusals below would prove nothing about the
    // doctoring.
    ASSERT_NE(NavMesh::from_tiles(sound, why), nullptr) << why;
    auto header = [](std::vector<unsigned char>& t) { return reinterpret_cast<dtMeshHeader*>(t.data()); };
    auto first_poly = [&](std::vector<unsigned char>& t) {
        // In a Detour tile the polygons follow the header and the vertices, each part rounded up
        // to 4 bytes: (10 + 3) & ~3 is 12. A vertex is three floats, so 5 of them take 60 bytes.
        const std::size_t at = ((sizeof(dtMeshHeader) + 3) & ~std::size_t(3)) +
                               ((static_cast<std::size_t>(header(t)->vertCount) * 12 + 3) & ~std::size_t(3));
        return reinterpret_cast<dtPoly*>(t.data() + at);
    };
    // 60000 still fits the 16-bit corner index. 0x7fff is the highest neighbour value without the
    // top bit, which Detour keeps for edges on a tile border, so it is checked as a polygon of the
    // same tile. The last case needs a mesh of at least two tiles: with one, the tile would be
    // overwritten with itself.
    const struct {
        const char* what;
        std::function<void(NavMeshTiles&)> doctor;
        const char* says;
    } cases[] = {
        {"a corner index past the vertices", [&](NavMeshTiles& m) { first_poly(m.tiles[0])->verts[0] = 60000; }, "corner outside"},
        {"a neighbour past the polygons", [&](NavMeshTiles& m) { first_poly(m.tiles[0])->neis[0] = 0x7fff; }, "neighbour outside"},
        {"more polygons than the data holds", [&](NavMeshTiles& m) { header(m.tiles[0])->polyCount += 1000; }, "size does not match"},
        {"a negative count", [&](NavMeshTiles& m) { header(m.tiles[0])->vertCount = -4; }, "count out of range"},
        {"a byte too many", [](NavMeshTiles& m) { m.tiles[0].push_back(0); }, "size does not match"},
        {"another tile format", [&](NavMeshTiles& m) { header(m.tiles[0])->version = 99; }, "another format"},
        {"half a header", [](NavMeshTiles& m) { m.tiles[0].resize(10); }, "shorter than its header"},
        {"no tile grid", [](NavMeshTiles& m) { m.max_tiles = 0; }, "layout is out of range"},
        {"two tiles in one place", [](NavMeshTiles& m) { m.tiles.back() = m.tiles.front(); }, "two tiles in one place"},
    };
    for (const auto& c : cases) {
        NavMeshTiles t = sound;
        c.doctor(t);
        // Emptied so that text left from the case before cannot satisfy the search below.
        why.clear();
        EXPECT_EQ(NavMesh::from_tiles(t, why), nullptr) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

// The scene's load reads the baked mesh beside its file; a changed scene or a damaged file is
// said in one line and built again.
TEST_F(BakedNav, ASceneLoadReadsTheBakedMeshBesideItsFile) {
    const auto scene = dir / "arena.json";
    auto write_scene = [&](float wall_z) {
        // fmt turns each doubled brace into a single one; the lone pair in the wall's position
        // takes wall_z.
        std::ofstream(scene) << fmt::format(R"({{"name": "Arena", "objects": [
            {{"name": "Floor", "position": [0, -0.5, 0], "scale": [30, 1, 30],
              "components": [{{"type": "BoxCollider"}}, {{"type": "NavMeshSource"}}]}},
            {{"name": "Wall", "position": [0, 1.5, {}], "scale": [12, 3, 1],
              "components": [{{"type": "BoxCollider"}}, {{"type": "NavMeshSource", "fields": {{"area": "obstacle"}}}}]}}]}})",
                                            wall_z);
    };
    auto library = std::make_shared<ContentLibrary>(dir);
    auto load = [&] {
        auto engine = std::make_unique<Engine>();
        engine->set_build_list({library->definition("Arena", scene)});
        engine->load_scene_now(0);
        // The engine is returned so that it lives on while the caller questions navigation() about
        // this load.
        return engine;
    };
    write_scene(0);
    {
        auto engine = load();
        EXPECT_FALSE(navigation().last_was_baked());
        // Gathered from the loaded scene itself, because the hash has to equal the one the next
        // load works out, or that load would find the file stale.
        NavMeshBuilder g;
        navigation().gather_scene_geometry(g);
        const std::uint64_t h = g.hash(navigation().settings());
        std::string why;
        ASSERT_TRUE(write_baked_nav_mesh(baked_nav_path(scene, h), *navigation().mesh(), h, why));
        EXPECT_EQ(baked_nav_files(scene), std::vector<std::filesystem::path>{baked_nav_path(scene, h)});
    }
    {
        LogCapture log;
        auto engine = load();
        EXPECT_TRUE(navigation().last_was_baked());
        EXPECT_EQ(log.count("navigation:"), 0);
        NavPath path;
        EXPECT_EQ(navigation().find_path({0, 0, -8}, {0, 0, 8}, path), NavPathStatus::complete);
        // The straight line from z -8 to 8 is 16 m, so a greater length shows that the wall is
        // part of the baked mesh.
        EXPECT_GT(path.length(), 16.5f);  // around the wall
    }
    const std::filesystem::path baked = baked_nav_files(scene).front();
    // Moving the wall from z 0 to 3 changes the geometry and with it the hash, so the file is
    // stale though undamaged.
    write_scene(3);
    {
        LogCapture log;
        auto engine = load();
        EXPECT_FALSE(navigation().last_was_baked());
        EXPECT_EQ(log.count("arena.json was made from its colliders and settings as they are now; the mesh is built again"), 1);
        EXPECT_NE(navigation().mesh(), nullptr);
    }
    // The wall goes back to 0 so that the hash fits the file again and the added byte is the only
    // thing wrong with it.
    write_scene(0);
    std::ofstream(baked, std::ios::app) << "x";
    {
        LogCapture log;
        auto engine = load();
        EXPECT_FALSE(navigation().last_was_baked());
        EXPECT_EQ(log.count(".nav is refused (its checksum does not match: cut short or altered); the mesh is built again"), 1);
        EXPECT_NE(navigation().mesh(), nullptr);
    }
}

}  // namespace
