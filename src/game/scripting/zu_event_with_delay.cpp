/*
 * Raises listed events after a delay, with one routine per started record. DoEvents and DoEvent
 * both go through start_record, which starts DoEventWithDelay, and that routine waits and then
 * invokes the record's event. Runaway restarts are met twice: the staged check counts them in the
 * bound calls, and start_record caps the waiting routines.
 */
#include "game/scripting/zu_event_with_delay.h"

#include <cstdint>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game::ZU::Utils {

VT_COMPONENT(ZU_EventWithDelay, "ZU_EventWithDelay");
ZU_EDITOR_ATTRIBUTES(ZU_EventWithDelay);

// An event that starts itself more than once each time it is raised doubles (at least) every
// time: refused with the scene.
VT_STAGED_CHECK(ZU_EventWithDelay, [](ZU_EventWithDelay& self, StagedCheck& check) {
    std::vector<const BoundCall*> calls;
    for (std::size_t i = 0; i < self.events.size(); ++i) {
        calls.clear();
        self.events[i].onDoEvent.bound_calls(calls);
        int restarts = 0;
        for (const BoundCall* call : calls) {
            // Only calls back to this same component count; a loop that passes through another
            // component is left to the cap in start_record.
            if (call->component_target.get() != &self) continue;
            if (call->name() == "DoEvents") ++restarts;
            const auto* index = std::get_if<std::int32_t>(&call->fixed);
            // DoEvents restarts every record, this one included, but DoEvent only when its fixed
            // argument is this record's own index.
            if (call->name() == "DoEvent" && index && *index == static_cast<std::int32_t>(i)) ++restarts;
        }
        // One restart merely repeats the event; two give 1, 2, 4, 8 waiting copies.
        if (restarts > 1)
            check.problem(fmt::format("events/{}/onDoEvent", i),
                          fmt::format("event {} starts itself {} times each time it is raised: its events would "
                                      "multiply without end",
                                      i, restarts));
    }
});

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
    if (index < 0 || static_cast<std::size_t>(index) >= events.size()) {
        logf("'{}': ZU_EventWithDelay has no event {} (it has {}); nothing started", game_object().name(), index,
             events.size());
        return;
    }
    start_record(static_cast<std::size_t>(index));
}

void ZU_EventWithDelay::start_record(std::size_t index) {
    const std::int64_t frame = time().frame_count();
    if (dropped_in_frame_ == frame) return;  // the loop that filled the list is still raising
    // Routines are counted by name, so the literal must match the one given to start_routine, or
    // the cap would never act. With 1000 waiting, the next start drops them all and is itself not
    // started.
    if (running_routines("DoEventWithDelay") >= kMaxWaiting) {
        logf("'{}': ZU_EventWithDelay has {} events waiting (its events start themselves over and over); all of "
             "them are dropped",
             game_object().name(), kMaxWaiting);
        stop_routine("DoEventWithDelay");
        // Without this mark, the rest of a DoEvents loop would start filling the list again in the
        // same frame.
        dropped_in_frame_ = frame;
        return;
    }
    start_routine("DoEventWithDelay", DoEventWithDelay(index));
}

Routine ZU_EventWithDelay::DoEventWithDelay(std::size_t index) {
    // The delay is read before the wait, so changing it later does not move an event already
    // started.
    co_await wait_seconds(events[index].delay);
    // The index is looked up afresh because the vector may have changed: if record 0 is erased
    // while record 1 waits, the former record 2 is raised.
    if (index < events.size()) events[index].onDoEvent.invoke();
}

}  // namespace vt::game::ZU::Utils
