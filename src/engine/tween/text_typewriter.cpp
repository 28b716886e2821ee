#include "engine/tween/text_typewriter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace vt {

VT_COMPONENT(TextTypewriter, "TextTypewriter");

Text* TextTypewriter::target() const {
    if (Text* t = label.get()) return t;
    return get_component<Text>();
}

void TextTypewriter::type(std::string_view text) {
    Text* t = target();
    if (!t) {
        logf("'{}': the typewriter has no label to type into", game_object().name());
        return;
    }
    full_.assign(text.data(), text.size());
    total_ = visible_length(full_, t->rich_text);
    elapsed_ = 0;
    typing_ = true;
    t->set_text(full_);
    shown_ = total_ + 1;  // forces the first write
    show(0);
}

void TextTypewriter::skip() {
    if (!typing_) return;
    show(total_);
    // Cleared before the callback runs, so the callback may call type() to start the next text.
    typing_ = false;
    if (on_complete) on_complete();
}

void TextTypewriter::show(std::size_t characters) {
    if (characters == shown_) return;
    shown_ = characters;
    // The whole text stays on the label, laid out as it will end: only the characters typed so far
    // are drawn, so a word never starts on one line and jumps to the next.
    if (Text* t = target()) t->set_shown_characters(shown_ >= total_ ? -1 : static_cast<long>(shown_));
}

void TextTypewriter::update() {
    if (!typing_) return;
    elapsed_ += vt::time().delta_time();
    std::size_t want = total_;
    if (characters_per_second > 0) {
        // The slack keeps a character from slipping a frame on float rounding.
        const double due = std::floor(elapsed_ * characters_per_second + 1e-6);
        want = static_cast<std::size_t>(std::min(due, static_cast<double>(total_)));
    }
    show(want);
    // An empty text also completes here, at the first update after type().
    if (shown_ >= total_) skip();
}

}  // namespace vt
