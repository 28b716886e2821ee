/*
 * Keeps a label's scramble animation going by letting Actual start a tween and then schedule
 * itself again.
 */
#include "game/effects/cash_scrub.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/number_text.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(CashScrub, "CashScrub");

void CashScrub::awake() {
    Target = get_component<Text>();
    Actual();
}

void CashScrub::Actual() {
    if (Text* label = Target.get())
        tweens().text(*label, number_text(store().get_int(keys::Coins, kDefaultCoins)), kAnimation, TextScramble::all,
                      true);
    // The delay equals the tween's length, so runs follow one another without overlapping.
    invoke("Actual", kAnimation);
}

}  // namespace vt::game
