// Every map of the build list for every mission that plays on it: the scene loads and plays ten
// seconds of game time without a line in the log, the listed targets exist on the navigation mesh,
// the player stands on the ground and the counter shows the mission's total.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_agent.h"
#include "engine/reflect/build_list.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include <cmath>

#include "engine/audio/sound_source.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_group.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "framework/combat/impact_effects.h"
#include "framework/input_state.h"
#include "framework/player_footsteps.h"
#include "framework/look_controller.h"
#include "framework/player_mover.h"
#include "framework/player_walker.h"
#include "game/enemies/done_cctv_player_detection.h"
#include "game/gameplay/enemy_count_manager.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/mode_manager.h"
#include "game/menu/menu_manager.h"
#include "game/menu/trainer_main_menu.h"
#include "game/weapons/gun_table.h"
#include "game/objectives/cam_transition.h"
#include "game/objectives/door_manager.h"
#include "game/objectives/new_tutorial_update.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

class MissionContentTest : public vt::test::EngineTest {
protected:
    // An object by its path from a root object of the scene ("Mission/HUD").
    GameObject* at(std::string_view path) const { return vt::test::object_at(engine, path); }
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }
    // Campaign level `level` in its map, played two frames in.
    void start_campaign(int level, int scene) {
        store().set_string(keys::TutorialDone, keys::Done);
        store().set_int(keys::Mode, 0);
        store().set_int(keys::CurrentLevel, level);
        engine.load_scene_now(scene);
        frames(2);
    }
    // The menu of a player past the tutorial, one frame in.
    const MenuManager* open_menu() {
        store().set_string(keys::Tutorial, keys::Done);
        store().set_string(keys::TutorialDone, keys::Done);
        engine.load_scene_now(1);
        frames(1);
        return engine.find_object_of_type<MenuManager>();
    }
    // The log's lines other than the scene loads.
    static std::string unexpected_lines(const LogCapture& log) {
        std::string lines;
        for (const std::string& line : log.lines())
            if (line.find("loaded") == std::string::npos) lines += line + "\n";
        return lines;
    }
    void SetUp() override {
        set_store(Store::open_in_memory());
        dt = 0.05;
        engine.set_build_list(scene_build_list(find_content_dir()));
    }
};

struct Mission {
    const char* name;
    Mode mode;
    std::string_view key;
    int value;
    int scene;
    int weather;
    int quality;
    const char* counter_path;  // the counter whose targets the mission lists
    bool counter_shown;
};

