/*
 * DoEvents and DoEvent both go through start_record, which starts a separate routine for one
 * record; that routine waits and then raises the record's event.
 */
#include "game/scripting/zu_event_with_delay.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game::ZU::Utils {

VT_COMPONENT(ZU_EventWithDelay, "ZU_EventWithDelay");
ZU_EDITOR_ATTRIBUTES(ZU_EventWithDelay);

const ZU_EditorAttributes& ZU_EventWithDelay::EditorAttributes() {
    static const ZU_EditorAttributes table{
        {ZU_ClassHeaderAttribute("Events With Delay",
                                 "DoEvents raises every event after its own delay; DoEvent raises one of them.")},
        {}};
    return table;
}

void ZU_EventWithDelay::DoEvents() {
    for (std::size_t i = 0; i < events.size(); ++i) start_record(i);
}

void ZU_EventWithDelay::DoEvent(int index) {
    // Negative numbers are ruled out before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= events.size()) {
        logf("'{}': ZU_EventWithDelay has no event {} (it has {}); nothing started", game_object().name(), index,
             events.size());
        return;
    }
    start_record(static_cast<std::size_t>(index));
}

void ZU_EventWithDelay::start_record(std::size_t index) { start_routine("DoEventWithDelay", DoEventWithDelay(index)); }

// The index is taken by value, so the suspended routine holds its own copy.
Routine ZU_EventWithDelay::DoEventWithDelay(std::size_t index) {
    // The delay is read once, before the wait; changing it later does not move an event already
    // started.
    co_await wait_seconds(events[index].delay);
    if (index < events.size()) events[index].onDoEvent.invoke();
}

}  // namespace vt::game::ZU::Utils
