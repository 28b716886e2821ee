#pragma once
// Counts every heap allocation of the binary it is linked into (a global operator new hook), so
// that benchmarks can report allocations per iteration and tests can check that steady frames
// allocate nothing. Link the object library vt_alloc_counter to use it.
#include <cstdint>

namespace vt {
std::uint64_t allocation_count();
}