TEST_F(MissionContentTest, EveryMissionLoadsAndPlaysCleanly) {
    const Mission missions[] = {
        {"campaign 1", Mode::Campaign, keys::CurrentLevel, 1, 2, 0, 1, "Mission/Stats", true},
        {"campaign 2", Mode::Campaign, keys::CurrentLevel, 2, 3, 1, 0, "Mission/Stats", true},
        {"campaign 3", Mode::Campaign, keys::CurrentLevel, 3, 4, 1, 1, "Mission/Stats", true},
        {"campaign 4", Mode::Campaign, keys::CurrentLevel, 4, 4, 2, 1, "Mission/Stats", true},
        {"campaign 5 on map 2", Mode::Campaign, keys::CurrentLevel, 5, 2, 1, 1, "Mission/Stats", true},
        {"campaign 6", Mode::Campaign, keys::CurrentLevel, 6, 3, 0, 0, "Mission/Stats", true},
        {"challenge 0", Mode::Challenge, keys::CurrentChallenge, 0, 2, 0, 1, "Challenge/Targets/Counter", false},
        {"challenge 2", Mode::Challenge, keys::CurrentChallenge, 2, 4, 1, 0, "Challenge/Targets/Counter", false},
        {"zombie 1", Mode::Zombie, keys::CurrentZombieLevel, 0, 2, 2, 1, "Survival/Wave 1/Counter", false},
        {"zombie 5", Mode::Zombie, keys::CurrentZombieLevel, 4, 3, 2, 0, "Survival/Wave 5/Counter", false},
        {"zombie 9", Mode::Zombie, keys::CurrentZombieLevel, 8, 4, 2, 1, "Survival/Wave 9/Counter", false},
        {"still 1", Mode::Still, keys::CurrentStillLevel, 1, 6, 1, 1, "Still Missions/Still 1/Counter", true},
        {"still 8", Mode::Still, keys::CurrentStillLevel, 8, 5, 0, 1, "Still Missions/Still 8/Counter", true},
    };
    for (const Mission& m : missions) {
        SCOPED_TRACE(m.name);
        store().delete_all();
        store().set_string(keys::TutorialDone, keys::Done);
        store().set_int(keys::Mode, static_cast<int>(m.mode));
        store().set_int(m.key, m.value);
        store().set_int(keys::CurrentWeather, m.weather);
        store().set_int(keys::Quality, m.quality);
        LogCapture log;
        engine.load_scene_now(m.scene);
        // The challenge and zombie content starts from the objective panel's button.
        if (m.mode == Mode::Challenge || m.mode == Mode::Zombie) {
            GameObject* start = at("Mission/UI/Objective Panel/Start");
            ASSERT_NE(start, nullptr);
            frames(1);
            at("Mission/Modes")->send_message("ChallengeHandler");
        }
        frames(200);
        EXPECT_EQ(unexpected_lines(log), "");

        GameObject* host = at(m.counter_path);
        ASSERT_NE(host, nullptr);
        const auto* counter = host->get_component<EnemyCountManager>();
        ASSERT_NE(counter, nullptr);
        EXPECT_GT(counter->TotalEnemyToKill, 0);
        for (const Ref<GameObject>& target : counter->AllEnemy) target->set_active(true);  // a wave's later ones too
        frames(2);
        for (const Ref<GameObject>& target : counter->AllEnemy) {
            ASSERT_TRUE(target);
            const auto* agent = target->get_component<NavAgent>();
            ASSERT_NE(agent, nullptr) << target->name();
            // one that came into the crosshair may have fallen to the gun's aid already
            if (const auto* health = target->get_component<AiHealth>(); health && health->dead()) continue;
            EXPECT_TRUE(agent->is_on_nav_mesh()) << target->name();
        }
        const auto* walker = engine.find_object_of_type<PlayerWalker>();
        ASSERT_NE(walker, nullptr);
        EXPECT_TRUE(walker->grounded);
        // The map's ambient loop plays, and a weather's own layer only with that weather.
        const auto* ambience = at("Ambience")->get_component<SoundSource>();
        EXPECT_TRUE(ambience->is_playing() && ambience->loop);
        for (const char* group : {"Snow Props", "Zombie Props"}) {
            const GameObject* layer = at(std::string(group) + "/Ambience");
            if (layer && layer->active_in_hierarchy()) {
                EXPECT_TRUE(layer->get_component<SoundSource>()->is_playing()) << group;
            }
        }
        if (m.counter_shown) {
            const Text* shown = at("Mission/HUD/Enemy Counter/Count")->get_component<Text>();
            const std::string total = std::to_string(counter->TotalEnemyToKill);
            EXPECT_EQ(shown->text(), std::to_string(counter->TotalEnemyToKill - counter->CurrentlyKilled) + "/" + total);
        }
    }
}

}  // namespace

