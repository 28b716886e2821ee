// Two-dimensional triggers: enter and exit on both sides, shapes taken from the transform, and
// exits of destroyed and disabled objects.
#include <gtest/gtest.h>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "physics_fixture.h"

namespace vt::test {
namespace {

class Log2D : public Behaviour {
public:
    Log2D() = default;
    Log2D(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
    void on_trigger_enter_2d(Collider2D& c) override { journal->push_back(name + ".enter:" + c.game_object().name()); }
    void on_trigger_exit_2d(Collider2D& c) override { journal->push_back(name + ".exit:" + c.game_object().name()); }
    std::vector<std::string>* journal = nullptr;
    std::string name;
};

class Triggers2D : public PhysicsTest {
protected:
    template <class T>
    T& shape(const std::string& name, const Vec3& at, bool trigger = false) {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(at);
        o.add_component<Log2D>(&journal, name);
        auto* c = o.add_component<T>();
        c->set_trigger(trigger);
        return *c;
    }
};

TEST_F(Triggers2D, EnterAndExitReachBothSides) {
    shape<BoxCollider2D>("Respawn", Vec3(0.f), true).set_size(Vec2(2.f));
    CircleCollider2D& ball = shape<CircleCollider2D>("Ball", Vec3(-3.05f, 0.f, 7.f));  // z plays no part
    float entered = 0, left = 0;
    for (int i = 0; i < 60; ++i) {
        ball.transform().translate(Vec3(0.1f, 0.f, 0.f), Space::world);
        std::size_t before = journal.size();
        steps(1);
        if (journal.size() > before && entered == 0) entered = ball.transform().position().x;
        else if (journal.size() > before) left = ball.transform().position().x;
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"Respawn.enter:Ball", "Ball.enter:Respawn", "Respawn.exit:Ball",
                                                 "Ball.exit:Respawn"}));
    EXPECT_NEAR(entered, -1.45f, 1e-3f);  // the first position touching the box
    EXPECT_NEAR(left, 1.55f, 1e-3f);     // the first one clear of it
}

TEST_F(Triggers2D, ShapesFollowRotationAndScale) {
    const struct {
        Shape2D a, b;
        bool overlap;
    } cases[] = {
        {{Shape2D::Kind::circle, {0, 0}, {1, 0}, {0, 1}, {}, 1.f}, {Shape2D::Kind::circle, {1.9f, 0}, {1, 0}, {0, 1}, {}, 1.f}, true},
        {{Shape2D::Kind::circle, {0, 0}, {1, 0}, {0, 1}, {}, 1.f}, {Shape2D::Kind::circle, {2.1f, 0}, {1, 0}, {0, 1}, {}, 1.f}, false},
        // A box's corner region: the circle is near the corner diagonally, outside its reach.
        {{Shape2D::Kind::box, {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0}, {Shape2D::Kind::circle, {1.6f, 1.6f}, {1, 0}, {0, 1}, {}, 0.8f}, false},
        {{Shape2D::Kind::box, {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0}, {Shape2D::Kind::circle, {1.5f, 1.5f}, {1, 0}, {0, 1}, {}, 0.8f}, true},
        // Two boxes: a diamond beside a square, apart only along the diamond's own axis.
        {{Shape2D::Kind::box, {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0},
         {Shape2D::Kind::box, {2.3f, 2.3f}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {1, 1}, 0}, false},
        {{Shape2D::Kind::box, {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0},
         {Shape2D::Kind::box, {1.9f, 0}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {1, 1}, 0}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Physics2D::overlap(c.a, c.b), c.overlap);

    // From the transform: a long thin box turned 45 degrees about Z and scaled.
    BoxCollider2D& bar = shape<BoxCollider2D>("Bar", Vec3(0.f), true);
    bar.set_size(Vec2(2.f, 0.1f));
    bar.transform().set_euler_angles(Vec3(0.f, 0.f, 45.f));
    bar.transform().set_local_scale(Vec3(2.f, 1.f, 1.f));  // 4 long
    CircleCollider2D& on = shape<CircleCollider2D>("On", Vec3(1.3f, 1.3f, 0.f));
    CircleCollider2D& off = shape<CircleCollider2D>("Off", Vec3(1.3f, -1.3f, 0.f));
    on.set_radius(0.2f);
    off.set_radius(0.2f);
    Shape2D s = bar.world_shape();
    EXPECT_NEAR(s.half.x, 2.f, 1e-4f);
    EXPECT_TRUE(Physics2D::overlap(s, on.world_shape()));
    EXPECT_FALSE(Physics2D::overlap(s, off.world_shape()));
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Bar.enter:On", "On.enter:Bar"}));
}

TEST_F(Triggers2D, DestroyedOrDisabledInsideRaiseExitsAndSolidPairsStaySilent) {
    shape<BoxCollider2D>("Zone", Vec3(0.f), true).set_size(Vec2(10.f));
    CircleCollider2D& a = shape<CircleCollider2D>("A", Vec3(1.f, 0.f, 0.f));
    CircleCollider2D& b = shape<CircleCollider2D>("B", Vec3(-1.f, 0.f, 0.f));
    shape<CircleCollider2D>("C", Vec3(1.f, 0.2f, 0.f)).set_enabled(false);  // off: never there
    steps(1);
    EXPECT_EQ(journal.size(), 4u);  // A and B in the zone; A and B overlap but neither is a trigger
    journal.clear();
    engine.destroy(&a.game_object());
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.exit:A"}));
    journal.clear();
    b.set_enabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.exit:B", "B.exit:Zone"}));
    b.set_enabled(true);
    steps(1);
    EXPECT_EQ(journal.size(), 4u);
}

}  // namespace
}  // namespace vt::test
