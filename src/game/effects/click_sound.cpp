/*
 * Connects a button's click list to the click clip held by the menu manager.
 */
#include "game/effects/click_sound.h"

#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/button.h"
#include "game/menu/menu_manager.h"

namespace vt::game {

VT_COMPONENT(ClickSound, "ClickSound");

void ClickSound::awake() {
    Button* button = get_component<Button>();
    if (!button) return;
    // The callback holds a Ref instead of a bare pointer and resolves it on each click, doing
    // nothing if the component is gone.
    Ref<ClickSound> self(this);
    button->on_click.add([self] {
        if (ClickSound* c = self.get()) c->Play();
    });
}

void ClickSound::Play() {
    const MenuManager* menu = MenuManager::Instance();
    if (!menu || !menu->ClickSource || !menu->ClickSound) return;
    menu->ClickSource->play_one_shot(menu->ClickSound);
}

}  // namespace vt::game
