/*
 * Steps animation controllers through a small weapon graph and checks which state they are in and
 * how far it has played. Helper functions build states and transitions, weapon_graph joins them
 * into one layer, and the fixture puts a new graph on a new object for each test. Most tests set
 * parameters first and then run frames, because a transition is taken during a frame and not when
 * its parameter is set. Tests that need odd data, curves or events change their own graph before
 * assigning it to a controller.
 */
#include "engine/animation/animation_controller.h"

#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

// The clip gets a length but no curves or events, so such a state only measures time. Tests that
// need a pose or an event add it to the clip afterwards.
AnimationState state(std::string name, float length, bool loop, float speed = 1) {
    AnimationState s;
    s.name = std::move(name);
    s.clip.name = s.name;
    s.clip.length = length;
    s.clip.loop = loop;
    s.speed = speed;
    return s;
}

// A transition taken when its conditions hold, with no exit time set here. can_restart lets it
// lead into the state that is already playing.
AnimationTransition on(int from, int to, std::vector<TransitionCondition> conditions, bool can_restart = false) {
    AnimationTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.can_restart = can_restart;
    return t;
}

// A transition taken by time alone. The exit time is in normalised time, so 1 means the state has
// played through once, whatever its length.
AnimationTransition after(int from, int to, float exit_time) {
    AnimationTransition t;
    t.from = from;
    t.to = to;
    t.has_exit_time = true;
    t.exit_time = exit_time;
    return t;
}

// These are indexes into the layer's list of states, so their order must match the order in which
// weapon_graph lists them.
enum { kIdle, kFire, kReload, kAim };

// A weapon's controller: fire from anywhere, reload from idle, aim while a boolean holds; fire and
// reload go back to idle when they have played.
std::shared_ptr<AnimationGraph> weapon_graph() {
    // Each call builds a separate graph, so a test can change its own without touching the one the
    // fixture assigned.
    auto g = std::make_shared<AnimationGraph>();
    g->parameters = {{"Fire", ParameterType::trigger, 0},
                     {"Reload", ParameterType::trigger, 0},
                     {"Aiming", ParameterType::boolean, 0},
                     {"Speed", ParameterType::floating, 0},
                     {"Mode", ParameterType::integer, 0}};
    AnimationLayer base;
    base.name = "Base";
    // With steps of 0.125 s, Idle and Aim advance by 0.125 a frame and Fire by 0.25. Reload is 2
    // long but plays at speed 2, so it also advances by 0.125. The expected times in the tests
    // follow from these rates.
    base.states = {state("Idle", 1, true), state("Fire", 0.5f, false), state("Reload", 2, false, 2),
                   state("Aim", 1, true)};
    // The six transitions have indexes 0 to 5, and the messages expected for bad data count on
    // from there. Only the one into Fire may restart its state, which lets a second shot cut off
    // the first.
    base.transitions = {on(AnimationTransition::kAnyState, kFire, {{"Fire", ConditionMode::is_set, 0}}, true),
                        after(kFire, kIdle, 1),
                        on(kIdle, kReload, {{"Reload", ConditionMode::is_set, 0}}),
                        after(kReload, kIdle, 1),
                        on(kIdle, kAim, {{"Aiming", ConditionMode::is_set, 0}, {"Mode", ConditionMode::equals, 2}}),
                        on(kAim, kIdle, {{"Aiming", ConditionMode::is_clear, 0}})};
    g->layers.push_back(std::move(base));
    return g;
}

class ControllerTest : public test::EngineTest {
protected:
    ControllerTest() {
        dt = 0.125;  // exact in binary: normalised times come out exact
        anim = engine.create_object("weapon").add_component<AnimationController>();
        anim->graph = weapon_graph();
    }
    AnimationController* anim = nullptr;
};

// Counts the events that reach it. The clips name the operation by a string, so ping has to be
// registered under that name first.
class Pinged : public Behaviour {
public:
    int pings = 0;
    void ping() { ++pings; }
};

}  // namespace

TEST_F(ControllerTest, TriggersFireTransitionsAndAreUsedUp) {
    // No frame has run yet: having a graph is enough for the controller to count as initialised
    // and to report its starting state.
    EXPECT_TRUE(anim->initialized());
    EXPECT_EQ(anim->state_name(), "Idle");
    anim->set_trigger("Fire");
    EXPECT_TRUE(anim->get_bool("Fire"));
    frames(1);
    EXPECT_EQ(anim->state_name(), "Fire");
    // The frame that enters a state does not also advance it, so the new state starts at exactly
    // 0.
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0);
    EXPECT_FALSE(anim->get_bool("Fire"));  // used up

    // A trigger no transition of the current state tests waits until one does.
    anim->set_trigger("Reload");
    // Three frames at 0.25 each give 0.75. The waiting Reload trigger changes nothing, since only
    // Idle has a transition that tests it.
    frames(3);
    EXPECT_EQ(anim->state_name(), "Fire");
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0.75f);
    anim->set_trigger("Fire");  // restarts the shot
    frames(1);
    EXPECT_EQ(anim->state_name(), "Fire");
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0);
    frames(4);  // played once: exit time 1, back to idle
    EXPECT_EQ(anim->state_name(), "Idle");
    EXPECT_TRUE(anim->get_bool("Reload"));
    // Returning to Idle and leaving it for Reload take separate frames, even though the trigger
    // was already set.
    frames(1);
    EXPECT_EQ(anim->state_name(), "Reload");
    EXPECT_FALSE(anim->get_bool("Reload"));
    anim->reset_trigger("Fire");
}