namespace {

// Campaign level 1 on its map, its targets downed one by one by the player's shots: the counter
// counts down, the mission completes one second after the last, pays and unlocks level 2.
TEST_F(MissionContentTest, CampaignLevelOneIsWonByDowningItsTargets) {
    store().set_string(keys::TutorialDone, keys::Done);
    store().set_int(keys::Mode, 0);
    store().set_int(keys::CurrentLevel, 1);
    store().set_int(keys::Coins, 0);
    engine.load_scene_now(2);
    frames(2);
    auto* counter = at("Mission/Stats")->get_component<EnemyCountManager>();
    ASSERT_EQ(counter->TotalEnemyToKill, 5);
    std::vector<AiHitBox*> boxes;
    for (const Ref<GameObject>& target : counter->AllEnemy) {
        std::vector<AiHitBox*> of_target;
        target->get_components_in_children(of_target);
        ASSERT_FALSE(of_target.empty()) << target->name();
        boxes.push_back(of_target.front());
    }
    for (AiHitBox* box : boxes) {
        for (int shot = 0; shot < 20 && !box->enemy_health()->dead(); ++shot) box->DamageByPlayer(40.f);
        frames(1);
    }
    EXPECT_EQ(counter->CurrentlyKilled, 5);
    EXPECT_FALSE(store().has_key("Level2"));
    seconds(3);  // a killing head hit slows time for a moment: the second of game time takes longer
    EXPECT_TRUE(GamePlayManager::Instance()->IsCompleted);
    EXPECT_EQ(store().get_string("Level2"), "Done");
    EXPECT_GT(store().get_int(keys::Coins), 0);
}

}  // namespace

namespace {

// The player of campaign level 1, placed in front of a target and holding the fire button as the
// on-screen control does: the gun's shots reach the target's hit boxes.
TEST_F(MissionContentTest, HeldFireOnTheOnScreenButtonDownsATargetInFront) {
    store().set_string(keys::TutorialDone, keys::Done);
    store().set_int(keys::Mode, 0);
    store().set_int(keys::CurrentLevel, 1);
    engine.load_scene_now(2);
    frames(5);
    GameObject* target = at("LevelMode/Target 1");
    ASSERT_NE(target, nullptr);
    auto* health = target->get_component<AiHealth>();
    const float before = health->hit_points();
    auto* mover = engine.find_object_of_type<PlayerMover>();
    auto* input = engine.find_object_of_type<InputState>();
    ASSERT_TRUE(mover && input);
    const Vec3 at_target = target->transform().position();
    mover->MovePlayer(at_target + Vec3(0.f, 0.1f, -5.f), 0.f, -6.f);
    frames(20);  // the gun's ready time after the scene starts
    auto* look = engine.find_object_of_type<LookController>();
    const Transform* eye = &Camera::main()->transform();
    for (int i = 0; i < 600 && !health->dead(); ++i) {  // taps: the pistol fires once per press
        const Vec3 to = target->transform().position() + Vec3(0.f, 1.2f, 0.f) - eye->position();
        look->SetLook(glm::degrees(std::atan2(to.x, to.z)),
                      glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z))));
        if (i % 4 < 2) input->hold_touch(PlayerAction::fire);
        frames(1);
    }
    EXPECT_LT(health->hit_points(), before);
    EXPECT_TRUE(health->dead());
}

}  // namespace

