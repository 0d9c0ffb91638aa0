/*
 * Links awaited routines into a chain that shares one RoutineState, and hands their waits to the
 * engine. Control passes down when a routine is awaited and back up through its continuation at
 * the end; the outermost frame frees itself or is freed by Abort.
 */
#include "platform/core/routine.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

void RoutineState::Abort() {
    if (status != RoutineStatus::Running) return;
    status = RoutineStatus::Aborted;
    // A frame that is executing cannot be destroyed, so while resuming only the status changes
    // here.
    if (top && !resuming) {
        auto h = top;
        top = {};
        h.destroy();  // destroys the nested frames it owns through their Routine objects
    }
}

coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested frame stays suspended at its end; the Routine object in the awaiting frame destroys
    // it.
    if (p.continuation) return p.continuation;
    // Outermost routine: it owns itself through its state; free the frame now.
    if (auto s = p.state) {
        if (s->status == RoutineStatus::Running) s->status = RoutineStatus::Succeeded;
        if (s->top == h) {
            s->top = {};
            h.destroy();
        }
    }
    return coro::noop_coroutine();
}

// Returning normally leads on to final_suspend, so an awaiting parent resumes as if this routine
// had ended.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log("Routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    return handle;
}

// The engine gets the innermost waiting frame, which differs from the state's top when routines
// are nested.
void WaitAwaiter::await_suspend(Routine::Handle h) const {
    Engine::Get().ScheduleWait(h.promise().state, h, seconds, realtime);
}
void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
    Engine::Get().ScheduleNextFrame(h.promise().state, h);
}
void EndOfFrameAwaiter::await_suspend(Routine::Handle h) const {
    Engine::Get().ScheduleEndOfFrame(h.promise().state, h);
}
void WaitUntilAwaiter::await_suspend(Routine::Handle h) const {
    Engine::Get().ScheduleUntil(h.promise().state, h, condition);
}

}  // namespace platform
