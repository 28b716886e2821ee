// The editor attributes: what their constructors keep, and the tables the kit's components carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/reflection.h"
#include "game/scripting/on_enable_event.h"
#include "game/scripting/inert_reference_pair.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_comment.h"
#include "game/scripting/zu_event_with_delay.h"
#include "game/scripting/zu_simple_collision.h"
#include "game/scripting/zu_simple_trigger.h"

using namespace vt;
using namespace vt::game::ZU;

namespace {

// A designer's own kind of note board: it inherits the comment's class header.
class NoteBoard : public ZU_Comment {
public:
    // A field of its own, so that the derived type differs from its base by more than its name.
    bool pinned = false;
    // The lists are the bases, then the public, protected and private members. A new field has to
    // be added here by hand to be described.
    BOOST_DESCRIBE_CLASS(NoteBoard, (ZU_Comment), (pinned), (), ())
};

TEST(ZU_Attributes, ConstructorsKeepWhatTheyAreGiven) {
    // The header is turned into capitals and otherwise kept as given, including the leading space
    // and the ampersand.
    ZU_ClassHeaderAttribute full(" Map & Checkpoints Manager", false, "duplicate", false, "");
    EXPECT_EQ(full.header, " MAP & CHECKPOINTS MANAGER");
    EXPECT_FALSE(full.openClose);
    EXPECT_EQ(full.iconName, "duplicate");
    // In the two-string form the second string is the help text and not an icon; the default icon,
    // the open state and the use of the help box are filled in.
    ZU_ClassHeaderAttribute brief("Door System", "Opens and closes.");
    EXPECT_EQ(brief.header, "DOOR SYSTEM");
    EXPECT_TRUE(brief.openClose);
    EXPECT_EQ(brief.iconName, "icon_v2");
    EXPECT_TRUE(brief.useHelpBox);
    EXPECT_EQ(brief.helpBoxText, "Opens and closes.");

    // A toolbar title keeps its case, unlike a class header. The order is not passed here and
    // stays 0.
    ZU_EditorToolbarAttribute tab("Weapon Specs", true, "gun", true, false);
    EXPECT_EQ(tab.title, "Weapon Specs");
    EXPECT_EQ(tab.icon, "gun");
    EXPECT_TRUE(tab.useIcon);
    EXPECT_TRUE(tab.overrideIcon);
    EXPECT_FALSE(tab.overrideChildOrder);
    EXPECT_EQ(tab.order, 0);

    ZU_ButtonAttribute button("Open", "OpenDoor", 3, true);
    EXPECT_EQ(button.function, "OpenDoor");
    EXPECT_EQ(button.id, 0);  // the type argument is not kept
    EXPECT_TRUE(button.enabledJustInPlayMode);
    ZU_HelpBoxAttribute help("Careful", ZU_HelpBoxAttribute::MessageType::Warning);
    // The cast pins the enumerator's number, so inserting a message type before Warning would fail
    // here.
    EXPECT_EQ(static_cast<int>(help.messageType), 2);
    EXPECT_EQ(help.lineSpace, 0);
    ZU_HideInInspectorAttribute hide("useFilter", true);
    EXPECT_EQ(hide.refbooleanProperty, "useFilter");
    EXPECT_TRUE(hide.invertValue);
    EXPECT_TRUE(ZU_ReadOnlyAttribute(true).justInPlayMode);
    ZU_MinMaxRangeAttribute range(-1.f, 4.f);
    EXPECT_EQ(range.maxLimit, 4.f);
    // The value for false comes before the value for true, so "On" is the last argument.
    ZU_ToggleOptionAttribute toggle("Mode", "Off", "On");
    EXPECT_EQ(toggle.trueValue, "On");
}

TEST(ZU_Attributes, TheKitsComponentsCarryTheirHeaders) {
    TypeRegistry& reg = TypeRegistry::instance();
    // The header is a text of its own and need not match the type's name: ZU_EventWithDelay shows
    // "EVENTS WITH DELAY". Test is the one row with its own icon; the others carry the same
    // default as the short constructor above.
    struct Case {
        const TypeInfo& type;
        const char* header;
        const char* icon;
    } cases[] = {
        {reg.ensure<ZU_SimpleTrigger>(), "SIMPLETRIGGER", "icon_v2"},
        {reg.ensure<ZU_SimpleCollision>(), "SIMPLECOLLISION", "icon_v2"},
        {reg.ensure<Utils::ZU_EventWithDelay>(), "EVENTS WITH DELAY", "icon_v2"},
        {reg.ensure<OnEnableEvent>(), "ENABLE DISABLE EVENT", "icon_v2"},
        {reg.ensure<ZU_Comment>(), "COMMENT", "icon_v2"},
        {reg.ensure<vt::game::ZU::Test>(), "CONTROLLER", "HealthControllerIcon"},
    };
    for (const Case& c : cases) {
        std::vector<const ZU_ClassHeaderAttribute*> headers = ClassHeadersOf(c.type);
        // Asserted, because the lines below read the first entry.
        ASSERT_EQ(headers.size(), 1u) << c.type.name;
        EXPECT_EQ(headers[0]->header, c.header);
        EXPECT_EQ(headers[0]->iconName, c.icon);
        // Every field attribute names a designer field of its component.
        const ReflectedType* rt = Reflection::instance().find(c.type);
        // The loop below looks up fields through this pointer, so a type without reflection data
        // has to stop the test here.
        ASSERT_NE(rt, nullptr);
        // Attributes refer to fields by name only, and the compiler does not notice when a field
        // is renamed. This loop does.
        for (const ZU_FieldAttribute& f : EditorAttributesOf(c.type)->fieldAttributes)
            EXPECT_NE(rt->field(f.field), nullptr) << c.type.name << "." << f.field;
    }

    const auto& tabs = EditorAttributesOf(reg.ensure<vt::game::ZU::Test>())->fieldAttributes;
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].field, "TestObj");
    // std::get throws if the attribute is of another kind, so this checks the kind too. The titles
    // are compared letter for letter and have to change together with the component's table.
    EXPECT_EQ(std::get<ZU_EditorToolbarAttribute>(tabs[0].attribute).title, "Visility");
    EXPECT_EQ(std::get<ZU_EditorToolbarAttribute>(tabs[1].attribute).title, "Visilit");

    // Inherited by a derived type; a type without any has none.
    const TypeInfo& board = register_component<NoteBoard>("NoteBoard");
    // The two lookups differ on purpose: EditorAttributesOf answers for the type's own table and
    // gives null here, while ClassHeadersOf also finds the header of the base class.
    EXPECT_EQ(EditorAttributesOf(board), nullptr);
    ASSERT_EQ(ClassHeadersOf(board).size(), 1u);
    EXPECT_EQ(ClassHeadersOf(board)[0]->header, "COMMENT");
    // No header anywhere gives an empty list, so callers can loop over the result without a check.
    EXPECT_TRUE(ClassHeadersOf(reg.ensure<ZU_Behaviour>()).empty());
}

}  // namespace
