#pragma once
// A route of checkpoints for the player to walk. The current target is lit in HighlightedColor and
// the next one in NormalColor; _DistanceShow reads the distance to the current target in whole
// metres ("37m"). Closer than the checkpoint's CompletionDistance (the distance truncated first,
// so 4.9 m counts against 5 and 5.0 m does not), the target is hidden, its clip plays once and,
// WaitTime seconds of game time later, its Action runs and the route moves on by one. Reaching
// the last checkpoint hides it, sets Done, empties the read-out and raises OnComplete, once.
//
// Start indices outside the route, missing targets or a missing player are data faults: a log
// line, and the step that needs them is skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_source.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/scene_event.h"
#include "engine/ui/text.h"
#include "engine/reflect/context_menu.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

struct CheckpointData {
    std::string Name;
    Ref<Transform> Target;
    std::string ObjectiveText;
    std::int32_t CompletionDistance = 0;  // metres
    std::int32_t WaitTime = 0;            // seconds
    std::shared_ptr<const SoundClip> Clip;
    SceneEvent Action;
};
BOOST_DESCRIBE_STRUCT(CheckpointData, (), (Name, Target, ObjectiveText, CompletionDistance, WaitTime, Clip, Action))

class MapManager : public ZU::ZU_Behaviour {
public:
    static constexpr std::string_view kNamePrefix = "CheckPoint ";
    static constexpr ContextMenuEntry kContextMenu[] = {{"Fetch Targets", "UpdateTargets"},
                                                        {"Set Name", "UpdateNames"},
                                                        {"Batch Objective", "ObjectiveBatch"},
                                                        {"Batch Completion", "ObjectiveCompletion"},
                                                        {"Batch Clip", "ObjectiveClip"}};

    Ref<Transform> _player;
    Ref<Text> _DistanceShow;
    Ref<Text> Objective;
    Ref<SoundSource> audioSource;
    Ref<Text> CurrentTargetName;
    std::int32_t CurrentPath = 0;
    std::vector<CheckpointData> CheckPoints;
    SceneEvent OnComplete;
    Color RadiusColor{1.f, 1.f, 0.f, 1.f};
    std::int32_t DistanceLeft = 0;
    std::int32_t TotalPaths = 0;
    bool Done = false;
    bool drawWaypoints = true;
    std::string BatchObjectiveText;
    std::int32_t BatchCompletionDistance = 0;
    std::shared_ptr<const SoundClip> BatchClip;
    Color NormalColor{1.f, 1.f, 1.f, 1.f};
    Color HighlightedColor{1.f, 0.8f, 0.f, 1.f};

    // The scene's route (its GlobalRefrence), searched for once when none is cached or the cached
    // one is gone. nullptr when the scene has none.
    static MapManager* Instance();

    // --- the route ---
    void ReachedAtLocation();
    void PerformAction();

    // --- designer tools ---
    void UpdateTargets();        // checkpoint i's target = child i of this object
    void UpdateNames();          // "CheckPoint i", and the target object named i
    void ObjectiveBatch();       // BatchObjectiveText into every checkpoint
    void ObjectiveCompletion();  // BatchCompletionDistance into every checkpoint
    void ObjectiveClip();        // BatchClip into every checkpoint

    void awake() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(MapManager, (ZU::ZU_Behaviour),
                         (_player, _DistanceShow, Objective, audioSource, CurrentTargetName, CurrentPath, CheckPoints,
                          OnComplete, RadiusColor, DistanceLeft, TotalPaths, Done, drawWaypoints, BatchObjectiveText,
                          BatchCompletionDistance, BatchClip, NormalColor, HighlightedColor, ReachedAtLocation,
                          PerformAction, UpdateTargets, UpdateNames, ObjectiveBatch, ObjectiveCompletion,
                          ObjectiveClip),
                         (), ())

private:
    bool on_route(int index) const { return index >= 0 && index < static_cast<int>(CheckPoints.size()); }
    // Shows checkpoint `index`'s target in `colour`; outside the route or without a target, nothing.
    void light(int index, const Color& colour);
    void hide(int index);
    void report_once(std::string_view problem);

    std::string readout_;
    bool reported_ = false;
};

}  // namespace vt::game
