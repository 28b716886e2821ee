/*
 * Leads the player along a list of checkpoints, one current at a time. late_update measures the
 * distance to the current one each frame, refreshes the readout and calls ReachedAtLocation when
 * the player is close enough. That either schedules PerformAction after the checkpoint's wait,
 * which raises its action and moves CurrentPath on, or finishes the route at the last one. The
 * methods at the end are bulk edits of the checkpoint list.
 */
#include "game/objectives/map_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/clip_field.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"
#include "engine/render/particle_system.h"
#include "engine/ui/number_text.h"

namespace vt::game {

VT_COMPONENT(MapManager, "MapManager");
VT_CONTEXT_MENU(MapManager);

namespace {

constexpr std::size_t kReadoutRoom = 16;  // "2147483647m"

int truncated_metres(float d) {
    constexpr int kMost = std::numeric_limits<int>::max();
    // Written as a negation so that NaN, which fails every ordered comparison, also gives 0.
    if (!(d >= 0.f)) return 0;
    // The largest int rounds up to 2147483648 as a float, so a distance below it fits the cast;
    // 12.9 becomes 12.
    return d < static_cast<float>(kMost) ? static_cast<int>(d) : kMost;
}

}  // namespace

MapManager* MapManager::Instance() { return SceneSingleton<MapManager>::instance(); }

void MapManager::report_once(std::string_view problem) {
    // One flag serves every problem: late_update would otherwise log each frame, and after the
    // first report a different one stays silent.
    if (reported_) return;
    reported_ = true;
    logf("'{}': {}", game_object().name(), problem);
}

void MapManager::awake() {
    readout_.reserve(kReadoutRoom);
    Done = false;
    TotalPaths = static_cast<std::int32_t>(CheckPoints.size());
    if (!on_route(CurrentPath)) {
        report_once(fmt::format("the route has {} checkpoints and starts at {}; it stays idle", TotalPaths, CurrentPath));
        return;
    }
    light(CurrentPath, HighlightedColor);
    light(CurrentPath + 1, NormalColor);
}

void MapManager::light(int index, const Color& colour) {
    if (!on_route(index)) return;
    Transform* target = CheckPoints[static_cast<std::size_t>(index)].Target.get();
    if (!target) return;
    target->game_object().set_active(true);
    if (ParticleSystem* effect = target->game_object().get_component_in_children<ParticleSystem>(true))
        effect->start_color = colour;
}

void MapManager::hide(int index) {
    if (!on_route(index)) return;
    if (Transform* target = CheckPoints[static_cast<std::size_t>(index)].Target.get())
        target->game_object().set_active(false);
}

void MapManager::late_update() {
    if (!on_route(CurrentPath)) return;
    const Transform* player = _player.get();
    const Transform* target = CheckPoints[static_cast<std::size_t>(CurrentPath)].Target.get();
    if (!player || !target) {
        report_once(!player ? "no player to measure the route from" : "a checkpoint without a target");
        return;
    }
    DistanceLeft = truncated_metres(glm::distance(player->position(), target->position()));
    if (Text* label = _DistanceShow.get()) {
        readout_.clear();
        if (!Done) {
            append_number_text(readout_, static_cast<int>(DistanceLeft));
            readout_ += 'm';
        }
        // The label is set only when the text differs, so frames within the same whole metre leave
        // it alone.
        if (label->text() != readout_) label->set_text(readout_);
    }
    // DistanceLeft is already cut to whole metres: with a CompletionDistance of 5, 5.0 m is not
    // reached and 4.9 m, held as 4, is. A CompletionDistance of 0 is never met.
    if (DistanceLeft < CheckPoints[static_cast<std::size_t>(CurrentPath)].CompletionDistance) ReachedAtLocation();
}

void MapManager::ReachedAtLocation() {
    if (!on_route(CurrentPath)) return;
    CheckpointData& point = CheckPoints[static_cast<std::size_t>(CurrentPath)];
    if (CurrentPath < TotalPaths - 1) {
        // CurrentPath does not move until PerformAction runs, so late_update can call this again
        // on frames during the wait. The check for a pending call stops the clip and the timer
        // from starting over.
        if (is_invoking("PerformAction")) return;
        hide(CurrentPath);
        if (point.Clip)
            if (SoundSource* source = audioSource.get()) source->play_one_shot(point.Clip);
        invoke("PerformAction", static_cast<float>(std::max(point.WaitTime, 0)));
        return;
    }
    if (Done) return;
    // Set before the event, so later frames cannot raise it again, and the readout goes blank.
    Done = true;
    hide(CurrentPath);
    OnComplete.invoke();
}

void MapManager::PerformAction() {
    if (!on_route(CurrentPath) || CurrentPath >= TotalPaths - 1) {
        logf("'{}': PerformAction at checkpoint {} of {}: no checkpoint to move on to", game_object().name(), CurrentPath,
             TotalPaths);
        return;
    }
    // The action is raised while CurrentPath still names the checkpoint just reached. With 4
    // checkpoints, leaving index 2 highlights 3, and light ignores index 4 as off the route.
    CheckPoints[static_cast<std::size_t>(CurrentPath)].Action.invoke();
    CurrentPath += 1;
    light(CurrentPath, HighlightedColor);
    light(CurrentPath + 1, NormalColor);
}

void MapManager::UpdateTargets() {
    const Transform& own = transform();
    const int children = own.child_count();
    for (int i = 0; i < static_cast<int>(CheckPoints.size()); ++i) {
        // With 5 checkpoints and 3 children, indices 0 to 2 are paired, and 3 and 4 keep the
        // targets they had.
        if (i >= children) {
            logf("'{}': {} checkpoints but {} children; the rest keep their targets", game_object().name(),
                 CheckPoints.size(), children);
            return;
        }
        CheckPoints[static_cast<std::size_t>(i)].Target = own.children()[static_cast<std::size_t>(i)];
    }
}

void MapManager::UpdateNames() {
    for (std::size_t i = 0; i < CheckPoints.size(); ++i) {
        CheckPoints[i].Name = std::string(kNamePrefix) + std::to_string(i);
        if (Transform* target = CheckPoints[i].Target.get()) target->game_object().set_name(std::to_string(i));
    }
}

void MapManager::ObjectiveBatch() {
    for (CheckpointData& c : CheckPoints) c.ObjectiveText = BatchObjectiveText;
}

void MapManager::ObjectiveCompletion() {
    for (CheckpointData& c : CheckPoints) c.CompletionDistance = BatchCompletionDistance;
}

void MapManager::ObjectiveClip() {
    for (CheckpointData& c : CheckPoints) c.Clip = BatchClip;
}

}  // namespace vt::game
