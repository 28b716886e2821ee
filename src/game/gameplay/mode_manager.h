#pragma once
// Sets a gameplay scene up for the chosen mode when it loads: the campaign content and the kill
// counter, a challenge with its objective text, or a survival (zombie) mission with its objective
// and icon; on the very first run ("TutorialDone" absent) only the tutorial's interface.
//
// Indices into Objectives, ObjectivesZombie, Icons, Challenges and Container come from the store:
// one outside its array is logged and that one step is skipped.
#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scripting/canvas_group_manager.h"
#include "game/gameplay/stats_controller.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class ModeManager : public ZU::ZU_Behaviour {
public:
    Ref<GameObject> LevelMode;
    Ref<GameObject> Challenge;
    Ref<GameObject> Survival;
    Ref<GameObject> EnemyCounter;
    Ref<CanvasGroupManager> UICanvas;
    Ref<CanvasGroupManager> FPSUI;
    Ref<GameObject> ChallengeHelperUI;
    std::vector<Ref<GameObject>> Challenges;
    std::vector<std::string> Objectives;
    Ref<Text> Objective;
    Ref<Text> ObjectiveInGame;
    Ref<GameObject> ObjectivePanel;
    Ref<Image> IconDisplay;
    std::vector<std::shared_ptr<Sprite>> Icons;
    std::vector<Ref<GameObject>> Container;
    std::vector<std::string> ObjectivesZombie;
    std::vector<std::shared_ptr<Sprite>> IconsZombie;
    Ref<StatsController> Stats;
    Ref<CanvasGroupManager> UI_1;
    Ref<CanvasGroupManager> UI_2;
    Ref<GameObject> MovePlayer;

    void ChallengeHandler();
    void GetResultFromStats();

    void awake() override;
    void start() override;

    BOOST_DESCRIBE_CLASS(ModeManager, (ZU::ZU_Behaviour),
                         (LevelMode, Challenge, Survival, EnemyCounter, UICanvas, FPSUI, ChallengeHelperUI, Challenges,
                          Objectives, Objective, ObjectiveInGame, ObjectivePanel, IconDisplay, Icons, Container,
                          ObjectivesZombie, IconsZombie, Stats, UI_1, UI_2, MovePlayer, ChallengeHandler,
                          GetResultFromStats),
                         (), ())

private:
    void set_objective(const std::vector<std::string>& texts, int index, const char* list_name);
};

}  // namespace vt::game
