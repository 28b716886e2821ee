#pragma once
// Counts every heap allocation of the binary it is linked into (a global operator new hook), so
// that benchmarks can report allocations per iteration and tests can check that steady frames
// allocate nothing. Link the object library vt_alloc_counter to use it.
#include <cstdint>

namespace vt {
std::uint64_t allocation_count();
// While on, every counted allocation writes its call stack to stderr (to find what a steady frame
// allocates: turn it on after the warm-up). Off by default.
void trace_allocations(bool on);
// Whether VT_ALLOC_TRACE is set in the environment (benchmarks then trace their measured part).
bool allocation_trace_wanted();
}
