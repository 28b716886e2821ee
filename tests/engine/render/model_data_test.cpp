#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/render/model_data.h"
#include "support/vec_compare.h"

using namespace vt;
using vt::test::near_vec;

namespace {

// tests/engine/render/models/parts.glb, made by art/models/fixtures/parts.py through Blender's
// exporter: what the game reads is what the art scripts write.
std::filesystem::path fixture() {
    const char* src = std::getenv("VT_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests/engine/render/models/parts.glb";
}

std::vector<std::uint8_t> fixture_bytes() {
    std::ifstream in(fixture(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const ModelData& parts() {
    static const ModelData model = [] {
        std::string error;
        auto m = load_model(fixture(), error);
        EXPECT_TRUE(m) << error;
        return m ? *m : ModelData{};
    }();
    return model;
}

// The fixture with its clip's extras replaced: the JSON chunk rewritten, padded and the lengths
// set again (the binary chunk follows unchanged).
std::vector<std::uint8_t> with_clip_extras(const nlohmann::json& extras) {
    const std::vector<std::uint8_t> whole = fixture_bytes();
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(whole[at] | whole[at + 1] << 8 | whole[at + 2] << 16 | whole[at + 3] << 24);
    };
    const std::uint32_t json_length = u32(12);
    nlohmann::json doc = nlohmann::json::parse(whole.begin() + 20, whole.begin() + 20 + json_length);
    doc["animations"][0]["extras"] = extras;
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';
    std::vector<std::uint8_t> out(whole.begin(), whole.begin() + 12);
    const auto put = [&](std::uint32_t v) {
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    };
    put(static_cast<std::uint32_t>(text.size()));
    put(u32(16));  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), whole.begin() + 20 + json_length, whole.end());
    const auto total = static_cast<std::uint32_t>(out.size());
    for (int b = 0; b < 4; ++b) out[8 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(total >> (8 * b));
    return out;
}

Vec3 origin_of(const ModelData& m, const char* node) {
    const int i = m.find_node(node);
    EXPECT_GE(i, 0) << node;
    return Vec3(m.node_to_model(i)[3]);
}

TEST(ModelData, KeepsTheHierarchyAndPlacesNodesInTheGameFrame) {
    const ModelData& m = parts();
    ASSERT_FALSE(m.nodes.empty());
    // Placed in the script at game (x right, y up, z forward) coordinates.
    EXPECT_TRUE(near_vec(origin_of(m, "body"), {0.f, 0.05f, 0.1f}));
    EXPECT_TRUE(near_vec(origin_of(m, "barrel"), {0.f, 0.07f, 0.22f}));  // a child: its parent's place added
    EXPECT_TRUE(near_vec(origin_of(m, "slide"), {0.f, 0.12f, 0.1f}));
    // "arm" is turned 90 degrees about Y (+Z towards +X): its child 0.1 ahead lands 0.1 to the right.
    EXPECT_TRUE(near_vec(origin_of(m, "tip"), {0.3f, 0.f, 0.f}));
    const int body = m.find_node("body"), barrel = m.find_node("barrel");
    EXPECT_EQ(m.nodes[static_cast<std::size_t>(barrel)].parent, body);
    EXPECT_EQ(m.subtree(body), (std::vector<int>{body, barrel}));
    EXPECT_EQ(m.find_node("no such node"), -1);
    EXPECT_TRUE(m.subtree(-1).empty());
    for (int r : m.roots) EXPECT_EQ(m.nodes[static_cast<std::size_t>(r)].parent, -1);
}

TEST(ModelData, ConvertsGeometryToTheGameFrameWithFrontsKept) {
    const ModelData& m = parts();
    const int barrel = m.find_node("barrel");
    ASSERT_GE(barrel, 0);
    const ModelMesh& mesh = m.meshes[static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(barrel)].mesh)];
    ASSERT_EQ(mesh.primitives.size(), 1u);
    const ModelPrimitive& p = mesh.primitives[0];
    // The barrel runs 0.1 along the game's +Z (its axis in the script), 0.02 across, once its
    // node's turn is applied.
    const glm::mat4 to_model = m.node_to_model(barrel);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const ModelVertex& v : p.vertices) {
        const Vec3 w = Vec3(to_model * Vec4(v.position, 1.f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    EXPECT_TRUE(near_vec(hi - lo, {0.02f, 0.02f, 0.1f}, 1e-3f));
    // Every triangle winds the way the renderer culls by (as the built-in meshes do) about the
    // normals it carries.
    int faces = 0;
    for (const ModelMesh& each : m.meshes)
        for (const ModelPrimitive& prim : each.primitives)
            for (std::size_t t = 0; t < prim.indices.size(); t += 3) {
                const ModelVertex& a = prim.vertices[prim.indices[t]];
                const ModelVertex& b = prim.vertices[prim.indices[t + 1]];
                const ModelVertex& c = prim.vertices[prim.indices[t + 2]];
                const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                if (glm::length(face) < 1e-9f) continue;
                ASSERT_LT(glm::dot(face, a.normal + b.normal + c.normal), 0.f) << each.name << " triangle " << t / 3;
                ++faces;
            }
    EXPECT_EQ(faces, m.triangle_count());
}

TEST(ModelData, ReadsMaterialsByPaletteName) {
    const ModelData& m = parts();
    const auto find = [&](std::string_view name) -> const ModelMaterial* {
        for (const ModelMaterial& mat : m.materials)
            if (mat.name == name) return &mat;
        return nullptr;
    };
    const ModelMaterial* steel = find("dark steel");
    const ModelMaterial* lens = find("lens glow");
    const ModelMaterial* glass = find("foliage 50");
    ASSERT_TRUE(steel && lens && glass);
    // #2B2F33 in linear light, opaque, one-sided, not glowing.
    EXPECT_TRUE(near_vec(Vec3(steel->base_color), {0.0242f, 0.0284f, 0.0331f}, 1e-3f));
    EXPECT_EQ(steel->alpha_mode, AlphaMode::opaque);
    EXPECT_FALSE(steel->double_sided);
    EXPECT_TRUE(near_vec(steel->emissive, Vec3(0.f)));
    EXPECT_TRUE(near_vec(lens->emissive, {0.102f, 0.578f, 1.f}, 1e-3f));
    EXPECT_EQ(glass->alpha_mode, AlphaMode::blend);
    EXPECT_NEAR(glass->base_color.a, 0.5f, 1e-4f);
    EXPECT_TRUE(glass->double_sided);
    const int slide = m.find_node("slide");
    const auto& prim = m.meshes[static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(slide)].mesh)].primitives[0];
    ASSERT_GE(prim.material, 0);
    EXPECT_EQ(m.materials[static_cast<std::size_t>(prim.material)].name, "blued");
}

TEST(ModelData, ReadsClipsAndSkinsConverted) {
    const ModelData& m = parts();
    ASSERT_EQ(m.animations.size(), 1u);
    const ModelAnimation& a = m.animations[0];
    EXPECT_EQ(a.name, "recoil");
    ASSERT_FALSE(a.channels.empty());
    EXPECT_NEAR(a.channels[0].times.back() - a.channels[0].times.front(), 0.5f, 1e-3f);  // 12 frames at 24 per second
    EXPECT_FLOAT_EQ(a.duration, a.channels[0].times.back());
    ASSERT_FALSE(a.channels.empty());
    const AnimationChannel& c = a.channels[0];
    EXPECT_EQ(c.node, m.find_node("slide"));
    EXPECT_EQ(c.path, AnimationPath::translation);
    ASSERT_EQ(c.values.size(), c.times.size());
    // From rest to 3 cm back along the game's -Z.
    EXPECT_TRUE(near_vec(Vec3(c.values.front()), {0.f, 0.12f, 0.1f}, 1e-4f));
    EXPECT_TRUE(near_vec(Vec3(c.values.back()), {0.f, 0.12f, 0.07f}, 1e-4f));

    ASSERT_EQ(m.skins.size(), 1u);
    const ModelSkin& s = m.skins[0];
    ASSERT_EQ(s.joints.size(), 2u);
    EXPECT_EQ(m.nodes[static_cast<std::size_t>(s.joints[0])].name, "root");
    EXPECT_EQ(m.nodes[static_cast<std::size_t>(s.joints[1])].name, "upper");
    // A joint's inverse bind matrix undoes the joint's place in the model (the rig at x 0.5, the
    // tip 0.5 above it), converted as the nodes are: at rest every joint matrix is the identity.
    EXPECT_TRUE(near_vec(origin_of(m, "upper"), {0.5f, 0.5f, 0.f}));
    for (std::size_t j = 0; j < 2; ++j) {
        const glm::mat4 bind = m.node_to_model(s.joints[j]) * s.inverse_bind[j];
        for (int col = 0; col < 4; ++col) EXPECT_TRUE(near_vec(Vec3(bind[col]), Vec3(glm::mat4(1.f)[col]), 1e-4f)) << j;
    }
    const int flag = m.find_node("flag");
    EXPECT_EQ(m.nodes[static_cast<std::size_t>(flag)].skin, 0);
    const ModelPrimitive& p = m.meshes[static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(flag)].mesh)].primitives[0];
    ASSERT_EQ(p.joints.size(), p.vertices.size());
    ASSERT_EQ(p.weights.size(), p.vertices.size());
    for (std::size_t v = 0; v < p.vertices.size(); ++v) {
        // The upper half hangs on "upper" (joint 1), the lower on "root" (joint 0), fully.
        EXPECT_EQ(p.joints[v].x, p.vertices[v].position.y > 0.5f ? 1 : 0);
        EXPECT_NEAR(p.weights[v].x, 1.f, 1e-3f);
    }
}