namespace {

// Challenge 2 on map 4 (five head hits) and zombie mission 1 on map 2 (a wave brought in kill by
// kill): each completes through its own rule and pays its flat reward once.
TEST_F(MissionContentTest, AChallengeAndAZombieMissionCompleteByTheirRules) {
    struct Case {
        const char* name;
        Mode mode;
        std::string_view key;
        int value, scene;
        const char* unlock;
    } cases[] = {{"challenge 2", Mode::Challenge, keys::CurrentChallenge, 2, 4, "Challenge3"},
                 {"zombie 1", Mode::Zombie, keys::CurrentZombieLevel, 0, 2, "ZombieLevel2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().delete_all();
        store().set_string(keys::TutorialDone, keys::Done);
        store().set_int(keys::Mode, static_cast<int>(c.mode));
        store().set_int(c.key, c.value);
        store().set_int(keys::Coins, 0);
        engine.load_scene_now(c.scene);
        frames(1);
        at("Mission/Modes")->send_message("ChallengeHandler");  // the objective panel's start button
        frames(1);
        const char* counter_path = c.mode == Mode::Challenge ? "Challenge/Targets/Counter" : "Survival/Wave 1/Counter";
        auto* counter = at(counter_path)->get_component<EnemyCountManager>();
        ASSERT_NE(counter, nullptr);
        if (c.mode == Mode::Challenge) {
            // head hits on the first target until the fifth completes the challenge
            std::vector<AiHitBox*> boxes;
            counter->AllEnemy.front()->get_components_in_children(boxes);
            AiHitBox* head = nullptr;
            for (AiHitBox* b : boxes)
                if (b->isHeadBox) head = b;
            ASSERT_NE(head, nullptr);
            for (int i = 0; i < 4; ++i) head->DamageByPlayer(1.f);
            EXPECT_FALSE(GamePlayManager::Instance()->IsCompleted);
            head->DamageByPlayer(1.f);
        } else {
            // each kill brings the next zombie in 2 to 5 seconds later
            for (const Ref<GameObject>& zombie : counter->AllEnemy) {
                for (int wait = 0; wait < 200 && !zombie->active_in_hierarchy(); ++wait) frames(1);
                ASSERT_TRUE(zombie->active_in_hierarchy()) << zombie->name();
                std::vector<AiHitBox*> boxes;
                zombie->get_components_in_children(boxes);
                for (int shot = 0; shot < 40 && !boxes.front()->enemy_health()->dead(); ++shot) boxes.front()->Damage(50.f);
                frames(1);
            }
            seconds(3);
        }
        EXPECT_TRUE(GamePlayManager::Instance()->IsCompleted);
        EXPECT_EQ(store().get_string(c.unlock), "Done");
        EXPECT_EQ(store().get_int(keys::Coins), 1000);
    }
}

}  // namespace

namespace {

// Campaign level 3 on map 4: the guard hut's door slides open under the player's gaze, the camera
// switch inside offers its button while looked at, the security camera that spots the player on the
// approach raises its alarm 3 s later (the alarm squad comes out, the siren plays), and the switch
// button turns the camera off.
TEST_F(MissionContentTest, CampaignLevelThreeHasAGazeDoorAndASecurityCameraWithItsAlarm) {
    LogCapture log;
    start_campaign(3, 4);
    auto* mover = engine.find_object_of_type<PlayerMover>();
    ASSERT_NE(mover, nullptr);

    GameObject* button = at("LevelMode/Level Group 0/Switch UI/Switch Off");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->active_self());

    GameObject* squad = at("LevelMode/Level Group 0/Alarm Squad");
    auto* cctv = at("LevelMode/Level Group 0/Security Camera")->get_component<DoneCCTVPlayerDetection>();
    ASSERT_TRUE(squad && cctv);
    mover->MovePlayer({14.f, 0.1f, -17.f}, 45.f, 0.f);  // on the approach, inside the camera's sweep
    for (int i = 0; i < 200 && !cctv->PlayerDetected; ++i) frames(1);
    ASSERT_TRUE(cctv->PlayerDetected);
    EXPECT_FALSE(squad->active_self());
    seconds(3.2);
    EXPECT_TRUE(squad->active_self());
    const SoundSource* siren = at("LevelMode/Level Group 0/Security Camera/Alarm")->get_component<SoundSource>();
    EXPECT_TRUE(siren->is_playing());

    auto* door = at("Guard Hut/Door")->get_component<DoorManager>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->IsClosed);
    mover->MovePlayer({-15.f, 0.1f, -36.f}, 270.f, 0.f);  // before the door, looking at it
    seconds(2.5);
    EXPECT_FALSE(door->IsClosed);
    EXPECT_NEAR(glm::distance(door->transform().position(), door->EndValue), 0.f, 0.01f);

    mover->MovePlayer({-19.5f, 0.1f, -36.f}, 270.f, 0.f);  // inside, facing the switch
    frames(3);
    EXPECT_TRUE(button->active_self());

