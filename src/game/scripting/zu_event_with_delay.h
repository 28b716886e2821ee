#pragma once
// Raises a list of designer events, each after its own delay of game time, measured from the call
// that started it (DoEvents starts them all in the same frame; DoEvent one). An event is never
// raised inside the starting call, not even with a delay of 0 or less: at the earliest on the next
// frame. Started events belong to this component: deactivating or destroying its object drops
// them unraised; nothing else cancels them, and starting twice raises twice.
//
// Events that start their own list again more than once each time they are raised would multiply
// every frame without end: a scene whose event starts itself twice is refused, and at run time more
// than kMaxWaiting events waiting at once drops them all (one line), which breaks the loop.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/routine.h"
#include "engine/reflect/scene_event.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game::ZU::Utils {

class ZU_EventWithDelay : public ZU_Behaviour {
public:
    struct ZU_EventWithDelayObject {
        float delay = 0;  // seconds of game time
        SceneEvent onDoEvent;

        BOOST_DESCRIBE_CLASS(ZU_EventWithDelayObject, (), (delay, onDoEvent), (), ())
    };

    std::vector<ZU_EventWithDelayObject> events;

    static constexpr int kMaxWaiting = 1000;

    void DoEvents();
    // Counted from 0. An index outside the records (negative included) starts nothing and writes
    // one log line.
    void DoEvent(int index);

    static const ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(ZU_EventWithDelay, (ZU_Behaviour), (events, DoEvents, DoEvent), (), ())

private:
    // The record is named by its place: the routine reads the record again when the delay is over
    // and skips it if the list no longer reaches that far.
    Routine DoEventWithDelay(std::size_t index);
    void start_record(std::size_t index);

    std::int64_t dropped_in_frame_ = -1;  // the frame the waiting events were dropped in
};

}  // namespace vt::game::ZU::Utils
