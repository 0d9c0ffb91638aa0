#pragma once
// Timed routines: C++20 coroutines owned by the component that starts them.
//
//   Routine Blink() {
//       co_await Wait(0.5f);      // scaled seconds
//       co_await NextFrame();     // step 5 of the next frame
//       co_await EndOfFrame();    // step 9 of this frame
//       co_await Other();         // run another routine to its end
//   }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first suspension. Member-function coroutines are
// safe: the routine dies with its component.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/compat.h"

namespace platform {

enum class RoutineStatus { Running, Succeeded, Aborted };

struct RoutineState {
    uint64_t ownerId = 0;
    RoutineStatus status = RoutineStatus::Running;
    coro::coroutine_handle<> top;  // the outermost frame, owned here once started
    bool resuming = false;        // an abort while running frees the frame afterwards
    void Abort();
};

class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        coro::coroutine_handle<> continuation;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    Handle handle;
};

// Returned by StartRoutine; reads as finished once the routine ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state(std::move(s)) {}
    bool Running() const {
        auto s = state.lock();
        return s && s->status == RoutineStatus::Running;
    }
    std::shared_ptr<RoutineState> Lock() const { return state.lock(); }

private:
    std::weak_ptr<RoutineState> state;
};

struct WaitAwaiter {
    float seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the first step 5 whose scaled time is at least `seconds` later (never the same frame).
inline WaitAwaiter Wait(float seconds) { return {seconds, false}; }
// The same in unscaled time.
inline WaitAwaiter WaitRealtime(float seconds) { return {seconds, true}; }
inline NextFrameAwaiter NextFrame() { return {}; }
inline EndOfFrameAwaiter EndOfFrame() { return {}; }
// Checked at step 5 of each following frame.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace platform
