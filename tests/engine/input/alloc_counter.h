#pragma once
// Counts the heap allocations of this test binary (a global operator new hook).
#include <cstdint>

namespace vt::test {
std::uint64_t allocation_count();
}
