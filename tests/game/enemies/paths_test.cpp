// Enemy paths and cover: the patrol loop and its arrival rule on a real navigation mesh, the
// timed and on-demand markers, the two cover cycles in game time, the squad hand-over and the
// scripted placement of the player.
#include <gtest/gtest.h>

#include "ai/ai_base.h"
#include "ai/squad_captain.h"
#include "ai/squad_follower.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "framework/look_controller.h"
#include "game/enemies/custom_patrol.h"
#include "game/enemies/dynamic_cover_switch.h"
#include "game/enemies/manual_path_setter.h"
#include "game/enemies/move_player_to.h"
#include "game/enemies/squad_member_setter.h"
#include "game/enemies/update_path.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// The tests share a flat floor for the navigation mesh, point objects used as targets, and a wait
// counted in frames.
class PathsTest : public vt::test::EngineTest {
protected:
    // A fixed seed keeps the random waits of the cover cycles the same from run to run.
    void SetUp() override { random::seed(11); }

    static Transform& point(Engine& e, const Vec3& at) {
        GameObject& o = e.create_object("Point");
        o.transform().set_position(at);
        return o.transform();
    }
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height of the patrol
    // points. It reaches 20 units each way from the origin, which covers every point used on it.
    static void floor(Engine& e) {
        GameObject& o = e.create_object("Floor");
        o.transform().set_position({0.f, -0.5f, 0.f});
        o.add_component<BoxCollider>()->set_size({40.f, 1.f, 40.f});
        o.add_component<NavMeshSource>()->area = NavArea::walkable;
    }
    // The added half rounds to the nearest frame. Without it, a product that lands just under a
    // whole number would be cut to one frame too few.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
};

