/*
 * Caches the label once in awake(), then compares the numbers with those last shown in
 * late_update() and rewrites the label only on a difference. Without a label every method does
 * nothing.
 */
#include "framework/ammo_display.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"

namespace vt {

VT_COMPONENT(AmmoDisplay, "AmmoDisplay");

namespace {
constexpr std::size_t kTextRoom = 32;
}

void AmmoDisplay::awake() {
    text_ = get_component<Text>();
    if (!text_) logf("AmmoDisplay on '{}': no Text on the object; nothing is shown", game_object().name());
    else text_->reserve(kTextRoom);
}

void AmmoDisplay::SetTextEnabled(bool on) {
    if (text_) text_->set_enabled(on);
}

bool AmmoDisplay::text_enabled() const { return text_ && text_->enabled(); }

void AmmoDisplay::late_update() {
    if (!text_) return;
    const int mode = showMagazines ? 1 : 0;
    // shown_mode_ starts at -1, which matches neither mode, so the first pass writes the text
    // whatever the numbers are.
    if (firstNumber == shown_first_ && secondNumber == shown_second_ && mode == shown_mode_) return;
    shown_first_ = firstNumber;
    shown_second_ = secondNumber;
    shown_mode_ = mode;
    // Built in a buffer that keeps its room, then copied into the label's own storage.
    std::string& buffer = buffer_;
    // clear() keeps the capacity, so the reserve() below allocates at most on the first rebuild.
    buffer.clear();
    buffer.reserve(kTextRoom);
    append_number_text(buffer, firstNumber);
    if (showMagazines) {
        buffer.push_back('/');
        append_number_text(buffer, secondNumber);
    }
    text_->set_text(buffer);
}

}  // namespace vt
