#include "game/effects/shuffle_text.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(ShuffleText, "ShuffleText");

void ShuffleText::on_enable() {
    DoShuffle();
    for (const Ref<GameObject>& o : ObjectsToDisable)
        if (GameObject* obj = o.get()) obj->set_active(false);
}

// Without lines the text stays as it is; the chain goes on so lines set later are picked up.
void ShuffleText::DoShuffle() {
    if (!Msgs.empty()) {
        const int i = random::range(0, static_cast<int>(Msgs.size()));
        if (Text* label = text.get()) label->set_text(Msgs[static_cast<std::size_t>(i)]);
    }
    invoke("DoShuffle", ChangeTime);
}

}  // namespace vt::game
