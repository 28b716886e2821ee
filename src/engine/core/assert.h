#pragma once
// Invariants of the engine's own bookkeeping (slot lists, ownership, pools). VT_ASSERT stops the
// program at the line where an impossible internal state appears, in the debug and sanitizer
// builds; the optimised build (NDEBUG) compiles the check out without evaluating it. Faults a
// player or a designer can cause (bad data, an index from stored progress) are not invariants:
// they stay a log line and a skipped step.
//
//   VT_ASSERT(slot < list.size(), "collider slot past the end of the world's list");

namespace vt::detail {

// Writes "<file>:<line>: invariant broken: <condition>: <message>" to standard error and aborts.
[[noreturn]] void assert_failed(const char* condition, const char* message, const char* file, int line) noexcept;

}  // namespace vt::detail

#ifdef NDEBUG
#define VT_ASSERT(cond, message) static_cast<void>(sizeof(static_cast<bool>(cond)))
#else
#define VT_ASSERT(cond, message) \
    (static_cast<bool>(cond) ? static_cast<void>(0) : ::vt::detail::assert_failed(#cond, message, __FILE__, __LINE__))
#endif