    button->get_component<Button>()->press();
    EXPECT_FALSE(cctv->IsCamWorking);
    EXPECT_FALSE(siren->is_playing());
    EXPECT_EQ(unexpected_lines(log), "");
}

// Campaign level 4 on map 4 opens with a fly-over of the yard half a second in: the view and the
// crosshair are the fly-over's for its two legs and come back to the player after.
TEST_F(MissionContentTest, CampaignLevelFourOpensWithAFlyOverThatHandsTheViewBack) {
    LogCapture log;
    start_campaign(4, 4);
    auto* mover = engine.find_object_of_type<PlayerMover>();
    auto* fly = at("LevelMode/Level Group 1/Fly-over")->get_component<CamTransition>();
    const UiGroup* cross = at("Mission/HUD/Cross Group")->get_component<UiGroup>();
    ASSERT_TRUE(mover && fly && cross);
    EXPECT_FALSE(mover->cinema_on());  // the player and the gun in hand take the view first
    seconds(0.6);
    EXPECT_TRUE(mover->cinema_on());
    EXPECT_EQ(cross->alpha(), 0.f);
    seconds(2 * fly->Time + 0.5);
    EXPECT_FALSE(mover->cinema_on());
    EXPECT_EQ(cross->alpha(), 1.f);
    EXPECT_NEAR(glm::distance(fly->transform().position(), fly->EndValue), 0.f, 0.01f);
    EXPECT_EQ(unexpected_lines(log), "");
}

}  // namespace

namespace {

// Map 2 entered before the tutorial was ever done: the first campaign level's tutorial is stepped
// by the player's own actions (walk ahead, look at the board, reach the first checkpoint, whose
// fly-over takes the view, then shoot the straggler at the route's end); done, it writes the
// tutorial keys and goes on to the loading scene.
TEST_F(MissionContentTest, BeforeTheTutorialWasDoneMapTwoPlaysItThroughToTheLoadingScene) {
    LogCapture log;
    engine.load_scene_now(2);
    frames(2);
    auto* tutorial = at("Tutorial Run/Tutorial")->get_component<NewTutorialUpdate>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(at("LevelMode")->active_self());  // no mission on the tutorial run
    auto* mover = engine.find_object_of_type<PlayerMover>();
    const auto step_done = [&](int next) {
        seconds(4.5);
        EXPECT_EQ(tutorial->CurrentIndex, next);
    };
    mover->MovePlayer({0.f, 0.1f, -34.f}, 0.f, 0.f);  // through the walk trigger
    step_done(1);
    mover->MovePlayer({0.f, 0.1f, -36.f}, 90.f, 0.f);  // turned to the board on the right
    frames(2);
    step_done(2);
    mover->MovePlayer({0.f, 0.1f, -24.f}, 0.f, 0.f);  // the first checkpoint
    seconds(1.5);
    EXPECT_TRUE(mover->cinema_on());  // its fly-over
    step_done(3);
    seconds(3);
    EXPECT_FALSE(mover->cinema_on());
    GameObject* straggler = at("Tutorial Run/Training Target");
    EXPECT_FALSE(straggler->active_self());
    mover->MovePlayer({-3.f, 0.1f, -12.f}, 0.f, 0.f);
    seconds(1.5);
    mover->MovePlayer({2.f, 0.1f, -2.f}, 0.f, 0.f);
    seconds(1.5);
    ASSERT_TRUE(straggler->active_self());
    std::vector<AiHitBox*> boxes;
    straggler->get_components_in_children(boxes);
    ASSERT_FALSE(boxes.empty());
    for (int shot = 0; shot < 40 && !boxes.front()->enemy_health()->dead(); ++shot) boxes.front()->Damage(50.f);
    seconds(4.5);
    EXPECT_TRUE(tutorial->completed());
    EXPECT_EQ(store().get_string(keys::TutorialDone), "Done");
    EXPECT_EQ(unexpected_lines(log), "");
    seconds(3);
    EXPECT_EQ(engine.active_scene_index(), 0);
}

}  // namespace