TEST(ModelData, ReadsAClipsEventsInTimeOrderAndRefusesEventsWithoutATime) {
    std::string error;
    auto m = parse_model(with_clip_extras({{"events", {{"Shot", 0.25}, {"Start", 0.0}, {"Kick", 0.1}}}}), error);
    ASSERT_TRUE(m) << error;
    const ModelAnimation& a = m->animations.at(0);
    ASSERT_EQ(a.events.size(), 3u);
    EXPECT_EQ(a.events[0].name, "Start");
    EXPECT_EQ(a.events[1].name, "Kick");
    EXPECT_FLOAT_EQ(a.event_time("Shot"), 0.25f);
    EXPECT_LT(a.event_time("Missing"), 0.f);
    // Extras without events are no events.
    m = parse_model(with_clip_extras({{"note", "hand-made"}}), error);
    ASSERT_TRUE(m) << error;
    EXPECT_TRUE(m->animations.at(0).events.empty());
    const nlohmann::json bad[] = {{{"events", 3}}, {{"events", {{"Shot", "soon"}}}}, {{"events", {{"Shot", -0.5}}}}};
    for (const nlohmann::json& extras : bad) {
        error.clear();
        EXPECT_FALSE(parse_model(with_clip_extras(extras), error)) << extras.dump();
        EXPECT_NE(error.find("animation 'recoil'"), std::string::npos) << error;
    }
}

TEST(ModelData, RefusesWhatIsNotAModelWithOneLine) {
    const std::vector<std::uint8_t> whole = fixture_bytes();
    ASSERT_GT(whole.size(), 1000u);
    std::string error;
    ASSERT_TRUE(parse_model(whole, error)) << error;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> bad_chunk = whole;
    bad_chunk[13] = 0xff;  // the JSON chunk claims more bytes than the file has
    const Case cases[] = {
        {"empty", {}},
        {"garbage", std::vector<std::uint8_t>(64, 0x5a)},
        {"cut in its header", {whole.begin(), whole.begin() + 10}},
        {"cut in its data", {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)}},
        {"a chunk past the end", bad_chunk},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(parse_model(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
    error.clear();
    EXPECT_FALSE(load_model(fixture().parent_path() / "missing.glb", error));
    EXPECT_EQ(error, "no such file");
}

}  // namespace
