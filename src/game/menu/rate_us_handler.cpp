/*
 * Turns a star choice into one of two buttons, rating or feedback, and records in the store that
 * the prompt was answered. ClickedStarIndex picks the button; RateUSDone and EmailSendDone each
 * end the prompt and write the same done key.
 */
#include "game/menu/rate_us_handler.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/device/link_opener.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/menu/shown.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(RateUsHandler, "RateUsHandler");

namespace {


// Percent-encodes everything but the unreserved characters of a query value.
std::string query_value(std::string_view text) {
    std::string out;
    // Read as unsigned so that bytes above 127 format as two hex digits: a space becomes %20, a
    // two-byte UTF-8 letter two escapes.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain)
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

}  // namespace

std::string RateUsHandler::store_page(std::string_view package) {
    return fmt::format("{}?id={}", kStorePage, query_value(package));
}

void RateUsHandler::ClickedStarIndex(int star) {
    for (const Ref<GameObject>& s : StarsArray) set_shown(s, false);
    // Index 3 lights four stars. A negative index lights none and offers feedback.
    for (int i = 0; i <= star && i < static_cast<int>(StarsArray.size()); ++i)
        set_shown(StarsArray[static_cast<std::size_t>(i)], true);
    const bool rating = star >= kFirstRatingStar;
    set_shown(RateUsButton, rating);
    set_shown(FeedBackButton, !rating);
}

void RateUsHandler::RateUSDone() {
    (void)device::open_link(store_page(device::package_identifier()));
    store().set_string(keys::RateUsDone, keys::Done);
    // Hides the parent, whereas EmailSendDone hides only its own object.
    if (Transform* prompt = transform().parent()) prompt->game_object().set_active(false);
}

void RateUsHandler::EmailSendDone() {
    game_object().set_active(false);
    store().set_string(keys::RateUsDone, keys::Done);
}

void RateUsHandler::Setplayerpref() { store().set_int(keys::Rated, 1); }

}  // namespace vt::game