// The order is read from the patrol's own index rather than from the guard's position, so the
// exact path over the mesh does not matter.
TEST_F(PathsTest, APatrolVisitsItsPointsInOrderAndWraps) {
    CustomPatrol* patrol = nullptr;
    load([&](Scene&, Engine& e) {
        floor(e);
        GameObject& guard = e.create_object("Guard");
        guard.add_component<NavAgent>()->speed = 6.f;
        patrol = guard.add_component<CustomPatrol>();
        patrol->points = {&point(e, {6.f, 0.f, 0.f}), &point(e, {6.f, 0.f, 6.f}), &point(e, {0.f, 0.f, 6.f})};
    });
    std::vector<int> heading;  // index of the point the agent heads for, on each change
    auto nav = [&] { return patrol->get_component<NavAgent>(); };
    // The limit of 720 frames, 12 s, ends the loop if the guard gets stuck. The list is then too
    // short and the comparison fails instead of the test hanging.
    for (int i = 0; i < 60 * 12 && heading.size() < 5; ++i) {
        frames(1);
        // destPoint is already the next point to issue, so the current one is a step back. Adding
        // 2 modulo 3 does that without going negative: 1 gives 0, and 0 gives 2.
        const int now = (patrol->destPoint + 2) % 3;  // the point last issued
        if (heading.empty() || heading.back() != now) heading.push_back(now);
    }
    // Nothing in the set-up turns braking off, so the patrol must do it, which keeps the agent
    // from slowing down at each point.
    EXPECT_FALSE(nav()->auto_braking);
    EXPECT_EQ(heading, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(PathsTest, ArrivalNeedsLessThanHalfAUnitAndEmptyOrSinglePatrolsBehave) {
    CustomPatrol *still = nullptr, *idle = nullptr, *single = nullptr;
    load([&](Scene&, Engine& e) {
        floor(e);
        GameObject& a = e.create_object("AtThreshold");
        a.add_component<NavAgent>()->speed = 0.f;  // stays exactly 0.5 from its point
        still = a.add_component<CustomPatrol>();
        still->points = {&point(e, {0.5f, 0.f, 0.f}), &point(e, {5.f, 0.f, 5.f})};
        GameObject& b = e.create_object("NoPoints");
        b.transform().set_position({-5.f, 0.f, 0.f});
        b.add_component<NavAgent>();
        idle = b.add_component<CustomPatrol>();
        GameObject& c = e.create_object("OnePoint");
        c.transform().set_position({5.f, 0.f, -5.f});
        c.add_component<NavAgent>()->speed = 0.f;
        single = c.add_component<CustomPatrol>();
        single->points = {&point(e, {5.2f, 0.f, -5.f})};
    });
    frames(30);
    // The next check depends on this exact distance, so the test stops here if the agent has
    // moved. Point 0 was issued at the start, leaving destPoint at 1. Had 0.5 counted as arrival,
    // the index would have gone on to 0.
    ASSERT_EQ(still->get_component<NavAgent>()->remaining_distance(), 0.5f);
    EXPECT_EQ(still->destPoint, 1);  // 0.5 away: not there yet
    // With no points the patrol must leave the agent without a path and the index alone, since
    // wrapping by a count of zero is undefined.
    EXPECT_FALSE(idle->get_component<NavAgent>()->has_path());
    EXPECT_EQ(idle->destPoint, 0);
    // This agent starts 0.2 from its point, so it counts as arrived, and (0 + 1) % 1 is 0 again.
    EXPECT_EQ(single->destPoint, 0);  // keeps re-issuing its one point
    EXPECT_NEAR(single->get_component<NavAgent>()->destination().x, 5.2f, 0.05f);

    // There are two points, so 7 is out of range. The call falls back to point 0, issues it and
    // steps on, which is why the index ends at 1 and not 0.
    still->destPoint = 7;  // bad scene data: logged, starts again at 0
    LogCapture log;
    still->GotoNextPoint();
    EXPECT_TRUE(log.contains("outside"));
    EXPECT_EQ(still->destPoint, 1);
}

// One marker hops by a timer in game time, the other when it is told an index, and both use the
// same three points.
TEST_F(PathsTest, MarkersHopOnTimeOrOnDemandAndWaitThroughAPause) {
    UpdatePath *hop = nullptr, *lone = nullptr;
    ManualPathSetter* manual = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& m = e.create_object("Marker");
        hop = m.add_component<UpdatePath>();
        hop->WaitTime = 1.f;
        hop->Targets = {&point(e, {0.f, 0.f, 0.f}), &point(e, {3.f, 0.f, 0.f}), &point(e, {3.f, 0.f, 4.f})};
        GameObject& l = e.create_object("Lone");
        lone = l.add_component<UpdatePath>();
        lone->WaitTime = 0.5f;
        lone->Targets = {&point(e, {9.f, 0.f, 0.f})};
        manual = e.create_object("Manual").add_component<ManualPathSetter>();
        manual->Targets = hop->Targets;
    });
    seconds(0.9f);
    EXPECT_EQ(hop->transform().position(), Vec3(0.f));
    // This brings the clock to 1.1 s, just past the 1 s wait. The marker goes to index 1, so index
    // 0 is not visited first.
    seconds(0.2f);
    EXPECT_EQ(hop->transform().position(), Vec3(3.f, 0.f, 0.f));  // the point after the start index
    EXPECT_EQ(lone->transform().position(), Vec3(9.f, 0.f, 0.f));
    // Moving the marker away by hand makes the next hop visible, since its single target is where
    // it already stood.
    lone->transform().set_position(Vec3(0.f));
    seconds(0.5f);
    EXPECT_EQ(lone->transform().position(), Vec3(9.f, 0.f, 0.f));  // one target: hops to it again
    // Five seconds of frames at scale 0 must not use up any of the wait, or the index would have
    // moved on from 1.
    engine.time().set_time_scale(0.f);
    seconds(5.f);
    EXPECT_EQ(hop->CurrentIndex, 1);
    engine.time().set_time_scale(1.f);
    // About 1.6 s of game time had passed before the pause, so these 2 s reach 3.6 s and take in
    // the hops at 2 s and 3 s.
    seconds(2.f);
    EXPECT_EQ(hop->CurrentIndex, 0);  // 2, then wrapped
    // One distance for each neighbouring pair: from (0, 0, 0) to (3, 0, 0) is 3, and on to (3, 0,
    // 4) is 4. The way back from the last point to the first is not included, so three targets
    // give two entries.
    hop->CalculateDistances();
    EXPECT_EQ(hop->Distances, (std::vector<float>{3.f, 4.f}));

    manual->SetNewPath(2);
    EXPECT_EQ(manual->transform().position(), Vec3(3.f, 0.f, 4.f));
    LogCapture log;
    // Three targets make 2 the last valid index. One past it is logged and the marker stays where
    // the call before put it.
    manual->SetNewPath(3);
    EXPECT_TRUE(log.contains("no target 3"));
    EXPECT_EQ(manual->transform().position(), Vec3(3.f, 0.f, 4.f));
}

