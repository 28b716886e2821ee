/*
 * Replaces the global new and delete operators: new passes through counted or counted_aligned,
 * which add one to a shared atomic counter and then take memory from the C heap. The total only
 * grows, so a caller reads allocation_count before and after a stretch of work and subtracts.
 * Relaxed atomics suffice because the counter and the trace switch order no other data between
 * threads.
 */
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<bool> g_trace{false};
// Per thread, so one thread's stack walk does not silence another's trace. An allocation made
// during the walk is still counted, but trace returns at once instead of recursing.
thread_local bool t_tracing = false;

void trace(std::size_t size) {
    if (!g_trace.load(std::memory_order_relaxed) || t_tracing) return;
    t_tracing = true;  // the stack walk may allocate itself
    void* frames[32];
    const int n = backtrace(frames, 32);
    char line[64];
    const int len = std::snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
    if (len > 0) (void)!write(2, line, static_cast<std::size_t>(len));
    backtrace_symbols_fd(frames, n, 2);
    t_tracing = false;
}

void* counted(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    trace(size);
    // malloc may answer a size of 0 with null, which would be taken for exhaustion here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* counted_aligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment: 20 bytes at 16 give (20 + 15) / 16 * 16 =
    // 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_aligned(size, a); }
// free accepts memory from both malloc and aligned_alloc, so every form can ignore size and
// alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace vt {
std::uint64_t allocation_count() { return g_allocations.load(std::memory_order_relaxed); }
void trace_allocations(bool on) {
    if (on) {
        void* warm[1];
        (void)backtrace(warm, 1);  // loads the unwinder before the first traced allocation
    }
    g_trace.store(on, std::memory_order_relaxed);
}
bool allocation_trace_wanted() { return std::getenv("VT_ALLOC_TRACE") != nullptr; }
}  // namespace vt
