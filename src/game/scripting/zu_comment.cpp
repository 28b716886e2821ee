/*
 * Registers the component with a table of one class header, whose two-argument form also shows the
 * text as a help box.
 */
#include "game/scripting/zu_comment.h"

#include "engine/reflect/component_registration.h"

namespace vt::game::ZU {

VT_COMPONENT(ZU_Comment, "ZU_Comment");
ZU_EDITOR_ATTRIBUTES(ZU_Comment);

const ZU_EditorAttributes& ZU_Comment::EditorAttributes() {
    static const ZU_EditorAttributes table{
        {ZU_ClassHeaderAttribute("Comment", "Notes for the designers; nothing here runs in the game.")}, {}};
    return table;
}

}  // namespace vt::game::ZU
