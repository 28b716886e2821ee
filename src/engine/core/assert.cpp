/*
 * Reports a broken invariant on standard error, flushing explicitly because abort() need not flush
 * open streams.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace vt::detail {

void assert_failed(const char* condition, const char* message, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: invariant broken: %s: %s\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace vt::detail