TEST_F(ControllerTest, NormalisedTimeFollowsFrameTimeAndSpeeds) {
    frames(3);
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0.375f);
    // Thirteen frames of 0.125 in all: one full loop and 0.625 of the next.
    frames(10);  // a looping state counts its loops
    EXPECT_FLOAT_EQ(anim->normalized_time(), 1.625f);
    anim->play("Reload", 0, 0.25f);  // length 2, state speed 2
    anim->speed = 0.5f;
    // Both speeds multiply: 2 × 0.125 s × 2 × 0.5 is 0.25 s of a clip 2 long, so 0.125 is added to
    // the starting 0.25.
    frames(2);
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0.375f);
    // The length is the clip's own and is not shortened by the state's speed or the controller's.
    EXPECT_FLOAT_EQ(anim->state_length(), 2);

    engine.time().set_time_scale(0);
    frames(4);
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0.375f);
    engine.time().set_time_scale(1);
    anim->set_enabled(false);  // stands still, parameters still settable
    anim->set_bool("Aiming", true);
    frames(4);
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0.375f);
    EXPECT_TRUE(anim->get_bool("Aiming"));
    anim->set_enabled(true);
    anim->speed = 1;
    frames(5);  // 0.375 + 5 × 0.125 × 2 ÷ 2 = 1: back to idle with nothing left over
    EXPECT_EQ(anim->state_name(), "Idle");
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0);
}

TEST_F(ControllerTest, ConditionsOnBooleansAndNumbersMustAllHold) {
    anim->set_bool("Aiming", true);
    frames(2);
    EXPECT_EQ(anim->state_name(), "Idle");  // Mode is not 2 yet
    anim->set_integer("Mode", 2);
    frames(1);
    EXPECT_EQ(anim->state_name(), "Aim");
    EXPECT_EQ(anim->get_integer("Mode"), 2);
    frames(3);
    EXPECT_EQ(anim->state_name(), "Aim");  // no restart while the boolean holds
    EXPECT_FLOAT_EQ(anim->normalized_time(), 0.375f);
    anim->set_bool("Aiming", false);
    frames(1);
    EXPECT_EQ(anim->state_name(), "Idle");
}

