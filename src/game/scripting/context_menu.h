#pragma once
// Entries of the editor's context menu of a component: a label and the public operation it calls.
// A component lists them in a static table `kContextMenu`; like the editor attributes, they are
// read by tooling and change nothing at run time.
#include <string_view>

namespace vt::game {

struct ContextMenuEntry {
    std::string_view label;
    std::string_view operation;
};

}  // namespace vt::game
