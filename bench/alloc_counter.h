#pragma once
// Counts every heap allocation of the benchmark binary (a global operator new hook), so that
// benchmarks can report allocations per iteration.
#include <cstdint>

namespace vt::bench {
std::uint64_t allocation_count();
}
