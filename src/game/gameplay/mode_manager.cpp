/*
 * Reads the stored mode when the scene's object is created and switches on the matching objects,
 * texts and icon. ChallengeHandler() is a separate second step that switches on the selected
 * content and the in-game interface. Both read the store afresh instead of sharing a remembered
 * mode. Empty references are skipped by the small helpers, so a scene may leave fields unset.
 */
#include "game/gameplay/mode_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/storage/store.h"
#include "game/gameplay/stats_controller.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(ModeManager, "ModeManager");

namespace {

void set_active(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->set_active(active);
}

void show(const Ref<CanvasGroupManager>& group) {
    if (CanvasGroupManager* g = group.get()) g->ActivateGroup();
}

// The entry of a designer array at a stored index, or nullptr with one log line.
template <class T>
const T* entry_at(const std::vector<T>& list, int index, const GameObject& owner, const char* list_name) {
    // The sign is tested before the cast, because a negative int would become a huge unsigned
    // value. With three entries, 2 is the last valid index and 3 is logged. The result points into
    // the array itself, so it must not outlive a resize.
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return &list[static_cast<std::size_t>(index)];
    logf("'{}': {} has no entry {} (it has {})", owner.name(), list_name, index, list.size());
    return nullptr;
}

}  // namespace

void ModeManager::awake() {
    Store& s = store();
    // Returns before the mode is read; start() tests the same key and then leaves Stats alone.
    if (!s.has_key(keys::TutorialDone)) {
        show(UI_1);
        show(UI_2);
        set_active(MovePlayer, true);
        return;
    }
    const int mode = s.get_int(keys::Mode, 0);
    if (mode == static_cast<int>(Mode::Campaign)) {
        set_active(LevelMode, true);
        set_active(EnemyCounter, true);
    } else if (mode == static_cast<int>(Mode::Challenge)) {
        set_active(Challenge, true);
        set_objective(Objectives, s.get_int(keys::CurrentChallenge, 0), "Objectives");
        set_active(ObjectivePanel, true);
        set_active(EnemyCounter, false);
    } else {
        // Reached by every mode other than campaign and challenge.
        set_active(EnemyCounter, false);
        set_active(Survival, true);
        // Used directly as a 0-based index: a stored 2 picks the third text and the third icon.
        // Each array is checked separately, so a missing icon does not hold back the text.
        const int zombie = s.get_int(keys::CurrentZombieLevel, 0);
        set_objective(ObjectivesZombie, zombie, "ObjectivesZombie");
        set_active(ObjectivePanel, true);
        if (const auto* icon = entry_at(Icons, zombie, game_object(), "Icons"))
            if (Image* display = IconDisplay.get()) display->sprite = *icon;
    }
}

void ModeManager::start() {
    if (store().has_key(keys::TutorialDone)) Stats = StatsController::Instance();
}

void ModeManager::ChallengeHandler() {
    Store& s = store();
    // Modes other than challenge, campaign included, look in Container. A missing entry skips only
    // the content; the interface below is still shown.
    if (s.get_int(keys::Mode, 0) == static_cast<int>(Mode::Challenge)) {
        if (const auto* content = entry_at(Challenges, s.get_int(keys::CurrentChallenge, 0), game_object(), "Challenges"))
            set_active(*content, true);
    } else if (const auto* content =
                   entry_at(Container, s.get_int(keys::CurrentZombieLevel, 0), game_object(), "Container")) {
        set_active(*content, true);
    }
    show(UICanvas);
    show(FPSUI);
    set_active(ChallengeHelperUI, true);
    Stats = StatsController::Instance();
}

void ModeManager::GetResultFromStats() {
    if (StatsController* stats = StatsController::Instance()) stats->ShowResults();
}

void ModeManager::set_objective(const std::vector<std::string>& texts, int index, const char* list_name) {
    const std::string* text = entry_at(texts, index, game_object(), list_name);
    // On a bad index both labels keep their present text.
    if (!text) return;
    if (Text* label = Objective.get()) label->set_text(*text);
    if (Text* label = ObjectiveInGame.get()) label->set_text(*text);
}

}  // namespace vt::game