namespace {

// The first whole number a text states, or -1.
int first_number(std::string_view text) {
    const auto at = text.find_first_of("0123456789");
    if (at == std::string_view::npos) return -1;
    int n = 0;
    for (std::size_t i = at; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

// Every mission of every family, started as the menu starts it: the briefing's number is what the
// mission counts to its end (the listed targets, or the challenge's rule), and it names the rule;
// a challenge's card and a challenge's or zombie mission's objective in the map say the same.
TEST_F(MissionContentTest, EveryBriefingStatesTheNumberAndRuleItsMissionEndsBy) {
    const MenuManager* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> campaign = menu->Objectives, challenges = menu->ChallengeObjectives,
                                   still = menu->StillObjectives, zombie = menu->ZombieObjectives;
    ASSERT_EQ(menu->Challenges.size() + 1, challenges.size());
    for (std::size_t c = 0; c < challenges.size(); ++c) {
        const GameObject* card = c == 0 ? at("Canvas/Panels/Challenge Panel/Challenges/Challenge 0")
                                        : &menu->Challenges[c - 1]->game_object();
        ASSERT_NE(card, nullptr) << c;
        const Transform* detail = card->transform().find("Detail");
        ASSERT_NE(detail, nullptr) << c;
        EXPECT_EQ(detail->game_object().get_component<Text>()->text(), challenges[c]) << "the card of challenge " << c;
    }

    struct Family {
        Mode mode;
        std::string_view key;
        const std::vector<std::string>* briefings;
    };
    const Family families[] = {{Mode::Campaign, keys::CurrentLevel, &campaign},
                               {Mode::Challenge, keys::CurrentChallenge, &challenges},
                               {Mode::Still, keys::CurrentStillLevel, &still},
                               {Mode::Zombie, keys::CurrentZombieLevel, &zombie}};
    constexpr int kChallengeScene[] = {2, 3, 4, 3, 2, 4, 4, 2, 3, 2};
    for (const Family& f : families) {
        for (int i = 0; i < static_cast<int>(f.briefings->size()); ++i) {
            const std::string& briefing = (*f.briefings)[static_cast<std::size_t>(i)];
            const int n = f.mode == Mode::Challenge ? i : i + 1;  // the number on the menu's button
            SCOPED_TRACE(testing::Message() << static_cast<int>(f.mode) << ":" << n << " \"" << briefing << "\"");
            int scene = 0, stored = n;
            std::string counter;
            switch (f.mode) {
                case Mode::Campaign:
                    scene = n == 1 ? 2 : n == 2 || n == 6 ? 3 : 4;
                    counter = "Mission/Stats";
                    break;
                case Mode::Challenge:
                    scene = kChallengeScene[n];
                    counter = "Challenge/Targets/Counter";
                    break;
                case Mode::Still:
                    scene = n % 2 == 1 && n <= 15 ? 6 : 5;
                    counter = "Still Missions/Still " + std::to_string(n) + "/Counter";
                    break;
                case Mode::Zombie:
                    scene = n % 3 == 1 ? 2 : n % 3 == 2 ? 3 : 4;
                    stored = n - 1;
                    counter = "Survival/Wave " + std::to_string(n) + "/Counter";
                    break;
            }
            store().set_int(keys::Mode, static_cast<int>(f.mode));
            store().set_int(f.key, stored);
            engine.load_scene_now(scene);
            frames(1);
            // A challenge's and a zombie mission's content starts from the objective panel's button.
            if (f.mode == Mode::Challenge || f.mode == Mode::Zombie) {
                at("Mission/Modes")->send_message("ChallengeHandler");
                frames(1);
            }
            const GameObject* host = at(counter);
            ASSERT_NE(host, nullptr) << counter;
            const int targets = host->get_component<EnemyCountManager>()->TotalEnemyToKill;
            ASSERT_GT(targets, 0);

            // What ends the mission: the challenge rules of the game, else every listed target.
            int needed = targets;
            std::string rule = "eliminate all " + std::to_string(targets);
            if (f.mode == Mode::Campaign || f.mode == Mode::Still) rule = std::to_string(targets);
            if (f.mode == Mode::Zombie) rule = "all " + std::to_string(targets) + " zombies";
            if (f.mode == Mode::Challenge) {
                switch (n) {
                    case 0: needed = 3; rule = "3 head shots"; break;
                    case 1: needed = 3; rule = "3 kills from 15 metres or more"; break;
                    case 2: needed = 5; rule = "5 head shots"; break;
                    case 4: needed = 1; rule = "1 head shot"; break;
                    case 6: needed = 7; rule = "7 head shots"; break;
                    default: break;
                }
            }
            EXPECT_EQ(first_number(briefing), needed);
            std::string lower = briefing;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_NE(lower.find(rule), std::string::npos) << "the rule: " << rule;
            if (f.mode == Mode::Challenge || f.mode == Mode::Zombie) {
                const auto* modes = at("Mission/Modes")->get_component<ModeManager>();
                for (const Ref<Text>& label : {modes->Objective, modes->ObjectiveInGame}) {
                    ASSERT_TRUE(label);
                    EXPECT_EQ(label->text(), briefing) << "the objective in the map";
                }
            }
        }
    }
}

}  // namespace

namespace {

// A first start of the real game: the splash, then the menu, which leads to the tutorial in
// campaign level 1's map; skipped, it goes on through the loading scene to the menu, which now
// stays. The settings' replay leads to the tutorial again.
TEST_F(MissionContentTest, AFirstStartLeadsToTheTutorialAndItsSkipToTheMenuAndTheReplayBackToIt) {
    LogCapture log;
    engine.load_scene_now(0);
    seconds(5.2);
    frames(2);
    EXPECT_TRUE(log.contains("scene 1 \"Menu\" loaded"));
    ASSERT_EQ(engine.active_scene_index(), 2);
    auto* tutorial = at("Tutorial Run/Tutorial")->get_component<NewTutorialUpdate>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->TutorialPanel->active_in_hierarchy());
    EXPECT_FALSE(at("LevelMode")->active_self());
    tutorial->Skip();
    frames(2);
    ASSERT_EQ(engine.active_scene_index(), 0);
    seconds(5.2);
    ASSERT_EQ(engine.active_scene_index(), 1);
    frames(3);
    ASSERT_EQ(engine.active_scene_index(), 1);
    EXPECT_EQ(store().get_string(keys::TutorialDone), "Done");

    at("Menu")->send_message("ShowTutorial");
    frames(4);
    ASSERT_EQ(engine.active_scene_index(), 2);
    frames(2);
    EXPECT_TRUE(at("Tutorial Run/Tutorial")->get_component<NewTutorialUpdate>()->TutorialPanel->active_in_hierarchy());
}

}  // namespace

namespace {

// The menu's check of the gun before a still mission: the reach it asks for covers every still
// mission's targets from where the player stands, the starting pistol falls short of it, the
// rifle of the shop's still-mission step reaches it, and the ranges are the gun table's.
TEST_F(MissionContentTest, TheStillMissionsReachCoversEveryTargetAndTheShopsStepLeadsToAGunThatWins) {
    const MenuManager* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    const float reach = menu->StillMissionReach;
    const std::vector<float> ranges = menu->GunRanges;
    const std::size_t missions = menu->StillObjectives.size();
    Problems problems;
    const std::vector<GunRow> guns = load_gun_table(find_content_dir(), problems);
    ASSERT_EQ(ranges.size(), guns.size());
    for (std::size_t g = 0; g < guns.size(); ++g) EXPECT_FLOAT_EQ(ranges[g], guns[g].range) << guns[g].name;
    EXPECT_LT(ranges[0], reach) << "the starting pistol";
    EXPECT_GE(ranges[TrainerMainMenu::kSniperGun], reach) << "the shop's still-mission rifle";

    float farthest = 0.f;
    for (std::size_t s = 1; s <= missions; ++s) {
        SCOPED_TRACE(s);
        store().set_int(keys::Mode, static_cast<int>(Mode::Still));
        store().set_int(keys::CurrentStillLevel, static_cast<int>(s));
        engine.load_scene_now(s % 2 == 1 ? 6 : 5);
        frames(2);
        const auto* counter = at("Still Missions/Still " + std::to_string(s) + "/Counter")->get_component<EnemyCountManager>();
        const Vec3 eye = engine.find_object_of_type<PlayerWalker>()->transform().position();
        for (const Ref<GameObject>& target : counter->AllEnemy) {
            const float d = glm::length(target->transform().position() - eye);
            EXPECT_LE(d, reach) << target->name();
            farthest = std::max(farthest, d);
        }
    }
    std::printf("the farthest still-mission target: %.1f m\n", farthest);
}

}  // namespace

namespace {

// Every solid, drawn surface of the maps carries the tag of what it is drawn as, and the player's
// footsteps and the impacts both have a row for it: none falls back to the hard-ground default
// unnoticed. The ground is tagged by the weather: snow, the forest's grass, the zombie night's mud.
TEST_F(MissionContentTest, EverySurfaceOfTheMapsHasATagTheFootstepsAndTheImpactsKnow) {
    for (const int scene : {2, 3, 4, 5, 6}) {
        for (const auto& [weather, ground] : {std::pair{0, "Snow"}, {1, "Grass"}, {2, "Dirt"}}) {
            SCOPED_TRACE(testing::Message() << "scene " << scene << " weather " << weather);
            store().delete_all();
            store().set_string(keys::TutorialDone, keys::Done);
            store().set_int(keys::Mode, static_cast<int>(Mode::Campaign));
            store().set_int(keys::CurrentLevel, 1);
            store().set_int(keys::CurrentWeather, weather);
            engine.load_scene_now(scene);
            frames(1);
            const auto* steps = engine.find_object_of_type<PlayerFootsteps>();
            const auto* impacts = engine.find_object_of_type<ImpactEffects>(true);
            ASSERT_NE(steps, nullptr);
            ASSERT_NE(impacts, nullptr);
            auto heard = [&](const std::string& tag) {
                return std::any_of(steps->surfaces.begin(), steps->surfaces.end(),
                                   [&](const PlayerFootsteps::Surface& s) { return s.tag == tag; });
            };
            auto struck = [&](const std::string& tag) {
                return std::any_of(impacts->surfaces.begin(), impacts->surfaces.end(),
                                   [&](const ImpactEffects::SurfaceEffect& s) { return s.tag == tag; });
            };
            EXPECT_EQ(at("Ground")->tag(), ground);
            std::vector<Collider*> colliders;
            engine.find_objects_of_type(colliders);
            int surfaces = 0;
            for (const Collider* c : colliders) {
                const GameObject& o = c->game_object();
                // The world as drawn: not volumes, moving bodies (shells, pieces, thrown things),
                // enemies or the player's own.
                if (c->is_trigger() || c->attached_rigid_body() || !o.get_component<Renderer>() ||
                    o.get_component_in_parent<AiHealth>() ||
                    o.get_component_in_parent<PlayerWalker>() || o.get_component_in_parent<AiHitBox>())
                    continue;
                ++surfaces;
                EXPECT_TRUE(heard(o.tag()) && struck(o.tag())) << o.name() << " is tagged '" << o.tag() << "'";
            }
            EXPECT_GT(surfaces, 5);
        }
    }
}

}  // namespace
