// The maps draw their props from models, and each model stands in the collider that stops shots
// and shapes the navigation mesh: a renderer naming a prop model has a box collider on its object
// whose bounds are the model's, or it is a tree whose trunk is its capsule, or it is dressing that
// no shot or path should meet (snow drifts, graves). A model re-exported at another size, a prop
// moved off its collider or a map renderer naming a missing model shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/reflect/build_list.h"
#include "engine/render/model_data.h"
#include "engine/render/renderer.h"
#include "engine/storage/store.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

constexpr float kTolerance = 0.05f;  // metres
constexpr std::string_view kPrefix = "props/";

struct Box {
    Vec3 lo{1e9f};
    Vec3 hi{-1e9f};
    void add(const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool empty() const { return lo.x > hi.x; }
};

// The bounds of a model's vertices in its own space, of every node or of one node's subtree.
Box model_box(const ModelData& model, int only_node = -1) {
    Box out;
    const std::vector<int> nodes = only_node >= 0 ? model.subtree(only_node) : std::vector<int>{};
    for (int n = 0; n < static_cast<int>(model.nodes.size()); ++n) {
        if (only_node >= 0 && std::find(nodes.begin(), nodes.end(), n) == nodes.end()) continue;
        const int mesh = model.nodes[static_cast<std::size_t>(n)].mesh;
        if (mesh < 0) continue;
        const glm::mat4 m = model.node_to_model(n);
        for (const ModelPrimitive& p : model.meshes[static_cast<std::size_t>(mesh)].primitives)
            for (const ModelVertex& v : p.vertices) out.add(Vec3(m * Vec4(v.position, 1.f)));
    }
    return out;
}

std::string text(const Box& b) {
    return "(" + std::to_string(b.lo.x) + " " + std::to_string(b.lo.y) + " " + std::to_string(b.lo.z) + ")..(" +
           std::to_string(b.hi.x) + " " + std::to_string(b.hi.y) + " " + std::to_string(b.hi.z) + ")";
}

bool near(const Box& a, const Box& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a.lo - b.lo), Vec3(kTolerance))) &&
           glm::all(glm::lessThanEqual(glm::abs(a.hi - b.hi), Vec3(kTolerance)));
}

bool is_dressing(std::string_view model) {
    return model == "props/snow_drift" || model == "props/grave_stone" || model == "props/grave_cross";
}

class PropModelsTest : public vt::test::EngineTest {
protected:
    void SetUp() override {
        set_store(Store::open_in_memory());
        engine.set_build_list(scene_build_list(find_content_dir()));
    }
    const ModelData* model(const std::string& name) {
        auto it = models_.find(name);
        if (it == models_.end()) {
            std::string error;
            std::optional<ModelData> m = load_model(find_content_dir() / "models" / (name + ".glb"), error);
            EXPECT_TRUE(m) << name << ": " << error;
            it = models_.emplace(name, m ? std::move(*m) : ModelData{}).first;
        }
        return it->second.nodes.empty() ? nullptr : &it->second;
    }
    std::map<std::string, ModelData> models_;
};

TEST_F(PropModelsTest, EveryPropModelOfTheMapsStandsInItsCollider) {
    struct Map {
        int scene;
        int at_least;  // prop models the map draws, counting the weathers' dressing
    };
    // The compound, the forested valley, the industrial yard and the two still valleys.
    const std::array<Map, 5> maps{{{2, 40}, {3, 40}, {4, 30}, {5, 20}, {6, 20}}};
    for (const Map& map : maps) {
        SCOPED_TRACE("scene " + std::to_string(map.scene));
        LogCapture quiet;
        engine.load_scene_now(map.scene);
        std::vector<Renderer*> renderers;
        engine.find_objects_of_type<Renderer>(renderers, true);
        int props = 0;
        for (Renderer* r : renderers) {
            if (!r->mesh.starts_with(kPrefix)) continue;
            ++props;
            GameObject& object = r->game_object();
            SCOPED_TRACE(object.name() + " drawing " + r->mesh);
            const ModelData* m = model(r->mesh);
            if (!m) continue;
            // Compared in the object's own space, where a turn does not widen the boxes.
            const Box drawn = model_box(*m);
            ASSERT_FALSE(drawn.empty());
            if (const auto* box = object.get_component<BoxCollider>()) {
                Box held;
                held.add(box->center() - 0.5f * box->size());
                held.add(box->center() + 0.5f * box->size());
                EXPECT_TRUE(near(drawn, held)) << "drawn " << text(drawn) << ", collider " << text(held);
            } else if (Transform* trunk = object.transform().find("Trunk")) {
                // A tree: its trunk node stands in the trunk's capsule; the crown is left to the shots.
                const auto* capsule = trunk->game_object().get_component<CapsuleCollider>();
                const int node = m->find_node("trunk");
                ASSERT_TRUE(capsule && node >= 0) << "a tree needs a capsule on Trunk and a node \"trunk\"";
                const Box bark = model_box(*m, node);
                const glm::mat4 to_tree = glm::inverse(object.transform().local_to_world()) * trunk->local_to_world();
                const Vec3 foot(to_tree * Vec4(capsule->center() - Vec3(0.f, 0.5f * capsule->height(), 0.f), 1.f));
                const float radius = capsule->radius() * std::max(glm::length(Vec3(to_tree[0])), glm::length(Vec3(to_tree[2])));
                EXPECT_NEAR(0.5f * (bark.hi.x - bark.lo.x), radius, kTolerance) << "trunk " << text(bark);
                EXPECT_NEAR(0.5f * (bark.hi.z - bark.lo.z), radius, kTolerance) << "trunk " << text(bark);
                EXPECT_NEAR(bark.lo.y, foot.y, kTolerance) << "trunk " << text(bark);
            } else {
                EXPECT_TRUE(is_dressing(r->mesh)) << "a prop without a collider";
            }
        }
        EXPECT_GE(props, map.at_least);
    }
}

}  // namespace
