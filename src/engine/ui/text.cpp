/*
 * Registers the Text component and its text property, written through set_text.
 */
#include "engine/ui/text.h"

#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(Text, "Text");
VT_PROPERTIES(Text, (text, text, set_text));

}  // namespace vt
