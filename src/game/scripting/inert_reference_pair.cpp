/*
 * Registers the component together with its inspector table.
 */
#include "game/scripting/inert_reference_pair.h"

#include "engine/reflect/component_registration.h"

namespace vt::game::ZU {

VT_COMPONENT(Test, "Test");
ZU_EDITOR_ATTRIBUTES(Test);

const ZU_EditorAttributes& Test::EditorAttributes() {
    // Built on the first call and kept for the process, so pointers into it handed out by
    // ClassHeadersOf stay valid.
    static const ZU_EditorAttributes table{
        {ZU_ClassHeaderAttribute("Controller", true, "HealthControllerIcon", false, "")},
        {{"TestObj", ZU_EditorToolbarAttribute("Visility")}, {"TestObj2", ZU_EditorToolbarAttribute("Visilit")}}};
    return table;
}

}  // namespace vt::game::ZU
