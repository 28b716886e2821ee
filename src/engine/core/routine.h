#pragma once
// Routines: coroutines owned by a behaviour and resumed by the engine once per frame after the
// delayed calls. Write them as member functions returning Routine:
//
//   vt::Routine Door::open_slowly() {
//       co_await vt::wait_seconds(0.5f);
//       ...
//       co_await vt::next_frame();
//   }
//   start_routine("open_slowly", open_slowly());
//
// Frames come from a pool of size classes, so starting routines in steady state does not touch
// the heap.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vt {

enum class WaitKind : unsigned char { none, next_frame, game_seconds, real_seconds, until };

struct WaitState {
    WaitKind kind = WaitKind::none;
    std::int64_t since_frame = 0;  // a wait never ends in the frame it began
    double until_time = 0;
    bool (*predicate)(void*) = nullptr;
    void* predicate_state = nullptr;
};

namespace routine_pool {
void* allocate(std::size_t size);
void release(void* p, std::size_t size);
// Frames allocated from the heap so far (the pool grows only when every frame is in use).
std::size_t heap_allocations();
}  // namespace routine_pool

class Routine {
public:
    struct promise_type {
        WaitState wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return routine_pool::allocate(size); }
        static void operator delete(void* p, std::size_t size) { routine_pool::release(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Current frame and clocks, read by the awaitables when they suspend.
std::int64_t routine_frame();
double routine_game_time();
double routine_real_time();

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::next_frame, routine_frame(), 0, nullptr, nullptr};
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool real;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = real ? WaitState{WaitKind::real_seconds, routine_frame(), routine_real_time() + seconds, nullptr, nullptr}
                                : WaitState{WaitKind::game_seconds, routine_frame(), routine_game_time() + seconds, nullptr, nullptr};
    }
    void await_resume() const noexcept {}
};

template <class F>
struct WaitUntil {
    F predicate;
    static bool call(void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate()); }
    bool await_ready() { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = WaitState{WaitKind::until, routine_frame(), 0, &WaitUntil::call, this};
    }
    void await_resume() const noexcept {}
};

inline NextFrame next_frame() { return {}; }
// Game time: frozen at time scale 0.
inline WaitSeconds wait_seconds(double seconds) { return {seconds, false}; }
// Real time: runs on through a zero time scale.
inline WaitSeconds wait_real_seconds(double seconds) { return {seconds, true}; }
// Checked once per frame from the next frame on.
template <class F>
WaitUntil<F> wait_until(F predicate) {
    return {std::move(predicate)};
}

}  // namespace vt
