/*
 * Runs delayed calls and routines from two pools built alike. An entry is added to the run order
 * and to its component's chain; dropping it unlinks the chain at once but only marks the entry
 * dead, and the sweep after a pass recycles its place. Callbacks may therefore schedule, cancel or
 * stop entries while a pass walks the order. They may also make the storage grow, so places are
 * kept across a callback and references are fetched again.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace vt {
namespace {

// Names of routines live here so that an entry can keep a view of its name without owning it.
std::string_view intern(std::string_view name) {
    // Set nodes stay where they are as others are added, so the views remain valid. Names are not
    // erased, so the table holds one string for each distinct name ever used.
    static std::set<std::string, std::less<>> names;
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
}

// Decides whether a routine may resume. The frame test comes first, so a wait of 0 seconds begun
// in frame 10 ends in frame 11 at the earliest, and an `until` predicate is not called in the
// frame that set it.
bool wait_over(const WaitState& w, std::int64_t frame, double game_time, double real_time) {
    if (frame <= w.since_frame) return false;
    switch (w.kind) {
        case WaitKind::none:
        case WaitKind::next_frame:
            return true;
        case WaitKind::game_seconds:
            return game_time >= w.until_time;
        case WaitKind::real_seconds:
            return real_time >= w.until_time;
        case WaitKind::until:
            return w.predicate(w.predicate_state);
    }
    return true;
}

std::string owner_name(const Component& c) { return c.owner() ? c.owner()->name() : std::string("?"); }

}  // namespace

// ----- storage -------------------------------------------------------------------------------

template <class Payload>
std::uint32_t Scheduler::Pool<Payload>::add(const Payload& payload, ScheduleChain& chain) {
    std::uint32_t place;
    if (!free.empty()) {
        place = free.back();
        free.pop_back();
        // A reused place is overwritten whole, which also resets its links and its dead mark.
        entries[place] = Entry{payload};
    } else {
        place = static_cast<std::uint32_t>(entries.size());
        entries.push_back(Entry{payload});
    }
    Entry& e = entries[place];
    // The entry goes to the head of the chain but to the tail of the run order: the chain reads
    // newest first, the order oldest first.
    e.next = chain.first;
    if (chain.first != none) entries[chain.first].prev = place;
    chain.first = place;
    order.push_back(place);
    ++live;
    return place;
}

template <class Payload>
void Scheduler::Pool<Payload>::drop(std::uint32_t place, ScheduleChain& chain) {
    // A second drop would unlink through cleared links and count `live` down twice, so callers
    // check `dead` wherever a callback may have dropped the entry already.
    VT_ASSERT(place < entries.size() && !entries[place].dead, "scheduler entry dropped twice");
    Entry& e = entries[place];
    if (e.prev != none)
        entries[e.prev].next = e.next;
    else {
        VT_ASSERT(chain.first == place, "scheduler entry missing from its component's chain");
        chain.first = e.next;
    }
    if (e.next != none) entries[e.next].prev = e.prev;
    e.prev = e.next = none;
    e.dead = true;
    --live;
    // The place is not put on the free list here: a new entry could take it while the run order
    // still lists it, and would then be listed twice.
    holes = true;
}

template <class Payload>
template <class F>
void Scheduler::Pool<Payload>::sweep(F&& on_free) {
    if (!holes) return;
    // Compacts in place: with places 4, 7, 2 and 7 dead, the order becomes 4, 2 and place 7 goes
    // to the free list. `w` does not pass the read position, so no unread place is overwritten.
    std::size_t w = 0;
    for (std::uint32_t place : order) {
        if (entries[place].dead) {
            on_free(entries[place].payload);
            free.push_back(place);
        } else {
            order[w++] = place;
        }
    }
    order.resize(w);
    holes = false;
}

Scheduler::Scheduler(const Time& time) : time_(time) {
    calls_.entries.reserve(64);
    calls_.order.reserve(64);
    routines_.entries.reserve(64);
    routines_.order.reserve(64);
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // The owners may be gone already: only the routine frames, stopped or not, are touched.
    for (std::uint32_t place : routines_.order) routines_.entries[place].payload.handle.destroy();
    calls_ = {};
    routines_ = {};
    running_routines_ = false;
}

// ----- delayed calls -------------------------------------------------------------------------

void Scheduler::invoke(Component& target, std::string_view operation, double delay, double repeat) {
    const Operation* op = target.type_ ? target.type_->find_operation(operation) : nullptr;
    if (!op) {
        logf("'{}': {} has no operation '{}' to call", owner_name(target),
             target.type_ ? target.type_->name : std::string("component"), operation);
        return;
    }
    // A negative delay counts as 0. The call is still only queued, and runs in a later check of
    // run_delayed_calls.
    calls_.add(Call{&target, op, time_.time_exact() + std::max(0.0, delay), repeat}, target.calls_);
}

void Scheduler::cancel_invoke(Component& target, std::string_view operation) {
    auto& chain = target.calls_;
    for (std::uint32_t place = chain.first; place != none;) {
        const auto& e = calls_.entries[place];
        // Read before the drop, which resets the entry's links to none.
        const std::uint32_t next = e.next;
        VT_ASSERT(e.payload.target == &target, "delayed call chained to another component");
        if (operation.empty() || e.payload.op->name == operation) calls_.drop(place, chain);
        place = next;
    }
}

bool Scheduler::is_invoking(const Component& target, std::string_view operation) const {
    for (std::uint32_t place = target.calls_.first; place != none; place = calls_.entries[place].next)
        if (operation.empty() || calls_.entries[place].payload.op->name == operation) return true;
    return false;
}

void Scheduler::run_delayed_calls() {
    const double now = time_.time_exact();
    // Places, not references: a call may schedule others and so move the storage.
    for (std::size_t i = 0, n = calls_.order.size(); i < n; ++i) {
        const std::uint32_t place = calls_.order[i];
        auto& e = calls_.entries[place];
        // Dead here means cancelled earlier in this same pass, or already run once.
        if (e.dead || e.payload.due > now) continue;
        Call& call = e.payload;
        Component* target = call.target;
        OperationFn fn = call.op->fn;
        // The entry is settled before the function runs, since that may cancel this call or move
        // the storage under `call`. A repeat of 0.5 due at 1.0 is next due at 1.5 even if now is
        // 3.0, so a late call catches up by one run per pass. A repeat of 0 becomes due at `now`,
        // hence once each pass.
        if (call.repeat < 0)
            calls_.drop(place, target->calls_);
        else
            call.due = std::max(call.due + call.repeat, call.repeat > 0 ? call.due : now);
        fn(*target, Value{});
    }
    calls_.sweep([](Call&) {});
}

// ----- routines ------------------------------------------------------------------------------

RoutineHandle Scheduler::start_routine(Behaviour& owner, std::string_view name, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.owner_ || !owner.owner_->active_in_hierarchy()) {
        logf("'{}': routine '{}' not started, the object is inactive", owner_name(owner), name);
        return {};
    }
    // From here the pool owns the frame; the local Routine is left empty and destroys nothing when
    // it goes out of scope.
    Routine::Handle h = routine.release();
    const std::uint64_t id = next_routine_id_++;
    // Added before the first resume, so the routine can already be found and stopped by its owner
    // while it runs up to its first wait.
    const std::uint32_t place = routines_.add(RoutineEntry{h, &owner, intern(name), id}, owner.routines_);
    h.resume();
    // The routine may have stopped itself during that resume, so the dead mark is checked to avoid
    // a second drop. A routine that finished at once still returns its id, which then matches
    // nothing in the chain.
    if (h.done() && !routines_.entries[place].dead) routines_.drop(place, owner.routines_);
    return RoutineHandle{id};
}

void Scheduler::run_routines() {
    const std::int64_t frame = time_.frame_count();
    // While this is set, release_stopped_routines does nothing, so a routine that stops itself
    // keeps its frame until the pass is over.
    running_routines_ = true;
    for (std::size_t i = 0, n = routines_.order.size(); i < n; ++i) {
        const std::uint32_t place = routines_.order[i];
        if (routines_.entries[place].dead) continue;
        Routine::Handle h = routines_.entries[place].payload.handle;
        if (!wait_over(h.promise().wait, frame, time_.time_exact(), time_.unscaled_time_exact())) continue;
        h.resume();
        // Fetched only after the resume, because the routine may have started others and moved the
        // entries.
        auto& e = routines_.entries[place];
        if (h.done() && !e.dead) routines_.drop(place, e.payload.owner->routines_);
    }
    running_routines_ = false;
    release_stopped_routines();
}

void Scheduler::release_stopped_routines() {
    if (running_routines_) return;
    // Destroying the frame runs the destructors of the locals still alive in a routine stopped
    // midway.
    routines_.sweep([](RoutineEntry& r) { r.handle.destroy(); });
}

// Unlike cancel_invoke, where an empty name matches every call, an empty name here matches
// nothing.
void Scheduler::stop_routines(Behaviour& owner, std::string_view name) {
    if (name.empty()) return;
    auto& chain = owner.routines_;
    for (std::uint32_t place = chain.first; place != none;) {
        const std::uint32_t next = routines_.entries[place].next;
        if (routines_.entries[place].payload.name == name) routines_.drop(place, chain);
        place = next;
    }
}

void Scheduler::stop_routine(Behaviour& owner, RoutineHandle handle) {
    auto& chain = owner.routines_;
    for (std::uint32_t place = chain.first; place != none; place = routines_.entries[place].next)
        if (routines_.entries[place].payload.id == handle.id) {
            // Ids come from a counter and are not shared, so the search ends at the first match.
            routines_.drop(place, chain);
            return;
        }
}

void Scheduler::stop_all_routines(Behaviour& owner) {
    auto& chain = owner.routines_;
    // Each drop moves the chain's head on to the next entry, which ends the loop.
    while (!chain.empty()) {
        VT_ASSERT(routines_.entries[chain.first].payload.owner == &owner, "routine chained to another behaviour");
        routines_.drop(chain.first, chain);
    }
}

// Walks the chain, which dropped entries have left, so stopped routines awaiting their sweep are
// not counted.
int Scheduler::running_routines(const Behaviour& owner, std::string_view name) const {
    int n = 0;
    for (std::uint32_t place = owner.routines_.first; place != none; place = routines_.entries[place].next)
        if (routines_.entries[place].payload.name == name) ++n;
    return n;
}

}  // namespace vt
