/*
 * Slides a door between its two end positions by chaining two position tweens through the middle
 * one. OpenDoor, OpenDoorManual and CloseDoor share move_via_middle and differ in the second leg
 * they pass and in how they treat IsClosed. Each starts the movement before the sound, so a door
 * without a clip still moves.
 */
#include "game/objectives/door_manager.h"

#include <memory>
#include <utility>

#include "engine/audio/sound_library.h"
#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"
#include "engine/tween/tween_system.h"
#include "game/progress/global_reference_manager.h"

namespace vt::game {

VT_COMPONENT(DoorManager, "DoorManager");
VT_CONTEXT_MENU(DoorManager);
ZU_EDITOR_ATTRIBUTES(DoorManager);

const ZU::ZU_EditorAttributes& DoorManager::EditorAttributes() {
    static const ZU::ZU_EditorAttributes table{
        {ZU::ZU_ClassHeaderAttribute("Door Manager",
                                     "Slides the door start -> mid -> end when opened and back when closed; "
                                     "Fetch Start/Mid/End store the door's current position.")},
        {}};
    return table;
}

void DoorManager::on_enable() {
    game_object().set_layer(kGazeLayer);
    InitStart();
}

void DoorManager::InitStart() { transform().set_position(StartValue); }

void DoorManager::move_via_middle(void (DoorManager::*second_leg)()) {
    // The Ref lets the callback find out that the door is gone. With legs of one second, opening
    // hands in MoveToEnd and the door arrives after two.
    Ref<DoorManager> self(this);
    tweens().position(transform(), MidValue, kLegSeconds).on_complete([self, second_leg] {
        if (DoorManager* door = self.get()) (door->*second_leg)();
    });
}

void DoorManager::OpenDoor() {
    if (!IsClosed) return;
    // Cleared as the movement starts, not when it ends, so that repeated gaze calls neither
    // restart the tween nor replay the sound.
    IsClosed = false;
    move_via_middle(&DoorManager::MoveToEnd);
    PlaySound();
}

void DoorManager::OpenDoorManual() {
    move_via_middle(&DoorManager::MoveToEnd);
    PlaySound();
    Action.invoke();
}

void DoorManager::CloseDoor() {
    // Setting the flag lets the next OpenDoor through again.
    IsClosed = true;
    move_via_middle(&DoorManager::MoveToStart);
    PlaySound();
}

void DoorManager::MoveToEnd() { tweens().position(transform(), EndValue, kLegSeconds); }
void DoorManager::MoveToStart() { tweens().position(transform(), StartValue, kLegSeconds); }

void DoorManager::PlaySound() {
    SoundSource* source = get_component<SoundSource>();
    const GlobalRefrenceManager* shared = GlobalRefrenceManager::Instance();
    // A missing manager and an unset clip both end as a null clip, so one check below covers them
    // along with a missing source.
    std::shared_ptr<const SoundClip> clip = shared && !shared->DoorOpenClose.empty() ? audio::sound_clip(shared->DoorOpenClose.name) : nullptr;
    if (!source || !clip) {
        logf("'{}': the door sound needs a sound source on the door and the scene's DoorOpenClose clip",
             game_object().name());
        return;
    }
    source->play_one_shot(std::move(clip));
}

void DoorManager::FetchStartValue() { StartValue = transform().position(); }
void DoorManager::FetchMidValue() { MidValue = transform().position(); }
void DoorManager::FetchEndValue() { EndValue = transform().position(); }

}  // namespace vt::game
