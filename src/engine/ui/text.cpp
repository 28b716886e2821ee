/*
 * Registers the label component and cuts its text to the characters shown so far.
 */
#include "engine/ui/text.h"

#include "engine/reflect/component_registration.h"
#include "engine/ui/rich_text.h"

namespace vt {

VT_COMPONENT(Text, "Text");
VT_PROPERTIES(Text, (text, text, set_text));

// The view points into text_ and does not outlast the next set_text().
std::string_view Text::shown_text() const {
    if (shown_characters_ < 0) return text_;
    return std::string_view(text_).substr(0, prefix_bytes(text_, static_cast<std::size_t>(shown_characters_), rich_text));
}

}  // namespace vt
