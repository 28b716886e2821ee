/*
 * Builds the attribute records and keeps the registry that leads from a component type to its
 * table. ZU_EDITOR_ATTRIBUTES puts a function pointer in the registry during static
 * initialisation; the lookups call that function when a tool asks. ClassHeadersOf builds on the
 * single-type lookup and walks up the base types.
 */
#include "game/scripting/zu_attributes.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace vt::game::ZU {

namespace {

// Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
// negative values, which a plain char may hold.
std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// A function-local static, so the map exists before its first use even when a registration in
// another .cpp is initialised earlier. Types are keyed by address, so each must be registered and
// looked up through the same TypeInfo object.
std::unordered_map<const TypeInfo*, ZU_EditorAttributesFn>& tables() {
    static std::unordered_map<const TypeInfo*, ZU_EditorAttributesFn> t;
    return t;
}

}  // namespace

// Only the header is upper-cased: "Controller" is kept as "CONTROLLER", while the icon name and
// help text stay as given.
ZU_ClassHeaderAttribute::ZU_ClassHeaderAttribute(std::string_view header_, bool openClose_, std::string_view iconName_,
                                                 bool useHelpBox_, std::string_view helpBoxText_)
    : header(upper(header_)),
      openClose(openClose_),
      iconName(iconName_),
      useHelpBox(useHelpBox_),
      helpBoxText(helpBoxText_) {}

ZU_ClassHeaderAttribute::ZU_ClassHeaderAttribute(std::string_view header_, std::string_view helpBoxText_)
    : ZU_ClassHeaderAttribute(header_, true, "icon_v2", true, helpBoxText_) {}

ZU_EditorToolbarAttribute::ZU_EditorToolbarAttribute(std::string_view title_, bool useIcon_, std::string_view iconName_,
                                                     bool overrideIcon_, bool overrideChildOrder_)
    : title(title_),
      icon(iconName_),
      useIcon(useIcon_),
      overrideChildOrder(overrideChildOrder_),
      overrideIcon(overrideIcon_) {}

ZU_ButtonAttribute::ZU_ButtonAttribute(std::string_view label_, std::string_view function_, int,
                                       bool enabledJustInPlayMode_)
    : label(label_), function(function_), enabledJustInPlayMode(enabledJustInPlayMode_) {}

ZU_HideInInspectorAttribute::ZU_HideInInspectorAttribute(std::string_view refbooleanProperty_, bool invertValue_)
    : refbooleanProperty(refbooleanProperty_), invertValue(invertValue_) {}

ZU_ReadOnlyAttribute::ZU_ReadOnlyAttribute(bool justInPlayMode_) : justInPlayMode(justInPlayMode_) {}

ZU_MinMaxRangeAttribute::ZU_MinMaxRangeAttribute(float minLimit_, float maxLimit_)
    : minLimit(minLimit_), maxLimit(maxLimit_) {}

ZU_HelpBoxAttribute::ZU_HelpBoxAttribute(std::string_view text_, MessageType messageType_)
    : text(text_), messageType(messageType_) {}

ZU_ToggleOptionAttribute::ZU_ToggleOptionAttribute(std::string_view label_, std::string_view falseValue_,
                                                   std::string_view trueValue_)
    : label(label_), falseValue(falseValue_), trueValue(trueValue_) {}

// Registering a type again replaces its earlier entry.
void RegisterEditorAttributes(const TypeInfo& type, ZU_EditorAttributesFn table) { tables()[&type] = table; }

const ZU_EditorAttributes* EditorAttributesOf(const TypeInfo& type) {
    auto it = tables().find(&type);
    // The table is fetched by calling the stored function, so it is first built here if nothing
    // asked for it before.
    return it == tables().end() ? nullptr : &it->second();
}

std::vector<const ZU_ClassHeaderAttribute*> ClassHeadersOf(const TypeInfo& type) {
    std::vector<const ZU_ClassHeaderAttribute*> out;
    // A type without a table adds nothing, but the walk still goes on to its base. The collected
    // pointers refer into the tables themselves, so those must be static.
    for (const TypeInfo* t = &type; t; t = t->base)
        if (const ZU_EditorAttributes* a = EditorAttributesOf(*t))
            for (const ZU_ClassHeaderAttribute& h : a->classHeaders) out.push_back(&h);
    return out;
}

}  // namespace vt::game::ZU
