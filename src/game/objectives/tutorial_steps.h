#pragma once
// What the two tutorial sequencers share: their parallel step lists (object, arrow and message of
// step i) and the showing, hiding and resetting of those objects. A step index outside a list is
// designer data gone wrong: that part of the step is skipped with a log line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace vt::game {

// An object's animation controller off and its scale back to 1 (the pulse stopped); when it has
// no controller, only the scale when `always_scale`.
void reset_tutorial_object(GameObject* object, bool always_scale);
void reset_tutorial_objects(const std::vector<Ref<GameObject>>& objects);
void show_tutorial_objects(const std::vector<Ref<GameObject>>& objects, bool shown);

// Step `index`: the message into `display`, the object shown with its pulse started, only its
// arrow shown. `owner` names the sequencer in log lines.
void show_tutorial_step(const std::vector<Ref<GameObject>>& objects, const std::vector<Ref<GameObject>>& arrows,
                        const std::vector<std::string>& messages, Text* display, int index, std::string_view owner);

// Shows or hides an object when it is set.
void set_tutorial_active(const Ref<GameObject>& object, bool shown);

// The step after `index` (a scene's start index at the top of the range stays there).
int next_tutorial_step(int index);

// The object of step `index`, or nullptr (outside the list or gone).
GameObject* tutorial_object(const std::vector<Ref<GameObject>>& objects, int index);

}  // namespace vt::game
