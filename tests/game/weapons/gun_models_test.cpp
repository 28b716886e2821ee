// The seven guns' models and how their prefabs use them: the named parts are there and within
// budget, the prefab's flash and shell points are the model's, every part and animated path the
// prefab names exists, and the gun at rest stays inside its screen box at every aspect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animation_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/render/model_data.h"
#include "engine/render/renderer.h"
#include "game/weapons/gun_table.h"
#include "support/vec_compare.h"

using namespace vt;
using namespace vt::game;
using vt::test::near_vec;

namespace {

// The first-person screen box of docs/ART.md, as fractions of the width from the left and of
// the height from the bottom; the weapon camera's field of view.
constexpr float kLeft = 0.53f, kRight = 0.80f, kBottom = 0.22f, kTop = 0.50f;
constexpr float kWeaponFov = 60.f;

struct Gun {
    std::string name;
    const GameObject* prefab = nullptr;
    const GameObject* mesh = nullptr;  // "<gun>/Mesh"
    std::string model_name;            // what its renderers draw
    ModelData model;
};

class GunModels : public ::testing::Test {
protected:
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(find_content_dir());
    std::vector<Gun> guns;

    void SetUp() override {
        Problems problems;
        for (const GunRow& row : load_gun_table(lib->dir(), problems)) {
            Gun g;
            g.name = row.name;
            std::string prefab = row.prefab.substr(std::string("prefabs/").size());
            prefab = prefab.substr(0, prefab.size() - std::string(".json").size());
            g.prefab = lib->prefab(prefab);
            ASSERT_NE(g.prefab, nullptr) << row.prefab;
            const Transform* mesh = g.prefab->transform().find("Mesh");
            ASSERT_NE(mesh, nullptr) << row.name;
            g.mesh = &mesh->game_object();
            const Transform* body = mesh->find("Model/Body");
            ASSERT_NE(body, nullptr) << row.name;
            const Renderer* r = body->game_object().get_component<Renderer>();
            ASSERT_NE(r, nullptr) << row.name;
            g.model_name = r->mesh;
            std::string error;
            auto model = load_model(lib->dir() / "models" / (r->mesh + ".glb"), error);
            ASSERT_TRUE(model) << row.name << ": " << error;
            g.model = std::move(*model);
            guns.push_back(std::move(g));
        }
        ASSERT_EQ(guns.size(), 7u);
    }
};

Vec3 node_origin(const ModelData& m, const char* name) { return Vec3(m.node_to_model(m.find_node(name))[3]); }

TEST_F(GunModels, HaveTheirNamedPartsWithinTheBudget) {
    for (const Gun& g : guns) {
        SCOPED_TRACE(g.name);
        for (const char* node : {"body", "magazine", "trigger", "muzzle", "ejector"})
            EXPECT_GE(g.model.find_node(node), 0) << node;
        EXPECT_TRUE(g.model.find_node("slide") >= 0 || g.model.find_node("bolt") >= 0);
        EXPECT_LE(g.model.triangle_count(), 6000);
        // Moving parts are roots beside the body, so that each can be drawn and moved alone.
        for (const char* node : {"body", "magazine", "trigger", "slide", "bolt", "pump"}) {
            const int i = g.model.find_node(node);
            if (i >= 0) {
                EXPECT_EQ(g.model.nodes[static_cast<std::size_t>(i)].parent, -1) << node;
            }
        }
        // The barrel points along +Z: the muzzle is ahead of the grip and of every other part.
        EXPECT_GT(node_origin(g.model, "muzzle").z, 0.15f);
    }
}

TEST_F(GunModels, PrefabsDrawEveryPartOnceAndAnimateWhatExists) {
    for (const Gun& g : guns) {
        SCOPED_TRACE(g.name);
        const Transform* model = g.mesh->transform().find("Model");
        ASSERT_NE(model, nullptr);
        std::vector<std::string> drawn;
        for (const Transform* part : model->children()) {
            const Renderer* r = part->game_object().get_component<Renderer>();
            ASSERT_NE(r, nullptr) << part->game_object().name();
            EXPECT_EQ(r->mesh, g.model_name) << part->game_object().name();
            EXPECT_GE(g.model.find_node(r->node), 0) << r->node;
            EXPECT_EQ(part->local_position(), Vec3(0.f)) << "parts rest where the model has them";
            drawn.push_back(r->node);
        }
        // Every root with geometry is drawn by exactly one part.
        for (int root : g.model.roots) {
            const ModelNode& n = g.model.nodes[static_cast<std::size_t>(root)];
            bool has_mesh = false;
            for (int i : g.model.subtree(root)) has_mesh |= g.model.nodes[static_cast<std::size_t>(i)].mesh >= 0;
            if (has_mesh) {
                EXPECT_EQ(std::count(drawn.begin(), drawn.end(), n.name), 1) << n.name;
            }
        }
        const auto* anim = g.mesh->get_component<AnimationController>();
        ASSERT_TRUE(anim && anim->graph);
        bool fire_state = false;
        for (const AnimationLayer& layer : anim->graph->layers)
            for (const AnimationState& state : layer.states) {
                fire_state |= state.name == "Fire" && !state.clip.curves.empty();
                for (const AnimationCurve& c : state.clip.curves)
                    EXPECT_NE(g.mesh->transform().find(c.path), nullptr) << state.name << ": " << c.path;
            }
        EXPECT_TRUE(fire_state) << "the action moves on every shot";
    }
}

TEST_F(GunModels, FlashAndShellsStartAtTheModelsPoints) {
    for (const Gun& g : guns) {
        SCOPED_TRACE(g.name);
        const Transform* muzzle = g.mesh->transform().find("Muzzle");
        const Transform* eject = g.mesh->transform().find("Shell Eject");
        ASSERT_TRUE(muzzle && eject);
        EXPECT_TRUE(near_vec(muzzle->local_position(), node_origin(g.model, "muzzle"), 1e-3f));
        EXPECT_TRUE(near_vec(eject->local_position(), node_origin(g.model, "ejector"), 1e-3f));
    }
}

// At rest the whole gun lies inside its box on 4:3, 16:9 and 19.5:9 screens, leaving the
// control column at the right and the row at the bottom free.
TEST_F(GunModels, SitInTheirScreenBoxAtEveryAspect) {
    for (const Gun& g : guns) {
        SCOPED_TRACE(g.name);
        const Transform& mesh = g.mesh->transform();
        const glm::mat4 to_camera = glm::translate(glm::mat4(1.f), mesh.local_position()) * glm::mat4_cast(mesh.local_rotation());
        for (const float aspect : {4.f / 3.f, 16.f / 9.f, 19.5f / 9.f}) {
            const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(kWeaponFov), aspect, 0.01f, 10.f) * to_camera;
            Vec2 lo(1e9f), hi(-1e9f);
            for (const ModelNode& node : g.model.nodes) {
                if (node.mesh < 0) continue;
                const glm::mat4 m = proj * g.model.node_to_model(static_cast<int>(&node - g.model.nodes.data()));
                for (const ModelPrimitive& p : g.model.meshes[static_cast<std::size_t>(node.mesh)].primitives)
                    for (const ModelVertex& v : p.vertices) {
                        const Vec4 c = m * Vec4(v.position, 1.f);
                        ASSERT_GT(c.w, 0.01f) << "behind the weapon camera's near plane";
                        const Vec2 s = (Vec2(c) / c.w + 1.f) * 0.5f;
                        lo = glm::min(lo, s);
                        hi = glm::max(hi, s);
                    }
            }
            const float tol = 2e-3f;
            EXPECT_GE(lo.x, kLeft - tol) << "aspect " << aspect;
            EXPECT_LE(hi.x, kRight + tol) << "aspect " << aspect;
            EXPECT_GE(lo.y, kBottom - tol) << "aspect " << aspect;
            EXPECT_LE(hi.y, kTop + tol) << "aspect " << aspect;
        }
    }
}

}  // namespace
