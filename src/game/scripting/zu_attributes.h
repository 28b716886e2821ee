#pragma once
// The designer-facing attributes with which components describe their inspector page: class
// headers, toolbar tabs, buttons, conditional hiding, read-only fields, range sliders, help boxes
// and two-state toggles. They are plain records read by editor tooling and change nothing at run
// time.
//
// A component that uses them keeps them in one static table (ZU_EditorAttributes): the class
// headers, and the field attributes in field order, each naming its field. The table is made
// known to tools with ZU_EDITOR_ATTRIBUTES(T) in the component's .cpp, which looks for a static
// member `static const ZU_EditorAttributes& EditorAttributes();`. Class headers are inherited:
// ClassHeadersOf() gives a type's own headers followed by those of its described base types.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/type_registry.h"

namespace vt::game::ZU {

// Placed on component classes; inherited; repeatable. The header is kept upper-cased.
struct ZU_ClassHeaderAttribute {
    std::string header;
    bool openClose = true;
    std::string iconName;
    bool useHelpBox = false;
    std::string helpBoxText;

    ZU_ClassHeaderAttribute(std::string_view header, bool openClose, std::string_view iconName, bool useHelpBox,
                            std::string_view helpBoxText);
    // Folded open, the standard icon "icon_v2" and the help box shown.
    ZU_ClassHeaderAttribute(std::string_view header, std::string_view helpBoxText);
};

// Placed on a field: starts a named tab holding that field and the ones after it.
struct ZU_EditorToolbarAttribute {
    std::string title;
    std::string icon;
    bool useIcon = false;
    bool overrideChildOrder = false;
    bool overrideIcon = false;
    int order = 0;  // drawing order, not set by the constructor

    explicit ZU_EditorToolbarAttribute(std::string_view title, bool useIcon = false, std::string_view iconName = "",
                                       bool overrideIcon = false, bool overrideChildOrder = false);
};

// Placed on fields; inherited; repeatable. A button calling the named operation.
struct ZU_ButtonAttribute {
    std::string label;
    std::string function;
    int id = 0;  // not set by the constructor
    bool enabledJustInPlayMode = false;

    // `type` is accepted for the tooling's sake and not kept.
    ZU_ButtonAttribute(std::string_view label, std::string_view function, int type, bool enabledJustInPlayMode);
};

// Placed on fields; inherited; repeatable. Shows the field only while the named bool field is set
// (or, inverted, while it is clear).
struct ZU_HideInInspectorAttribute {
    std::string refbooleanProperty;
    bool invertValue = false;

    ZU_HideInInspectorAttribute(std::string_view refbooleanProperty, bool invertValue);
};

// Placed on fields; inherited; repeatable.
struct ZU_ReadOnlyAttribute {
    bool justInPlayMode = false;

    explicit ZU_ReadOnlyAttribute(bool justInPlayMode);
};

// Placed on fields of type ZU_MinMaxRange: the slider's limits.
struct ZU_MinMaxRangeAttribute {
    float minLimit = 0;
    float maxLimit = 0;

    ZU_MinMaxRangeAttribute(float minLimit, float maxLimit);
};

// Placed on fields and properties; repeatable.
struct ZU_HelpBoxAttribute {
    enum class MessageType : int { None = 0, Info = 1, Warning = 2 };

    std::string text;
    int lineSpace = 0;  // not set by the constructor
    MessageType messageType = MessageType::None;

    ZU_HelpBoxAttribute(std::string_view text, MessageType messageType);
};

// Placed on fields; inherited; repeatable. A bool shown as a choice between two labels.
struct ZU_ToggleOptionAttribute {
    std::string label;
    std::string falseValue;
    std::string trueValue;

    ZU_ToggleOptionAttribute(std::string_view label, std::string_view falseValue, std::string_view trueValue);
};

using ZU_FieldAttributeValue =
    std::variant<ZU_EditorToolbarAttribute, ZU_ButtonAttribute, ZU_HideInInspectorAttribute, ZU_ReadOnlyAttribute,
                 ZU_MinMaxRangeAttribute, ZU_HelpBoxAttribute, ZU_ToggleOptionAttribute>;

struct ZU_FieldAttribute {
    std::string field;  // the designer field it is placed on
    ZU_FieldAttributeValue attribute;
};

struct ZU_EditorAttributes {
    std::vector<ZU_ClassHeaderAttribute> classHeaders;
    std::vector<ZU_FieldAttribute> fieldAttributes;  // in field order
};

using ZU_EditorAttributesFn = const ZU_EditorAttributes& (*)();

// Records the table of a component type (see ZU_EDITOR_ATTRIBUTES).
void RegisterEditorAttributes(const TypeInfo& type, ZU_EditorAttributesFn table);
// The type's own table, or nullptr when it declares none.
const ZU_EditorAttributes* EditorAttributesOf(const TypeInfo& type);
// The type's class headers followed by those inherited from its base types, nearest first.
std::vector<const ZU_ClassHeaderAttribute*> ClassHeadersOf(const TypeInfo& type);

template <class T>
struct ZU_EditorAttributesRegistration {
    ZU_EditorAttributesRegistration() {
        RegisterEditorAttributes(TypeRegistry::instance().ensure<T>(), &T::EditorAttributes);
    }
};

}  // namespace vt::game::ZU

#define ZU_DETAIL_CAT2(a, b) a##b
#define ZU_DETAIL_CAT(a, b) ZU_DETAIL_CAT2(a, b)
// Makes T's static EditorAttributes() table known to tools; once, in T's .cpp, at namespace scope.
#define ZU_EDITOR_ATTRIBUTES(T)                                              \
    static const ::vt::game::ZU::ZU_EditorAttributesRegistration<T> ZU_DETAIL_CAT( \
        zu_editor_attributes_, __COUNTER__) {}
