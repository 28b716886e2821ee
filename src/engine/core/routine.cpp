/*
 * Recycles coroutine frames through per-size free lists and implements the owning side of a
 * routine handle. The promise's operator new and delete lead to allocate and release; the size
 * passed at release must match the one at allocation, since it alone picks the list. The clock
 * readers give the awaitables their start frame and time, and fall back to 0 when no engine is
 * current.
 */
#include "engine/core/routine.h"

#include <exception>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vt {
namespace routine_pool {
namespace {
// Size classes of 64 bytes up to 4 KiB; larger frames go to the heap directly.
constexpr std::size_t granule = 64;
constexpr std::size_t classes = 64;
struct FreeNode {
    FreeNode* next;
};
struct Pool {
    FreeNode* free[classes] = {};
    std::size_t heap = 0;
    ~Pool() {
        for (FreeNode*& head : free)
            while (head) {
                FreeNode* n = head->next;
                ::operator delete(head);
                head = n;
            }
    }
};
Pool& pool() {
    static Pool p;
    return p;
}
// Rounds up, then counts from 0: 1 to 64 bytes give class 0, 65 gives 1 and 4096 gives 63. 4097
// gives 64, which is past the table and means the plain heap.
std::size_t class_of(std::size_t size) { return (size + granule - 1) / granule - 1; }
}  // namespace

void* allocate(std::size_t size) {
    std::size_t c = class_of(size);
    Pool& p = pool();
    if (c < classes && p.free[c]) {
        FreeNode* n = p.free[c];
        p.free[c] = n->next;
        return n;
    }
    ++p.heap;
    // Takes the full size of the class, so the block fits any later frame of that class: 100 bytes
    // is class 1 and takes 128.
    return ::operator new(c < classes ? (c + 1) * granule : size);
}

void release(void* ptr, std::size_t size) {
    std::size_t c = class_of(size);
    if (c >= classes) {
        ::operator delete(ptr);
        return;
    }
    Pool& p = pool();
    auto* n = static_cast<FreeNode*>(ptr);
    // The link is written into the dead frame's own first bytes, so the free list needs no storage
    // besides.
    n->next = p.free[c];
    p.free[c] = n;
}

std::size_t heap_allocations() { return pool().heap; }
}  // namespace routine_pool

// Rethrows the exception in flight to learn its type. As nothing escapes, the coroutine goes on to
// its final suspend and the scheduler sees it as done.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logf("routine stopped by an error: {}", e.what());
    } catch (...) {
        log("routine stopped by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::int64_t routine_frame() {
    Engine* e = Engine::current();
    return e ? e->time().frame_count() : 0;
}
double routine_game_time() {
    Engine* e = Engine::current();
    return e ? e->time().time_exact() : 0;
}
double routine_real_time() {
    Engine* e = Engine::current();
    return e ? e->time().unscaled_time_exact() : 0;
}

}  // namespace vt
