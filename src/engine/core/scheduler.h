#pragma once
// The scheduler: delayed calls of a component's named operations and the routines of behaviours.
//
// Every entry sits in two orders at once. The run order is the order in which entries were
// scheduled; each frame the due calls run in that order, then the routines whose waits have ended,
// in theirs. Besides, each component chains its own entries, so asking whether a component has a
// call or routine of a name, cancelling one or stopping one costs only that component's entries,
// however many the scene holds.
//
// Entries keep their place until the end of the pass that drops them; their storage is recycled,
// so scheduling and running allocate nothing in steady state.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace vt {

class Time;
struct Operation;

class Scheduler {
public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // --- delayed calls -------------------------------------------------------------------------
    // Calls `operation` on `target` after `delay` seconds of game time, then every `repeat` seconds
    // when repeat is 0 or more. An operation the target lacks: a log line, nothing scheduled.
    void invoke(Component& target, std::string_view operation, double delay, double repeat = -1);
    // Empty name: every call of the target.
    void cancel_invoke(Component& target, std::string_view operation);
    // Empty name: any call of the target.
    [[nodiscard]] bool is_invoking(const Component& target, std::string_view operation) const;
    [[nodiscard]] std::size_t pending_invokes() const { return calls_.live; }
    // Runs the calls that are due, in scheduling order. Calls scheduled meanwhile wait for the
    // next frame.
    void run_delayed_calls();

    // --- routines ------------------------------------------------------------------------------
    // Runs the routine at once up to its first wait. An owner whose object is inactive starts
    // nothing (a log line); an empty routine starts nothing.
    RoutineHandle start_routine(Behaviour& owner, std::string_view name, Routine routine);
    // Every running routine of that name on the owner; an empty name stops nothing.
    void stop_routines(Behaviour& owner, std::string_view name);
    void stop_routine(Behaviour& owner, RoutineHandle handle);
    void stop_all_routines(Behaviour& owner);
    [[nodiscard]] int running_routines(const Behaviour& owner, std::string_view name) const;
    [[nodiscard]] std::size_t running_routines() const { return routines_.live; }
    // Resumes the routines whose waits have ended, in starting order; routines started meanwhile
    // wait for the next frame.
    void run_routines();
    // Frees the frames of stopped routines. Asked for while routines run, it waits for the end of
    // that pass, so that no running frame is freed under itself.
    void release_stopped_routines();

    // Drops every call and frees every routine frame without visiting the owners (the engine's
    // end, when the owners may be gone).
    void clear();

private:
    static constexpr std::uint32_t none = ScheduleChain::none;

    struct Call {
        Component* target;
        const Operation* op;
        double due;
        double repeat;  // negative: once
    };
    struct RoutineEntry {
        Routine::Handle handle;
        Behaviour* owner;
        std::string_view name;  // interned: the view outlives the caller's string
        std::uint64_t id;
    };

    // Entries in stable places, in run order, each also chained with its component's others.
    template <class Payload>
    struct Pool {
        struct Entry {
            Payload payload;
            std::uint32_t prev = none, next = none;  // the component's chain
            bool dead = false;
        };
        std::vector<Entry> entries;
        std::vector<std::uint32_t> free;   // places of dropped entries, ready for reuse
        std::vector<std::uint32_t> order;  // run order; dead entries stay until the pass ends
        std::size_t live = 0;
        bool holes = false;

        std::uint32_t add(const Payload& payload, ScheduleChain& chain);
        // Takes the entry out of its component's chain; its place is freed by the next sweep.
        void drop(std::uint32_t place, ScheduleChain& chain);
        // Frees the places of dead entries (after `on_free`), keeping the run order of the rest.
        template <class F>
        void sweep(F&& on_free);
    };

    const Time& time_;
    Pool<Call> calls_;
    Pool<RoutineEntry> routines_;
    std::uint64_t next_routine_id_ = 1;
    bool running_routines_ = false;
};

}  // namespace vt
