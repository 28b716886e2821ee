// Huge ground slabs cut into cells: the cut keeps the surface and keeps every piece inside its
// cell; the cut slab draws the picture the whole one draws; a slab that moves or goes is not
// left drawn where it was.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/window/ground_cells.h"
#include "window_fixture.h"

namespace vt::window::test {
namespace {

TEST(GroundCellsCut, KeepsTheSurfaceAndEachPieceInsideItsCell) {
    const float cell = GroundCells::kCellSize;
    // A 130 m slab off the grid (its edges mid-cell), and one turned by 30 degrees.
    const glm::mat4 straight = glm::scale(glm::translate(glm::mat4(1.f), Vec3(3.f, -0.5f, -7.f)), Vec3(130.f, 1.f, 130.f));
    const glm::mat4 turned = glm::rotate(glm::mat4(1.f), glm::radians(30.f), Vec3(0.f, 1.f, 0.f)) * straight;
    for (const glm::mat4& m : {straight, turned}) {
        const auto cells = GroundCells::cut("cube", m, cell);
        ASSERT_GT(cells.size(), 36u);
        double top = 0.0;  // the area facing up
        for (const auto& [vertices, indices] : cells) {
            Vec3 lo = vertices.front().position, hi = lo;
            for (const ModelVertex& v : vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            EXPECT_LE(std::floor(hi.x / cell - 1e-3f), std::floor(lo.x / cell + 1e-3f));
            EXPECT_LE(std::floor(hi.z / cell - 1e-3f), std::floor(lo.z / cell + 1e-3f));
            for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
                const Vec3 a = vertices[indices[t]].position, b = vertices[indices[t + 1]].position,
                           c = vertices[indices[t + 2]].position;
                if (vertices[indices[t]].normal.y > 0.9f) top += std::abs(glm::cross(b - a, c - a).y) * 0.5;
            }
        }
        EXPECT_NEAR(top, 130.0 * 130.0, 1.0);
    }
    EXPECT_TRUE(GroundCells::cut("guns/pistol", straight, cell).empty());  // built-in meshes only
}

// A camera 6 m up looking down on a slab lit by a lamp beside the middle.
void lamp_yard(Engine& e, float slab_size) {
    top_down_camera(e, 6.f);
    render_settings().ambient_light = render_settings().ambient_ground_light = {0.1f, 0.1f, 0.1f, 1.f};
    GameObject& lamp = e.create_object("Lamp");
    Light* l = lamp.add_component<Light>();
    l->range = 5.f;
    l->intensity = 2.f;
    lamp.transform().set_position({1.f, 2.f, 0.f});
    GameObject& slab = e.create_object("Slab");
    slab.transform().set_local_scale({slab_size, 0.1f, slab_size});
    slab.transform().set_position({0.f, -0.05f, 0.f});
    Renderer* r = slab.add_component<Renderer>();
    r->mesh = "cube";
    r->set_shared_material(std::make_shared<Material>("White", "Standard"));
}

}  // namespace

TEST_F(WindowTest, ACutGroundDrawsTheWholeOnesPictureAndLeavesNothingWhenItMovesOrGoes) {
    // The same view of a 30 m slab (drawn whole), then of the slab made 200 m wide (cut into cells).
    load([](Scene&, Engine& e) { lamp_yard(e, 30.f); });
    frames(3);
    const int whole_draws = front->stats().draw_calls;
    std::vector<Rgb> whole;
    for (int y = 10; y < kHeight; y += 23)
        for (int x = 10; x < kWidth; x += 23) whole.push_back(at(x, y));
    GameObject* slab = engine.find("Slab");
    slab->transform().set_local_scale({200.f, 0.1f, 200.f});
    frames(3);
    EXPECT_GT(front->stats().draw_calls, whole_draws);  // the cells in view, each its own draw
    std::size_t i = 0;
    for (int y = 10; y < kHeight; y += 23)
        for (int x = 10; x < kWidth; x += 23, ++i) {
            const Rgb p = at(x, y), q = whole[i];
            EXPECT_NEAR(p.r, q.r, 2) << x << "," << y;
            EXPECT_NEAR(p.g, q.g, 2) << x << "," << y;
        }
    EXPECT_GT(at(kWidth / 2 + 20, kHeight / 2).r, at(5, 5).r + 20);  // the lamp's pool is there
    // Moved aside out of sight: nothing of it is left in view; back, then hidden: the same.
    slab->transform().set_position({400.f, -0.05f, 0.f});
    frames(2);
    EXPECT_EQ(at(kWidth / 2, kHeight / 2).r, 0);
    slab->transform().set_position({0.f, -0.05f, 0.f});
    frames(2);
    EXPECT_GT(at(kWidth / 2, kHeight / 2).r, 10);  // drawn whole now, where it stands
    slab->get_component<Renderer>()->set_shown(false);
    frames(2);
    EXPECT_EQ(at(kWidth / 2, kHeight / 2).r, 0);
}

}  // namespace vt::window::test