TEST_F(ControllerTest, UnknownParametersAndMissingGraphsAreAcceptedSilently) {
    LogCapture cap;
    anim->set_trigger("Melee");
    anim->set_bool("Fire", true);  // a trigger, not a boolean
    anim->set_float("Mode", 3);    // an integer, not a float
    anim->set_float("Nothing", 1, 0.2f, 0.1f);
    // A set of the wrong type is dropped, not converted, so both parameters keep their starting
    // values.
    EXPECT_EQ(anim->get_integer("Mode"), 0);
    EXPECT_FALSE(anim->get_bool("Fire"));
    frames(2);
    EXPECT_EQ(anim->state_name(), "Idle");

    // A controller with no graph answers with neutral values and can still be stepped. The capture
    // covers the whole test, so this part must be silent too.
    auto* bare = engine.create_object("bare").add_component<AnimationController>();
    bare->set_trigger("Fire");
    EXPECT_FALSE(bare->initialized());
    EXPECT_EQ(bare->normalized_time(), 0);
    EXPECT_EQ(bare->state_name(), "");
    frames(1);
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(ControllerTest, DampedFloatStepsLikeTheSmoothingFunction) {
    // The reference keeps its own velocity between steps. The two can only stay equal if the
    // controller also remembers a velocity for the parameter from call to call.
    float reference = 0, velocity = 0;
    for (int i = 0; i < 40; ++i) {
        anim->set_float("Speed", 3, 0.5f, 0.1f);  // a fixed step, not the frame time
        reference = smooth_damp(reference, 3, velocity, 0.5f, 0.1f);
        ASSERT_FLOAT_EQ(anim->get_float("Speed"), reference) << i;
        ASSERT_LE(anim->get_float("Speed"), 3.0f);
    }
    EXPECT_NEAR(anim->get_float("Speed"), 3, 0.01);
    anim->set_float("Speed", -1);  // an undamped set lands at once
    EXPECT_FLOAT_EQ(anim->get_float("Speed"), -1);
    // A smoothing time of 0 lands at once, like the set without damping.
    anim->set_float("Speed", 2, 0, 0.1f);
    EXPECT_FLOAT_EQ(anim->get_float("Speed"), 2);
}

TEST_F(ControllerTest, BadGraphDataIsReportedOnceAndLeftOut) {
    auto g = weapon_graph();
    AnimationLayer& base = g->layers[0];
    // The layer has states 0 to 3, so 7 is out of range and the controller starts in state 0
    // instead.
    base.default_state = 7;
    // This transition has no conditions and leaves the starting state, so it would show quickly if
    // it were kept. The frames run below confirm that the controller stays in Idle.
    base.transitions.push_back(on(kIdle, 9, {}));
    base.transitions.push_back(on(kIdle, kAim, {{"Sprint", ConditionMode::is_set, 0}}));
    LogCapture cap;
    anim->graph = g;
    EXPECT_EQ(anim->state_name(), "Idle");
    EXPECT_TRUE(cap.contains("'weapon': animation layer 'Base' starts in state 7, which it does not have"));
    EXPECT_TRUE(cap.contains("'weapon': animation transition 6 of layer 'Base' links states 0 and 9"));
    EXPECT_TRUE(cap.contains("'weapon': animation transition 7 of layer 'Base' tests 'Sprint', which is not a parameter"));
    // One line for each of the three mistakes, all reported before any frame has run.
    EXPECT_EQ(cap.lines().size(), 3u);
    frames(3);
    EXPECT_EQ(anim->state_name(), "Idle");
    EXPECT_EQ(anim->normalized_time(4), 0);
    EXPECT_TRUE(cap.contains("'weapon': the animation graph has no layer 4"));
    anim->play("Sprint");
    EXPECT_TRUE(cap.contains("'weapon': animation layer 'Base' has no state 'Sprint'"));
}

TEST_F(ControllerTest, StateClipsPoseTheObjectAndSendTheirEvents) {
    register_operation<&Pinged::ping>("Ping");
    auto g = weapon_graph();
    AnimationClip& idle = g->layers[0].states[kIdle].clip;
    idle.curves.push_back({"", AnimatedProperty::local_euler_angles, {{0, {0, 0, 0}}, {1, {0, 80, 0}}}});
    idle.events.push_back({0.5f, "Ping", {}});
    anim->graph = g;
    auto* pinged = anim->game_object().add_component<Pinged>();
    frames(2);
    // Two frames reach 0.25 of a turn from 0 to 80 degrees, which is 20.
    EXPECT_NEAR(anim->transform().local_euler_angles().y, 20, 1e-3);
    EXPECT_EQ(pinged->pings, 0);
    frames(2);  // reaches 0.5
    EXPECT_EQ(pinged->pings, 1);
    // Twelve frames make 1.5 loops. The event at 0.5 has been passed a second time, and the pose
    // is back at half of 80 degrees.
    frames(8);  // once more per loop
    EXPECT_EQ(pinged->pings, 2);
    EXPECT_NEAR(anim->transform().local_euler_angles().y, 40, 1e-3);

    // A copy starts from the graph's beginning with parameters of its own.
    anim->set_bool("Aiming", true);
    GameObject* copy = engine.instantiate(anim->game_object());
    auto* other = copy->get_component<AnimationController>();
    ASSERT_NE(other, anim);
    EXPECT_FALSE(other->get_bool("Aiming"));
    EXPECT_FLOAT_EQ(other->normalized_time(), 0);
    // The original and its copy are counted separately, although they came from one object.
    EXPECT_EQ(AnimationSystem::ensure(engine).active_count(), 2u);
}

TEST_F(ControllerTest, SteadyFramesDoNotAllocate) {
    register_operation<&Pinged::ping>("Ping");
    auto g = weapon_graph();
    AnimationClip& fire = g->layers[0].states[kFire].clip;
    fire.curves.push_back({"", AnimatedProperty::local_position, {{0, {0, 0, 0}}, {0.5f, {0, 0, -0.1f}}}});
    fire.events.push_back({0.25f, "Ping", {}});
    std::vector<AnimationController*> all;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = engine.create_object("gun");
        o.add_component<Pinged>();
        auto* c = o.add_component<AnimationController>();
        c->graph = g;
        all.push_back(c);
    }
    // One frame of mixed use: triggers, booleans and damped floats are set on all the controllers
    // before the frame is stepped. Firing on each third frame gives a shot two steps of 0.125 s
    // before it restarts, just enough to reach the event at 0.25.
    auto play = [&](int frame) {
        for (AnimationController* c : all) {
            if (frame % 3 == 0) c->set_trigger("Fire");
            c->set_bool("Aiming", frame % 7 < 3);
            c->set_float("Speed", static_cast<float>(frame % 5), 0.2f, 0.1f);
            if (c->normalized_time() > 0.65f) c->set_integer("Mode", frame % 3);
        }
        frames(1);
    };
    // Warm-up: whatever is allocated once, on first use, falls into these 30 frames. The 60 frames
    // after them must not allocate at all.
    for (int f = 0; f < 30; ++f) play(f);
    const std::uint64_t before = vt::allocation_count();
    for (int f = 30; f < 90; ++f) play(f);
    EXPECT_EQ(vt::allocation_count(), before);
    // Shows that the counted frames did real work: the shots played far enough to send their
    // events.
    EXPECT_GT(all[0]->game_object().get_component<Pinged>()->pings, 10);
}