// The pose and the key point switch on separate timers, so the test measures them separately and
// does not expect them to change together.
TEST_F(PathsTest, CoverCyclesAlternateTheKeyPointAndThePoseWithinTheirWindows) {
    DynamicCoverSwitch* cover = nullptr;
    Transform *hide = nullptr, *open = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& enemy = e.create_object("Enemy");
        auto* ai = enemy.add_component<AiBase>();
        cover = enemy.add_component<DynamicCoverSwitch>();
        cover->Target = ai;
        auto* anim = enemy.add_component<AnimationController>();
        // The smallest graph that serves here: a boolean named "Cover" for the cycle to set and
        // the test to read back, and one layer with a single plain state.
        auto graph = std::make_shared<AnimationGraph>();
        AnimationParameter flag;
        flag.name = "Cover";
        flag.type = ParameterType::boolean;
        graph->parameters.push_back(flag);
        AnimationLayer layer;
        layer.states.push_back(AnimationState{});
        graph->layers.push_back(layer);
        anim->graph = graph;
        cover->anim = anim;
        cover->AnimationSwitch = true;
        cover->LocationSwitch = true;
        hide = &point(e, {1.f, 0.f, 0.f});
        open = &point(e, {2.f, 0.f, 0.f});
        cover->CoverLocation = hide;
        cover->UnCoverLocation = open;
    });
    AiBase* ai = cover->Target.get();
    // Sample every 0.1 s for a minute and measure each stretch of the pose and of the key point.
    std::vector<float> pose_on, pose_off, at_cover;
    bool was = false;
    const Transform* place = nullptr;
    float since_pose = 0.f, since_place = 0.f, first_on = -1.f;
    // 600 steps of 6 frames make 60 s. Sampling every 0.1 s can misjudge a stretch by about one
    // step, which is why the limits below are a little wider than whole seconds.
    for (int step = 1; step <= 600; ++step) {
        frames(6);
        since_pose += 0.1f;
        since_place += 0.1f;
        const bool now = cover->InCover;
        EXPECT_EQ(cover->anim->get_bool("Cover"), now);
        if (now != was) {
            // The time up to the first change is the starting delay and not a full stretch out of
            // cover, so it is kept apart from pose_off.
            if (first_on < 0.f) first_on = step * 0.1f;
            else (was ? pose_on : pose_off).push_back(since_pose);
            since_pose = 0.f;
            was = now;
        }
        if (ai->keyPoint.get() != place) {
            // The stretch is stored when the point being left is the cover. The first key point
            // follows the null start value, so it begins a measurement without storing one.
            if (place == hide) at_cover.push_back(since_place);
            place = ai->keyPoint.get();
            since_place = 0.f;
        }
    }
    EXPECT_GE(first_on, 0.5f);
    EXPECT_LE(first_on, 2.1f);
    // Without a minimum count, an empty list would let the loops below pass unchecked. With
    // stretches of up to about 8 s and 10 s, a minute has room for three even at the slowest.
    ASSERT_GE(pose_on.size(), 3u);
    for (float s : pose_on) EXPECT_TRUE(s >= 3.95f && s <= 8.15f) << s;
    for (float s : pose_off) EXPECT_TRUE(s >= 5.95f && s <= 10.15f) << s;
    ASSERT_GE(at_cover.size(), 3u);
    for (float s : at_cover) EXPECT_TRUE(s >= 3.95f && s <= 8.15f) << s;

    const bool frozen = cover->InCover;
    // The pause is longer than the longest stretch allowed above, so a cycle running on real time
    // would have had to switch during it.
    engine.time().set_time_scale(0.f);
    seconds(30.f);
    EXPECT_EQ(cover->InCover, frozen);
}

// The captain starts with another member, so a size of 1 holding the new one shows that the list
// was replaced and not added to.
TEST_F(PathsTest, TheSquadSetterReplacesTheCaptainsMembers) {
    SquadCaptain* captain = nullptr;
    SquadFollower* kept = nullptr;
    load([&](Scene&, Engine& e) {
        captain = e.create_object("Captain").add_component<SquadCaptain>();
        captain->squadMembers = {e.create_object("Old").add_component<SquadFollower>()};
        kept = e.create_object("New").add_component<SquadFollower>();
        auto* setter = e.create_object("Setter").add_component<SquadMemberSetter>();
        setter->captain = captain;
        setter->squadMembers = {kept};
    });
    ASSERT_EQ(captain->squadMembers.size(), 1u);
    EXPECT_EQ(captain->squadMembers[0].get(), kept);
}

// Locations and rotations are paired by index, and a rotation holds yaw in x and pitch in y: index
// 1 gives yaw -45 and pitch -20.
TEST_F(PathsTest, MovingThePlayerSetsThePlaceAndTheView) {
    MovePlayerTo* mover = nullptr;
    LookController* look = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& player = e.create_object("Player");
        auto* pm = player.add_component<PlayerMover>();
        look = player.add_component<LookController>();
        mover = e.create_object("Mover").add_component<MovePlayerTo>();
        mover->PlayerScript = pm;
        mover->TargetLocations = {&point(e, {4.f, 0.f, 2.f}), &point(e, {-3.f, 1.f, 0.f})};
        mover->TargetRotation = {Vec2(90.f, 10.f), Vec2(-45.f, -20.f)};
    });
    Transform& body = look->transform();
    mover->MoveToTransformWithLook(1);
    EXPECT_EQ(body.position(), Vec3(-3.f, 1.f, 0.f));
    EXPECT_FLOAT_EQ(look->yaw, -45.f);
    EXPECT_FLOAT_EQ(look->pitch, -20.f);
    mover->MoveToTransform(0);  // always level and straight ahead
    EXPECT_EQ(body.position(), Vec3(4.f, 0.f, 2.f));
    EXPECT_FLOAT_EQ(look->yaw, 0.f);
    EXPECT_FLOAT_EQ(look->pitch, 0.f);
    // LookAtTransform takes its index from CurrentIndex and turns the view without moving the
    // body, so the place from the move before must still hold.
    mover->CurrentIndex = 0;
    mover->LookAtTransform();
    EXPECT_FLOAT_EQ(look->yaw, 90.f);
    EXPECT_EQ(body.position(), Vec3(4.f, 0.f, 2.f));

    LogCapture log;
    // An index past the end and a negative one are both logged and change nothing: the place is
    // still that of location 0, and the yaw is still the 90 set just before.
    mover->MoveToTransformWithLook(5);
    mover->LookAt(-1);
    EXPECT_TRUE(log.contains("no location 5"));
    EXPECT_TRUE(log.contains("no view -1"));
    EXPECT_EQ(body.position(), Vec3(4.f, 0.f, 2.f));
    EXPECT_FLOAT_EQ(look->yaw, 90.f);
}

}  // namespace
